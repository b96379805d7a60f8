// kelvarn station: the route question asked from the command line.
#include <QCommandLineParser>

#include <iostream>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/bearing_run.h"
#include "app/commands.h"
#include "app/messages.h"
#include "app/route_report.h"
#include "app/station_elevations.h"
#include "common/failure.h"
#include "common/text_input.h"
#include "stationing/broken_chain.h"

namespace kelvarn::app {

std::string station_usage() { return say(MessageId::station_usage); }

std::string station_help() { return say(MessageId::station_help); }

namespace {

struct StationOptions {
  QCommandLineOption mainline{"mainline", "main-line file", "FILE"};
  QCommandLineOption interchange{"interchange", "interchange file", "FILE"};
  QCommandLineOption table{"table", "print the element table"};
  QCommandLineOption offset{"offset", "offset from the design line", "D"};
  QCommandLineOption elevations{"elevations", "elevation data file", "FILE"};
  QCommandLineOption chains{"chains", "broken-chain file", "FILE"};
  QCommandLineOption help{QStringList{"h", "help"}, "this help"};

  QList<QCommandLineOption> all() const { return {mainline, interchange, table, offset, elevations, chains, help}; }
};

struct StationRequest {
  Engine engine = Engine::mainline;
  std::string path;
  bool table = false;
  std::vector<double> stations;
  std::optional<double> offset;
  std::string elevations;  // empty: none
  std::string chains;      // empty: no broken chains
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
  if (parser.isSet(options.offset)) {
    request.offset = argument_number(parser.value(options.offset));
    if (!request.offset) return "--offset needs a number: \"" + parser.value(options.offset) + "\"";
    if (request.table) return QString("--offset belongs to stations, not to --table");
  }
  request.elevations = parser.value(options.elevations).toStdString();
  if (parser.isSet(options.elevations) && request.elevations.empty()) return QString("--elevations needs a file name");
  request.chains = parser.value(options.chains).toStdString();
  if (parser.isSet(options.chains) && !mainline)
    return QString("--chains belongs to a main line; an interchange ramp has no broken chains");
  if (parser.isSet(options.chains) && request.elevations.empty())
    return QString("--chains reads the stations of --elevations FILE; give that file too");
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

// The answer with an offset or an elevation data file.
std::string elevation_answer(const StationRequest& request, const BuiltRoute& route) {
  const double route_end = route.route().end_station();
  const stationing::ChainTable chains = request.chains.empty()
                                            ? stationing::no_broken_chains(route_end)
                                            : stationing::read_broken_chains(read_text_file(request.chains), route_end);
  std::optional<stationing::ElevationData> data;
  if (!request.elevations.empty()) data = read_elevation_file(request.elevations, chains);
  const alignment::VerticalProfile* profile = data && data->profile ? &*data->profile : nullptr;
  if (request.table) {
    if (profile == nullptr) throw InputError(request.elevations, "the file has no vertical profile [纵断面]");
    return profile_table_text(*profile);
  }
  if (data && profile == nullptr) throw InputError(request.elevations, "the file has no vertical profile [纵断面]");
  const alignment::CrossSection level;
  std::string out;
  for (const double station : request.stations)
    out += offset_station_line(route.route(), station, request.offset, profile, data ? data->cross_section : level) +
           '\n';
  return out;
}

std::string answer_text(const StationRequest& request) {
  const BuiltRoute route = BuiltRoute::read(request.engine, request.path);
  if (!request.elevations.empty() || request.offset) return elevation_answer(request, route);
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
