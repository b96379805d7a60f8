// kelvarn demo: "kelvarn run" on the bundled example bridges.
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

#include "app/commands.h"

namespace kelvarn::app {

const char* demo_usage() {
  return R"(Usage: kelvarn demo [DIR]
)";
}

const char* demo_help() {
  return R"(
Runs "kelvarn run" on the two bundled example bridges and writes what it
writes into DIR (default kelvarn-demo/, created when missing):

  mainline/     a six-span, two-deck bridge at skew 75 on a main line
                (examples/mainline.jdx) over a spiral-arc-spiral curve and
                across a broken chain (examples/mainline.dl); girders laid
                out per offset ("JX"), examples/mainline_girders.txt
  interchange/  a five-span single-deck bridge on an interchange ramp
                (examples/interchange.txt) through an S-curve, square piers,
                girders parallel to the span chord ("PX"),
                examples/interchange_girders.txt

Each folder holds the result as result.json, the girder length table
(girder-lengths.xlsx), the edge-girder cantilever table (cantilevers.xlsx)
and the plan layout drawing (plan.dxf).

Each bridge's summary is printed as "kelvarn run" prints it.  The examples
are looked for in examples/ beside the program, in its parent folder and in
the one above.
)";
}

namespace {

struct Example {
  const char* heading;
  Engine engine;
  const char* alignment;
  const char* chains;  // "" for none
  const char* girders;
  const char* name;  // the bridge's folder under DIR
};

constexpr Example kExamples[] = {
    {"Main line bridge", Engine::mainline, "mainline.jdx", "mainline.dl", "mainline_girders.txt",
     "mainline"},
    {"Interchange ramp bridge", Engine::interchange, "interchange.txt", "", "interchange_girders.txt",
     "interchange"},
};

bool has_examples(const QDir& folder) {
  for (const Example& example : kExamples) {
    for (const char* file : {example.alignment, example.chains, example.girders}) {
      if (*file != '\0' && !QFileInfo::exists(folder.filePath(file))) return false;
    }
  }
  return true;
}

std::optional<QString> find_examples() {
  const QDir program(QCoreApplication::applicationDirPath());
  for (const char* up : {".", "..", "../.."}) {
    const QDir examples(QDir::cleanPath(program.filePath(QString(up) + "/examples")));
    if (has_examples(examples)) return examples.path();
  }
  return std::nullopt;
}

std::string in_folder(const QDir& folder, const char* file) {
  return *file == '\0' ? std::string() : QDir::cleanPath(folder.filePath(file)).toStdString();
}

int run_examples(const QDir& examples, const QDir& output) {
  for (const Example& example : kExamples) {
    BridgeRun run;
    run.engine = example.engine;
    run.alignment = in_folder(examples, example.alignment);
    run.chains = in_folder(examples, example.chains);
    run.girders = in_folder(examples, example.girders);
    const QDir bridge(output.filePath(example.name));
    run.out_dir = bridge.path().toStdString();
    run.json = in_folder(bridge, "result.json");
    std::cout << example.heading << ": " << run.alignment << (run.chains.empty() ? "" : ", " + run.chains)
              << ", " << run.girders << '\n';
    std::cout.flush();
    const int status = run_bridge(run);
    if (status != kExitDone) return status;
    std::cout << '\n';
  }
  std::cout << "The results are in " << QDir::cleanPath(output.absolutePath()).toStdString() << "/\n";
  return kExitDone;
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
  const std::optional<QString> examples = find_examples();
  if (!examples) {
    std::cerr << "kelvarn demo: the example files are not in examples/ beside the program, nor in "
                 "its parent or grandparent folder.\n";
    return kExitFailed;
  }
  const QString folder = parser.positionalArguments().value(0, "kelvarn-demo");
  if (!QDir().mkpath(folder)) {
    std::cerr << "kelvarn demo: cannot create the folder " << folder.toStdString() << '\n';
    return kExitFailed;
  }
  return run_examples(QDir(*examples), QDir(folder));
}

}  // namespace kelvarn::app
