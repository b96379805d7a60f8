// kelvarn locate: the station and offset of plane points on a route, the
// inverse of `kelvarn station`.
#include <QCommandLineParser>

#include <iostream>
#include <iterator>
#include <thread>
#include <string>
#include <variant>
#include <vector>

#include "app/commands.h"
#include "app/locate_output.h"
#include "app/messages.h"
#include "app/route_source.h"
#include "common/output_transaction.h"
#include "common/text_input.h"
#include "layout/point_location.h"

namespace kelvarn::app {

std::string locate_usage() { return say(MessageId::locate_usage); }

std::string locate_help() { return say(MessageId::locate_help); }

namespace {

struct LocateOptions {
  RouteOptions route;
  QCommandLineOption json{"json", "JSON output", "FILE"};
  QCommandLineOption help{QStringList{"h", "help"}, "this help"};

  QList<QCommandLineOption> all() const { return route.all() << json << help; }
};

// What the arguments ask for, gathered before any route is read; an empty json means the result
// goes out as text.
struct LocateRequest {
  RouteSource source;
  std::vector<layout::PointLine> points;  // from the command line; empty: standard input
  std::string json;
};

// A QString in the result is the usage error; the first problem found ends the reading, in the
// order route, JSON name, coordinates.
std::variant<LocateRequest, QString> read_request(const QCommandLineParser& parser, const LocateOptions& options) {
  const auto source = route_source_from(parser, options.route);
  if (const auto* error = std::get_if<QString>(&source)) return *error;
  LocateRequest request;
  request.source = std::get<RouteSource>(source);
  if (parser.isSet(options.json)) {
    request.json = parser.value(options.json).toStdString();
    // An empty name must stop here, since later an empty json means that the option was not given.
    if (request.json.empty()) return QString::fromStdString(say(MessageId::run_needs_file, {"--json"}));
  }
  const QStringList texts = parser.positionalArguments();
  if (texts.size() % 2 != 0) return QString::fromStdString(say(MessageId::locate_odd_coordinates));
  // Coordinates go in pairs, so 10 20 30 40 makes two points; the even count checked above keeps
  // texts[k + 1] within the list. When both of a pair fail, the message names the first.
  for (qsizetype k = 0; k < texts.size(); k += 2) {
    const auto x = argument_number(texts[k]), y = argument_number(texts[k + 1]);
    if (!x || !y)
      return QString::fromStdString(say(MessageId::point_line_not_a_coordinate, {(x ? texts[k + 1] : texts[k]).toStdString()}));
    request.points.push_back({"", {*x, *y}, 0});
  }
  return request;
}

// Why a point line was refused, in the interface language.
std::string point_line_reason(const layout::PointLineError& error) {
  switch (error.problem) {
    case layout::PointLineProblem::empty_field: return say(MessageId::point_line_empty_field);
    case layout::PointLineProblem::field_count: return say(MessageId::point_line_field_count, {error.value});
    case layout::PointLineProblem::not_a_coordinate: return say(MessageId::point_line_not_a_coordinate, {error.value});
    case layout::PointLineProblem::not_an_elevation: return say(MessageId::point_line_not_an_elevation, {error.value});
  }
  return error.value;
}

}  // namespace

// Usage errors return before run_guarded is entered. Inside it the route is read first, then the
// points are gathered, located and put out; the function passed in returns the text result, or an
// empty string once the JSON file is committed.
int locate_command(const QStringList& arguments) {
  const LocateOptions options;
  QCommandLineParser parser;
  parser.addOptions(options.all());
  // QCommandLineParser takes an argument with a leading minus for an option, so a coordinate such
  // as -12.5 needs this step before parsing.
  if (!parser.parse(numbers_as_positional(arguments, options.all()))) {
    return usage_error("locate", parser.errorText(), locate_usage());
  }
  // Help is answered before the request is read, so it works even when coordinates are odd in
  // number or malformed.
  if (parser.isSet(options.help)) {
    std::cout << locate_usage() << locate_help();
    return kExitDone;
  }
  const auto parsed = read_request(parser, options);
  if (const auto* error = std::get_if<QString>(&parsed)) return usage_error("locate", *error, locate_usage());
  const LocateRequest& request = std::get<LocateRequest>(parsed);

  // Set inside the guarded function but needed after it, because that function's own return value
  // is the output text.
  bool bad_lines = false;
  const int status = run_guarded("locate", [&] {
    const SourcedRoute route = read_route_source(request.source);
    for (const Warning& warning : route.warnings)
      std::cerr << say(MessageId::cli_warning, {"locate", warning_text(warning, interface_language())}) << '\n';
    std::string source = say(MessageId::command_line_name);
    std::vector<layout::PointLine> points = request.points;
    if (points.empty()) {
      source = say(MessageId::standard_input_name);
      // Standard input is read to its end before any line is parsed, so nothing is located while a
      // pipe stays open.
      const std::string bytes(std::istreambuf_iterator<char>(std::cin), {});
      const layout::PointLines lines = layout::read_point_lines(decode_text(source, bytes).lines);
      for (const layout::PointLineError& error : lines.errors)
        std::cerr << say(MessageId::cli_input_line, {"locate", source, std::to_string(error.line), point_line_reason(error)})
                  << '\n';
      // Refused lines do not stop the run: the points that were read are still located and put
      // out.
      bad_lines = !lines.errors.empty();
      points = lines.points;
    }
    Warnings warnings;
    const std::vector<layout::LocatedPoint> located =
        layout::locate_points(*route.stationed, points, source, warnings, std::thread::hardware_concurrency());
    for (const Warning& warning : warnings)
      std::cerr << say(MessageId::cli_warning, {"locate", warning_text(warning, interface_language())}) << '\n';
    if (request.json.empty()) return located_points_text(located);
    OutputTransaction outputs;
    // The JSON gets only the warnings of the locating; those of the route went to standard error
    // above.
    outputs.add_text(request.json, located_points_json(located, warnings));
    outputs.commit();
    return std::string();
  });
  // Bad input lines turn only a successful status into a failure; a status that already reports
  // another failure passes through unchanged.
  return status == kExitDone && bad_lines ? kExitFailed : status;
}

}  // namespace kelvarn::app
