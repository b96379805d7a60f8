// kelvarn station: the route question asked from the command line, for the
// office (plain chainage) and the field (lettered and K-notation stations
// through the broken chains, offsets, stations from the standard input).
#include <QCommandLineParser>

#include <iostream>
#include <iterator>
#include <string>
#include <variant>
#include <vector>

#include "app/commands.h"
#include "app/messages.h"
#include "app/result_json.h"
#include "app/route_report.h"
#include "app/route_source.h"
#include "common/output_transaction.h"
#include "common/text_input.h"
#include "layout/plane_geometry.h"
#include "layout/point_location.h"
#include "stationing/station_text.h"

namespace kelvarn::app {

const char* station_usage() {
  return R"(Usage: kelvarn station (--mainline FILE [--chains FILE] | --interchange FILE)
                       [--offset D]... [--json FILE] [STATION]...
       kelvarn station (--mainline FILE | --interchange FILE) --table
)";
}

const char* station_help() {
  return R"(
Builds the route from its alignment file and answers for each STATION: the
centre-line point and the route's bearing there, or the point at each
offset.  Stations before the route's start or beyond its end lie on the
extended end tangents.

A STATION is metres (1250.5), lettered metres (B12820: the segment after the
first broken chain) or K notation (K1+250.500, BK1+600.000, K-0+012.345).
Through --chains a station becomes continuous chainage; a station in a gap
of the stationing, or one in an overlap given without its letter, is refused
with the same message as in the girder file.

Without a STATION on the command line the stations are read from the
standard input, one a line: "STATION", "STATION OFFSET" or "NAME STATION
OFFSET" (blanks or a comma between the fields; blank lines and lines
starting with # skipped).  A line that cannot be read is reported on stderr
with its line number, the other lines are still answered, and the exit
status is 1.

Output: plain metres on the command line without --chains, --offset or
--json print the short form, one line per station:
  station x y bearing
Otherwise one tab-separated line per point under a header row:
  name station chainage offset x y bearing
(station: the station text with its chain letter; chainage: the continuous
chainage), or with --json a JSON object with the same fields.

Options:
  --mainline FILE     a main-line file: points of intersection with their curves
  --chains FILE       the main line's broken-chain file (back and ahead station a line)
  --interchange FILE  an interchange file: start point, start bearing (D.MMSS)
                      and a chain of straights, arcs and spirals
  --offset D          the point at offset D from each station, left of the
                      route positive; repeatable, or a list (--offset -5,0,5)
  --json FILE         write the answers as JSON there; - writes them to the
                      standard output
  --table             print the built element table instead (tab-separated,
                      with a header row of the field names)
  -h, --help          this help

X points north and Y east, in metres; bearings are printed in degrees,
clockwise from north.  Every number is printed in the shortest form that
reads back to the same value.  A negative station may be written as it is
(-10) or after "--".

Examples:
  kelvarn station --mainline examples/mainline.jdx 1000 1250.5
  kelvarn station --interchange examples/interchange.txt -10 600
  kelvarn station --mainline examples/mainline.jdx --chains examples/mainline.dl \
                  --offset -6.5,6.5 BK1+700 K1+590.5
  kelvarn station --mainline examples/mainline.jdx --table

Exit status: 0 done; 1 a file cannot be read, its route cannot be built, a
station is refused or a standard-input line cannot be read (the message and
its detail on stderr); 2 a usage error.
)";
}

namespace {

struct StationOptions {
  RouteSourceOptions route;
  QCommandLineOption offset{"offset", "offset left positive", "D"};
  QCommandLineOption json{"json", "JSON output", "FILE"};
  QCommandLineOption table{"table", "print the element table"};
  QCommandLineOption help{QStringList{"h", "help"}, "this help"};

