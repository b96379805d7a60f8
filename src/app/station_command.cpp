// kelvarn station: the route question asked from the command line.
#include <QCommandLineParser>

#include <iostream>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/bearing_run.h"
#include "app/commands.h"
#include "app/route_report.h"
#include "app/station_elevations.h"
#include "common/failure.h"
#include "common/text_input.h"
#include "stationing/broken_chain.h"

namespace kelvarn::app {

const char* station_usage() {
  return R"(Usage: kelvarn station (--mainline FILE | --interchange FILE) STATION...
       kelvarn station (--mainline FILE | --interchange FILE) --table
       kelvarn station (--mainline FILE [--chains FILE] | --interchange FILE)
               [--elevations FILE] [--offset D] STATION...
       kelvarn station (--mainline FILE [--chains FILE] | --interchange FILE)
               --elevations FILE --table
)";
}

const char* station_help() {
  return R"(
Builds the route from its alignment file and prints one line per STATION:
  station x y bearing
Stations before the route's start or beyond its end lie on the extended end
tangents.

Options:
  --mainline FILE     a main-line file: points of intersection with their curves
  --interchange FILE  an interchange file: start point, start bearing (D.MMSS)
                      and a chain of straights, arcs and spirals
  --table             print the built element table instead (tab-separated,
                      with a header row of the field names)
  --offset D          the point at offset D from each station instead of the
                      centre-line point (metres, left positive); the bearing
                      stays the route's
  --elevations FILE   an elevation data file: each line gets the design
                      elevation of its station and, with --offset, the
                      crossfall (%) and the road-surface elevation there;
                      with --table the vertical profile's element table
                      (grades in %, curve L, T, E, its start and end) is
                      printed instead of the route's
  --chains FILE       the main line's broken-chain file, for the stations of
                      the elevation data file (stations on this command line
                      are continuous chainage)
  -h, --help          this help

X points north and Y east, in metres; bearings are printed in degrees,
clockwise from north; stations are continuous chainage in metres.  Every
number is printed in the shortest form that reads back to the same value.
A negative station may be written as it is (-10) or after "--".

Examples:
  kelvarn station --mainline examples/mainline.jdx 1000 1250.5
  kelvarn station --interchange examples/interchange.txt -10 600
  kelvarn station --mainline examples/mainline.jdx --table

Exit status: 0 done; 1 the file cannot be read or its route cannot be
built (the message and its detail on stderr); 2 a usage error.
)";
}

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
    return QString("give one of --mainline FILE and --interchange FILE");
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
  if (request.table && !texts.isEmpty()) return QString("--table takes no stations");
  if (!request.table && texts.isEmpty()) return QString("no station given");
  for (const QString& text : texts) {
    const std::optional<double> station = argument_number(text);
    if (!station) return "not a station: \"" + text + "\"";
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
