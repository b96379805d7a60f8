// kelvarn diff: what changed between two layout results.
//
// Exits like diff(1): 0 when nothing changed beyond the tolerances, 1 when
// something did, 2 on trouble (a usage error, a file that cannot be read or
// compared, an output that cannot be written).
#include <QCommandLineParser>

#include <cmath>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/commands.h"
#include "app/messages.h"
#include "app/result_diff.h"
#include "app/table_language_option.h"
#include "common/output_transaction.h"
#include "output/spreadsheet/spreadsheet.h"

namespace kelvarn::app {

std::string diff_usage() { return say(MessageId::diff_usage); }

std::string diff_help() { return say(MessageId::diff_help); }

namespace {

int trouble(const std::string& message) {
  std::cout.flush();
  std::cerr << say(MessageId::cli_usage_error, {"diff", message}) << '\n';
  return kExitUsage;  // 2, as diff(1) exits on trouble
}

// A tolerance: one finite number, not negative.
std::optional<double> tolerance(const QString& text) {
  const auto value = argument_number(text);
  if (!value || *value < 0) return std::nullopt;
  return value;
}

}  // namespace

int diff_command(const QStringList& arguments) {
  const QCommandLineOption length_option("tolerance", "length tolerance", "M");
  const QCommandLineOption angle_option("angle-tolerance", "angle tolerance", "DEG");
  const QCommandLineOption xlsx_option("xlsx", "workbook", "FILE");
  const QCommandLineOption json_option("json", "JSON file", "FILE");
  const QCommandLineOption table_lang_option("table-lang", "language of the workbook", "zh|en");
  const QCommandLineOption help_option(QStringList{"h", "help"}, "this help");
  QCommandLineParser parser;
  parser.addOptions({length_option, angle_option, xlsx_option, json_option, table_lang_option, help_option});
  if (!parser.parse(arguments)) return usage_error("diff", parser.errorText(), diff_usage());
  if (parser.isSet(help_option)) {
    std::cout << diff_usage() << diff_help();
    return kExitDone;
  }
  const auto said = [](MessageId id, const std::vector<std::string>& args = {}) {
    return QString::fromStdString(say(id, args));
  };
  const QStringList files = parser.positionalArguments();
  if (files.size() != 2) return usage_error("diff", said(MessageId::diff_two_files), diff_usage());
  DiffTolerances tolerances;
  if (parser.isSet(length_option)) {
    const auto value = tolerance(parser.value(length_option));
    if (!value) return usage_error("diff", said(MessageId::diff_tolerance_number), diff_usage());
    tolerances.length = *value;
  }
  if (parser.isSet(angle_option)) {
    const auto value = tolerance(parser.value(angle_option));
    if (!value) return usage_error("diff", said(MessageId::diff_angle_tolerance_number), diff_usage());
    tolerances.angle = *value;
  }
  const std::string xlsx = parser.value(xlsx_option).toStdString();
  if (parser.isSet(xlsx_option) && xlsx.empty()) return usage_error("diff", said(MessageId::run_needs_file, {"--xlsx"}), diff_usage());
  const std::string json = parser.value(json_option).toStdString();
  if (parser.isSet(json_option) && json.empty())
    return usage_error("diff", said(MessageId::diff_json_needs_file), diff_usage());
  output::TableLanguage table_language = output::TableLanguage::zh;
  if (parser.isSet(table_lang_option)) {
    const QString value = parser.value(table_lang_option);
    const auto language = table_language_named(value);
    if (!language) return usage_error("diff", said(MessageId::table_lang_unknown, {value.toStdString()}), diff_usage());
    table_language = *language;
  }

  ResultDiff diff;
  try {
    const ResultFile old_result = read_result(files[0].toStdString());
    const ResultFile new_result = read_result(files[1].toStdString());
    diff = compare_results(old_result, new_result, tolerances);
  } catch (const std::exception& failure) {
    return trouble(detail_of(failure));
  }
  // The workbook and the JSON file in one transaction: both written, or
  // neither.  JSON on the standard output replaces the summary there.
  bool to_standard_output = false;
  try {
    OutputTransaction outputs;
    if (!xlsx.empty())
      output::add_workbook(outputs, std::make_shared<const output::Workbook>(diff_workbook(diff, xlsx, table_language)), xlsx);
    if (!json.empty()) outputs.add_text(json, diff_json(diff));
    to_standard_output = outputs.writes_standard_output();
    outputs.commit();
  } catch (const std::exception& failure) {
    return trouble(detail_of(failure));
  }
  if (!to_standard_output) std::cout << diff_summary(diff);
  std::cout.flush();
  return diff.changed() ? 1 : kExitDone;
}

}  // namespace kelvarn::app