  QList<QCommandLineOption> all() const { return route.all() << offset << json << table << help; }
};

// One station asked for: as written, with its name and offset when a line
// of the standard input gives them.
struct StationAsked {
  std::string name;
  std::string text;
  std::optional<double> offset;
  int line = 0;  // of the standard input; 0: the command line
};

struct StationRequest {
  RouteSource source;
  bool table = false;
  std::vector<StationAsked> stations;  // empty: from the standard input
  std::vector<double> offsets;         // from --offset; empty: none given
  std::string json;
  bool short_form = false;  // the plain "station x y bearing" lines
};

// --offset values: each a number or a comma-separated list of numbers.
std::optional<std::vector<double>> offset_values(const QStringList& values) {
  std::vector<double> offsets;
  for (const QString& value : values) {
    for (const QString& part : value.split(',')) {
      const std::optional<double> d = argument_number(part.trimmed());
      if (!d) return std::nullopt;
      offsets.push_back(*d);
    }
  }
  return offsets;
}

std::variant<StationRequest, QString> read_request(const QCommandLineParser& parser,
                                                   const StationOptions& options) {
  const auto source = read_route_source(parser, options.route);
  if (const auto* error = std::get_if<QString>(&source)) return *error;
  StationRequest request;
  request.source = std::get<RouteSource>(source);
  request.table = parser.isSet(options.table);
  const QStringList texts = parser.positionalArguments();
  if (request.table) {
    if (!texts.isEmpty()) return QString("--table takes no stations");
    if (parser.isSet(options.offset) || parser.isSet(options.json) || !request.source.chains.empty())
      return QString("--table takes no --chains, --offset or --json");
    return request;
  }
  const auto offsets = offset_values(parser.values(options.offset));
  if (!offsets) return QString("--offset needs a number or a comma-separated list of numbers");
  request.offsets = *offsets;
  if (parser.isSet(options.json)) {
    request.json = parser.value(options.json).toStdString();
    if (request.json.empty()) return QString("--json needs a file name");
  }
  bool plain_metres = true;
  for (const QString& text : texts) {
    const std::string station = text.toStdString();
    if (!stationing::parse_station_text(station)) return "not a station: \"" + text + "\"";
    plain_metres = plain_metres && argument_number(text).has_value();
    request.stations.push_back({"", station, std::nullopt, 0});
  }
  request.short_form = !texts.isEmpty() && plain_metres && request.source.chains.empty() &&
                       request.offsets.empty() && request.json.empty();
  return request;
}

// A line of the standard input: STATION, STATION OFFSET or NAME STATION OFFSET.
std::variant<StationAsked, std::string> station_line_fields(const std::string& line, int number) {
  const auto fields = layout::split_point_fields(line);
  if (!fields) return std::string("an empty field (two commas, or a comma at an end of the line)");
  if (fields->size() > 3)
    return "expected STATION, STATION OFFSET or NAME STATION OFFSET, found " + std::to_string(fields->size()) +
           " fields";
  StationAsked asked;
  asked.line = number;
  const std::size_t first = fields->size() == 3 ? 1 : 0;
  if (fields->size() == 3) asked.name = (*fields)[0];
  asked.text = (*fields)[first];
  if (!stationing::parse_station_text(asked.text)) return "not a station: \"" + asked.text + "\"";
  if (fields->size() >= 2) {
    const std::optional<double> d = strict_number((*fields)[first + 1]);
    if (!d || !std::isfinite(*d)) return "not an offset: \"" + (*fields)[first + 1] + "\"";
    asked.offset = *d;
  }
  return asked;
}

// One answer: the point at the offset from the station.
struct StationPoint {
  std::string name, station_text;
  double chainage = 0, offset = 0, x = 0, y = 0, bearing_deg = 0;
};

const char* kStationHeader = "name\tstation\tchainage\toffset\tx\ty\tbearing";

std::string points_text(const std::vector<StationPoint>& points) {
  std::string out = std::string(kStationHeader) + '\n';
  for (const StationPoint& p : points)
    out += p.name + '\t' + p.station_text + '\t' + shortest(p.chainage) + '\t' + shortest(p.offset) + '\t' +
           shortest(p.x) + '\t' + shortest(p.y) + '\t' + shortest(p.bearing_deg) + '\n';
  return out;
}

std::string points_json(const std::vector<StationPoint>& points) {
  JsonWriter json;
  json.begin_object().key("points").begin_array();
  for (const StationPoint& p : points) {
    json.begin_object().key("name").text(p.name).key("station").text(p.station_text);
    json.key("chainage").number(p.chainage).key("offset").number(p.offset);
    json.key("x").number(p.x).key("y").number(p.y).key("bearing").number(p.bearing_deg).end_object();
  }
  json.end_array().end_object();
  return json.str() + '\n';
}

// The text of a refused station as the girder file's reader shows it: a
// check's own message, else the failure's detail.
std::string refusal_text(const Failure& failure) {
  if (dynamic_cast<const CheckFailed*>(&failure) != nullptr) return check_message(failure).text;
  return detail_of(failure);
}

// The points of one station: at each offset asked (the line's own, else
// those of --offset, else the centre line).
void answer(const stationing::StationedRoute& route, const StationAsked& asked, double chainage,
            const std::vector<double>& offsets, std::vector<StationPoint>& points) {
  const alignment::RoutePoint c = route.route().at(chainage);
  std::vector<double> at = asked.offset ? std::vector<double>{*asked.offset} : offsets;
  if (at.empty()) at.push_back(0);
  for (const double d : at) {
    const alignment::Point p = layout::offset_point({c.x, c.y}, c.bearing, d);
    points.push_back({asked.name, stationing::zx_station_text(route.chains(), chainage), chainage, d, p.x, p.y,
                      mainline_bearing_degrees(reduce_turn(c.bearing))});
  }
}

std::string answer_text(const StationRequest& request, bool& bad_lines) {
  if (request.table) return BuiltRoute::read(request.source.engine, request.source.alignment).table_text();
  const auto route = build_route_from_options(request.source);
  std::vector<StationPoint> points;
  if (!request.stations.empty()) {
    for (const StationAsked& asked : request.stations) {
      const double chainage =
          stationing::read_station(route->chains(), asked.text, {"command line", 0, "station"});
      if (request.short_form) {
        const alignment::RoutePoint c = route->route().at(chainage);
        points.push_back({"", "", chainage, 0, c.x, c.y, mainline_bearing_degrees(reduce_turn(c.bearing))});
      } else {
        answer(*route, asked, chainage, request.offsets, points);
      }
    }
  } else {
    const std::string bytes(std::istreambuf_iterator<char>(std::cin), {});
    const TextFile input = decode_text("standard input", bytes);
    for (std::size_t k = 0; k < input.lines.size(); ++k) {
      const int number = static_cast<int>(k) + 1;
      if (layout::is_skipped_line(input.lines[k])) continue;
      const auto asked = station_line_fields(input.lines[k], number);
      std::string refused;
      if (const auto* reason = std::get_if<std::string>(&asked)) {
        refused = *reason;
      } else {
        const StationAsked& a = std::get<StationAsked>(asked);
        try {
          const double chainage = stationing::read_station(route->chains(), a.text, {"standard input", number, "station"});
          answer(*route, a, chainage, request.offsets, points);
        } catch (const Failure& failure) {
          refused = refusal_text(failure);
        }
      }
      if (!refused.empty()) {
        std::cerr << "kelvarn station: standard input, line " << number << ": " << refused << '\n';
        bad_lines = true;
      }
    }
  }
  if (request.short_form) {
    std::string out;
    for (const StationPoint& p : points)
      out += station_line({p.chainage, p.x, p.y, p.bearing_deg}) + '\n';
    return out;
  }
  if (request.json.empty()) return points_text(points);
  OutputTransaction outputs;
  outputs.add_text(request.json, points_json(points));
  outputs.commit();
  return std::string();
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
  bool bad_lines = false;
  const int status =
      run_guarded("station", [&] { return answer_text(std::get<StationRequest>(request), bad_lines); });
  return status == kExitDone && bad_lines ? kExitFailed : status;
}

}  // namespace kelvarn::app
