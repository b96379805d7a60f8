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
#include "app/messages.h"
#include "app/table_language_option.h"
#include "common/output_transaction.h"

namespace kelvarn::app {

std::string demo_usage() { return say(MessageId::demo_usage); }

std::string demo_help() { return say(MessageId::demo_help); }

namespace {

struct Example {
  MessageId heading;
  Engine engine;
  const char* alignment;
  const char* chains;  // "" for none
  const char* girders;
  const char* name;  // the bridge's folder under DIR
};

constexpr Example kExamples[] = {
    {MessageId::demo_mainline_heading, Engine::mainline, "mainline.jdx", "mainline.dl", "mainline_girders.txt",
     "mainline"},
    {MessageId::demo_interchange_heading, Engine::interchange, "interchange.txt", "", "interchange_girders.txt",
     "interchange"},
};

std::string in_folder(const QDir& folder, const char* file) {
  return *file == '\0' ? std::string() : QDir::cleanPath(folder.filePath(file)).toStdString();
}

// Writes the bridge's bundled input files into its folder, creating it.
// False, with the message on stderr, when a file cannot be written.
bool write_inputs(const Example& example, const QDir& bridge) {
  if (!QDir().mkpath(bridge.path())) {
    std::cerr << say(MessageId::demo_cannot_create, {bridge.path().toStdString()}) << '\n';
    return false;
  }
  for (const char* file : {example.alignment, example.chains, example.girders}) {
    if (*file == '\0') continue;
    const std::string path = in_folder(bridge, file);
    try {
      write_file_atomically(path, bundled_example(file));
    } catch (const std::exception& failure) {
      std::cerr << say(MessageId::demo_cannot_write, {path, failure.what()}) << '\n';
      return false;
    }
  }
  return true;
}

int run_examples(const QDir& output, output::TableLanguage language) {
  for (const Example& example : kExamples) {
    const QDir bridge(output.filePath(example.name));
    if (!write_inputs(example, bridge)) return kExitFailed;
    BridgeRun run;
    run.engine = example.engine;
    run.alignment = in_folder(bridge, example.alignment);
    run.chains = in_folder(bridge, example.chains);
    run.girders = in_folder(bridge, example.girders);
    run.out_dir = bridge.path().toStdString();
    run.plan.language = language;
    run.json = in_folder(bridge, "result.json");
    run.input_names_from = bridge.path().toStdString();  // the result names the files beside it
    std::cout << say(example.heading) << ": " << run.alignment << (run.chains.empty() ? "" : ", " + run.chains)
              << ", " << run.girders << '\n';
    std::cout.flush();
    const int status = run_bridge(run);
    if (status != kExitDone) return status;
    std::cout << '\n';
  }
  std::cout << say(MessageId::demo_results_in, {QDir::cleanPath(output.absolutePath()).toStdString()}) << '\n';
  return kExitDone;
}

}  // namespace

int demo_command(const QStringList& arguments) {
  const QCommandLineOption help(QStringList{"h", "help"}, "this help");
  const QCommandLineOption table_lang("table-lang", "language of the tables and the drawing", "zh|en");
  QCommandLineParser parser;
  parser.addOption(help);
  parser.addOption(table_lang);
  if (!parser.parse(arguments)) return usage_error("demo", parser.errorText(), demo_usage());
  if (parser.isSet(help)) {
    std::cout << demo_usage() << demo_help();
    return kExitDone;
  }
  if (parser.positionalArguments().size() > 1) {
    return usage_error("demo", QString::fromStdString(say(MessageId::demo_one_folder)), demo_usage());
  }
  output::TableLanguage language = output::TableLanguage::zh;
  if (parser.isSet(table_lang)) {
    const auto named = table_language_named(parser.value(table_lang));
    if (!named) {
      return usage_error("demo", QString::fromStdString(say(MessageId::table_lang_unknown,
                                                              {parser.value(table_lang).toStdString()})),
                         demo_usage());
    }
    language = *named;
  }
  const QString folder = parser.positionalArguments().value(0, "kelvarn-demo");
  if (!QDir().mkpath(folder)) {
    std::cerr << say(MessageId::demo_cannot_create, {folder.toStdString()}) << '\n';
    return kExitFailed;
  }
  return run_examples(QDir(folder), language);
}

}  // namespace kelvarn::app
