// kelvarn station: the route question asked from the command line.
#include <QCommandLineParser>

#include <iostream>
#include <string>
#include <variant>
#include <vector>

#include "app/commands.h"
#include "app/messages.h"
#include "app/route_report.h"

namespace kelvarn::app {

std::string station_usage() { return say(MessageId::station_usage); }

std::string station_help() { return say(MessageId::station_help); }

namespace {

struct StationOptions {
  QCommandLineOption mainline{"mainline", "main-line file", "FILE"};
  QCommandLineOption interchange{"interchange", "interchange file", "FILE"};
  QCommandLineOption table{"table", "print the element table"};
  QCommandLineOption help{QStringList{"h", "help"}, "this help"};

  QList<QCommandLineOption> all() const { return {mainline, interchange, table, help}; }
};

struct StationRequest {
  Engine engine = Engine::mainline;
  std::string path;
  bool table = false;
  std::vector<double> stations;
};

// The request, or the usage error to report.
std::variant<StationRequest, QString> read_request(const QCommandLineParser& parser,
                                                   const StationOptions& options) {
  const bool mainline = parser.isSet(options.mainline);
  if (mainline == parser.isSet(options.interchange)) {
    return QString::fromStdString(say(MessageId::run_one_alignment));
  }
  StationRequest request;
  request.engine = mainline ? Engine::mainline : Engine::interchange;
  request.path = parser.value(mainline ? options.mainline : options.interchange).toStdString();
  request.table = parser.isSet(options.table);
  const QStringList texts = parser.positionalArguments();
  if (request.table && !texts.isEmpty()) return QString::fromStdString(say(MessageId::station_table_no_stations));
  if (!request.table && texts.isEmpty()) return QString::fromStdString(say(MessageId::station_none_given));
  for (const QString& text : texts) {
    const std::optional<double> station = argument_number(text);
    if (!station) return QString::fromStdString(say(MessageId::station_not_a_station, {text.toStdString()}));
    request.stations.push_back(*station);
  }
  return request;
}

std::string answer_text(const StationRequest& request) {
  const BuiltRoute route = BuiltRoute::read(request.engine, request.path);
  if (request.table) return route.table_text();
  std::string out;
  for (const StationAnswer& answer : route.query(request.stations)) {
    out += station_line(answer) + '\n';
  }
  return out;
}

}  // namespace

int station_command(const QStringList& arguments) {
  const StationOptions options;
  QCommandLineParser parser;
  parser.addOptions(options.all());
  if (!parser.parse(numbers_as_positional(arguments, options.all()))) {
    return usage_error("station", parser.errorText(), station_usage());
  }
  if (parser.isSet(options.help)) {
    std::cout << station_usage() << station_help();
    return kExitDone;
  }
  const auto request = read_request(parser, options);
  if (const auto* error = std::get_if<QString>(&request)) {
    return usage_error("station", *error, station_usage());
  }
  return run_guarded("station", [&] { return answer_text(std::get<StationRequest>(request)); });
}

}  // namespace kelvarn::app
