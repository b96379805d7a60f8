// kelvarn station: the route question asked from the command line.
#include <QCommandLineParser>

#include <iostream>
#include <string>
#include <variant>
#include <vector>

#include "app/commands.h"
#include "app/route_report.h"

namespace kelvarn::app {

const char* station_usage() {
  return R"(Usage: kelvarn station (--mainline FILE | --interchange FILE) STATION...
       kelvarn station (--mainline FILE | --interchange FILE) --table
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
    return QString("give one of --mainline FILE and --interchange FILE");
  }
  StationRequest request;
  request.engine = mainline ? Engine::mainline : Engine::interchange;
  request.path = parser.value(mainline ? options.mainline : options.interchange).toStdString();
  request.table = parser.isSet(options.table);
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
