// kelvarn demo: "kelvarn run" on the bundled example bridges.
//
// The example files are compiled into the program (bundled_examples.h), so
// the demo runs wherever the program is.  Each bridge's input files are
// written into its result folder first and the run reads them from there:
// the user finds them beside the results, edits them and reruns them with
// "kelvarn run".
#include <QCommandLineParser>
#include <QDir>

#include <exception>
#include <iostream>
#include <string>

#include "app/bundled_examples.h"
#include "app/commands.h"
#include "common/output_transaction.h"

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
                (mainline.jdx) over a spiral-arc-spiral curve and across a
                broken chain (mainline.dl); girders laid out per offset
                ("JX"), mainline_girders.txt
  interchange/  a five-span single-deck bridge on an interchange ramp
                (interchange.txt) through an S-curve, square piers, girders
                parallel to the span chord ("PX"), interchange_girders.txt

Each folder holds the bridge's input files, as bundled with the program
(written afresh by every demo), the result as result.json, the girder length
table (girder-lengths.xlsx), the edge-girder cantilever table
(cantilevers.xlsx) and the plan layout drawing (plan.dxf).

Each bridge's summary is printed as "kelvarn run" prints it.  To try a
change, edit the input files in the folder and run "kelvarn run" on them.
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

std::string in_folder(const QDir& folder, const char* file) {
  return *file == '\0' ? std::string() : QDir::cleanPath(folder.filePath(file)).toStdString();
}

// Writes the bridge's bundled input files into its folder, creating it.
// False, with the message on stderr, when a file cannot be written.
bool write_inputs(const Example& example, const QDir& bridge) {
  if (!QDir().mkpath(bridge.path())) {
    std::cerr << "kelvarn demo: cannot create the folder " << bridge.path().toStdString() << '\n';
    return false;
  }
  for (const char* file : {example.alignment, example.chains, example.girders}) {
    if (*file == '\0') continue;
    const std::string path = in_folder(bridge, file);
    try {
      write_file_atomically(path, bundled_example(file));
    } catch (const std::exception& failure) {
      std::cerr << "kelvarn demo: cannot write " << path << ": " << failure.what() << '\n';
      return false;
    }
  }
  return true;
}

int run_examples(const QDir& output) {
  for (const Example& example : kExamples) {
    const QDir bridge(output.filePath(example.name));
    if (!write_inputs(example, bridge)) return kExitFailed;
    BridgeRun run;
    run.engine = example.engine;
    run.alignment = in_folder(bridge, example.alignment);
    run.chains = in_folder(bridge, example.chains);
    run.girders = in_folder(bridge, example.girders);
    run.out_dir = bridge.path().toStdString();
    run.json = in_folder(bridge, "result.json");
    run.input_names_from = bridge.path().toStdString();  // the result names the files beside it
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
  const QString folder = parser.positionalArguments().value(0, "kelvarn-demo");
  if (!QDir().mkpath(folder)) {
    std::cerr << "kelvarn demo: cannot create the folder " << folder.toStdString() << '\n';
    return kExitFailed;
  }
  return run_examples(QDir(folder));
}

}  // namespace kelvarn::app
