// kelvarn demo: the bundled example routes, built and queried.
//
// The examples are found next to the program (its folder, its parent or its
// grandparent, each with examples/ beneath), so that a build folder inside the
// source tree and an installed copy both find them.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/route_report.h"

namespace kelvarn::app {

const char* demo_usage() {
  return R"(Usage: kelvarn demo [DIR]
)";
}

const char* demo_help() {
  return R"(
Builds the two bundled example routes, examples/mainline.jdx (a main line by
points of intersection) and examples/interchange.txt (an interchange ramp by
elements), prints their element tables and answers a few station queries on
each, as "kelvarn station" does.

DIR is the folder for the demo's girder tables and plan drawing once the
whole computation is part of kelvarn; this build prints to the terminal only
and writes no files.

The examples are looked for in examples/ beside the program, in its parent
folder and in the one above.
)";
}

namespace {

constexpr const char* kMainlineExample = "mainline.jdx";
constexpr const char* kInterchangeExample = "interchange.txt";

std::optional<QString> find_examples() {
  const QDir program(QCoreApplication::applicationDirPath());
  for (const char* up : {".", "..", "../.."}) {
    const QDir examples(QDir::cleanPath(program.filePath(QString(up) + "/examples")));
    if (QFileInfo::exists(examples.filePath(kMainlineExample)) &&
        QFileInfo::exists(examples.filePath(kInterchangeExample))) {
      return examples.path();
    }
  }
  return std::nullopt;
}

struct Example {
  const char* heading;
  Engine engine;
  const char* file;
  std::vector<double> stations;
};

// The heading, the built table and the station lines of one example.
std::string example_text(const QString& folder, const Example& example) {
  const std::string path = QDir(folder).filePath(example.file).toStdString();
  const BuiltRoute route = BuiltRoute::read(example.engine, path);
  std::string out = std::string(example.heading) + ": " + path + ", element table\n";
  out += route.table_text();
  out += std::string("\n") + example.heading + ": station x y bearing\n";
  for (const StationAnswer& answer : route.query(example.stations)) {
    out += station_line(answer) + '\n';
  }
  return out;
}

std::string demo_text(const QString& folder) {
  const Example examples[] = {
      {"Main line", Engine::mainline, kMainlineExample, {900, 1000, 1250, 1632.967, 2000}},
      {"Interchange", Engine::interchange, kInterchangeExample, {-10, 0, 250, 600, 700}},
  };
  std::string out;
  for (const Example& example : examples) {
    if (!out.empty()) out += '\n';
    out += example_text(folder, example);
  }
  return out;
}

}  // namespace

int demo_command(const QStringList& arguments) {
  const QCommandLineOption help(QStringList{"h", "help"}, "this help");
  QCommandLineParser parser;
  parser.addOption(help);
  if (!parser.parse(arguments)) return usage_error("demo", parser.errorText(), demo_usage());
  if (parser.isSet(help)) {
    std::cout << demo_usage() << demo_help();
    return kExitDone;
  }
  if (parser.positionalArguments().size() > 1) {
    return usage_error("demo", "at most one folder", demo_usage());
  }
  const std::optional<QString> folder = find_examples();
  if (!folder) {
    std::cerr << "kelvarn demo: the example files (examples/" << kMainlineExample << " and examples/"
              << kInterchangeExample << ") are not beside the program, nor in its parent or "
              << "grandparent folder.\n";
    return kExitFailed;
  }
  return run_guarded("demo", [&] { return demo_text(*folder); });
}

}  // namespace kelvarn::app
