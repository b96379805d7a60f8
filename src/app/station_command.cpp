// kelvarn station: the route question asked from the command line, for the
// office (plain chainage, the element and profile tables, the route written
// as LandXML) and the field (lettered and K-notation stations through the
// broken chains or station equations, offsets, stations from the standard
// input, JSON).
#include <QCommandLineParser>

#include <cmath>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "alignment/landxml_route.h"
#include "alignment/landxml_writer.h"
#include "app/bearing_run.h"
#include "app/commands.h"
#include "app/messages.h"
#include "app/output_commands.h"
#include "app/result_json.h"
#include "app/route_report.h"
#include "app/route_source.h"
#include "app/station_elevations.h"
#include "common/angles.h"
#include "common/failure.h"
#include "common/output_transaction.h"
#include "common/text_input.h"
#include "layout/plane_geometry.h"
#include "layout/point_location.h"
#include "stationing/elevation_data.h"
#include "stationing/station_text.h"
#include "common/number_text.h"

namespace kelvarn::app {

std::string station_usage() { return say(MessageId::station_usage); }

std::string station_help() { return say(MessageId::station_help); }

namespace {

struct StationOptions {
  RouteOptions route;
  QCommandLineOption table{"table", "print the element table"};
  QCommandLineOption landxml_out{"landxml-out", "write the route as LandXML", "FILE"};
  QCommandLineOption offset{"offset", "offset from the design line, left positive", "D"};
  QCommandLineOption elevations{"elevations", "elevation data file", "FILE"};
  QCommandLineOption json{"json", "JSON output", "FILE"};
  QCommandLineOption help{QStringList{"h", "help"}, "this help"};
  QList<QCommandLineOption> all() const {
    return route.all() + QList<QCommandLineOption>{table, landxml_out, offset, elevations, json, help};
  }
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
  std::vector<StationAsked> stations;  // from the command line
  bool from_standard_input = false;    // no station given: read them there
  std::vector<double> offsets;         // from --offset; empty: none given
  std::string json;                    // empty: the tab-separated answers
  std::string landxml_out;             // empty: none
  std::string elevations;              // empty: none
  // Plain metres on the command line, no --chains, no --json and at most one
  // offset: the short "station x y bearing" lines of continuous chainage.
  bool short_form = false;
};

QString said_q(MessageId id, const std::vector<std::string>& args = {}) {
  return QString::fromStdString(say(id, args));
}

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

// The request, or the usage error to report.
std::variant<StationRequest, QString> read_request(const QCommandLineParser& parser,
                                                   const StationOptions& options) {
  const auto source = route_source_from(parser, options.route);
  if (const auto* error = std::get_if<QString>(&source)) return *error;
  StationRequest request;
  request.source = std::get<RouteSource>(source);
  request.table = parser.isSet(options.table);
  request.landxml_out = parser.value(options.landxml_out).toStdString();
  if (parser.isSet(options.landxml_out) && request.landxml_out.empty())
    return said_q(MessageId::run_needs_file, {"--landxml-out"});
  request.elevations = parser.value(options.elevations).toStdString();
  if (parser.isSet(options.elevations) && request.elevations.empty())
    return said_q(MessageId::run_needs_file, {"--elevations"});
  if (parser.isSet(options.json)) {
    request.json = parser.value(options.json).toStdString();
    if (request.json.empty()) return said_q(MessageId::run_needs_file, {"--json"});
  }
  const auto offsets = offset_values(parser.values(options.offset));
  if (!offsets) return said_q(MessageId::station_offset_not_numbers);
  request.offsets = *offsets;
  const QStringList texts = parser.positionalArguments();
  if (request.table) {
    if (!texts.isEmpty()) return said_q(MessageId::station_table_no_stations);
    if (parser.isSet(options.offset) || parser.isSet(options.json)) return said_q(MessageId::station_table_alone);
  }
  if (request.landxml_out == kStandardOutput && (request.table || !texts.isEmpty() || request.json == kStandardOutput))
    return said_q(MessageId::station_landxml_out_alone);
  bool plain_metres = true;
  for (const QString& text : texts) {
    const std::string station = text.toStdString();
    if (!stationing::parse_station_text(station))
      return said_q(MessageId::station_not_a_station, {station});
    plain_metres = plain_metres && argument_number(text).has_value();
    request.stations.push_back({"", station, std::nullopt, 0});
  }
  request.from_standard_input = !request.table && texts.isEmpty() && request.landxml_out.empty();
  request.short_form = !texts.isEmpty() && plain_metres && request.source.chains.empty() && request.json.empty() &&
                       request.offsets.size() <= 1;
  return request;
}

// A line of the standard input: STATION, STATION OFFSET or NAME STATION
// OFFSET; or the words of its refusal.
std::variant<StationAsked, std::string> station_line_fields(const std::string& line, int number) {
  const auto fields = layout::split_point_fields(line);
  if (!fields) return say(MessageId::point_line_empty_field);
  if (fields->size() > 3) return say(MessageId::station_line_field_count, {std::to_string(fields->size())});
  StationAsked asked;
  asked.line = number;
  const std::size_t first = fields->size() == 3 ? 1 : 0;
  if (fields->size() == 3) asked.name = (*fields)[0];
  asked.text = (*fields)[first];
  if (!stationing::parse_station_text(asked.text)) return say(MessageId::station_not_a_station, {asked.text});
  if (fields->size() >= 2) {
    const std::optional<double> d = strict_number((*fields)[first + 1]);
    if (!d || !std::isfinite(*d)) return say(MessageId::station_line_not_an_offset, {(*fields)[first + 1]});
    asked.offset = *d;
  }
  return asked;
}

// The name of a written alignment: a LandXML alignment keeps its own, a
// main line takes its file's name line, an element file its file name
// without extension.
std::string written_name(const RouteSource& source, const SourcedRoute& route) {
  if (source.engine == Engine::landxml) return route.name;
  if (source.engine == Engine::mainline) {
    const TextFile file = read_text_file(source.alignment);
    if (!file.lines.empty()) {
      const std::string line = normalize_line(file.lines.front());
      const std::size_t first = line.find_first_not_of(" \t");
      if (first != std::string::npos) return line.substr(first, line.find_last_not_of(" \t") - first + 1);
    }
  }
  return std::filesystem::path(source.alignment).stem().string();
}

// The built route as LandXML text, with the profile of the elevation file
// when one is given.
std::string landxml_of(const StationRequest& request, const SourcedRoute& route) {
  namespace lx = alignment::landxml;
  const alignment::Route& built = route.stationed->route();
  lx::OutputAlignment out;
  if (route.imported) {
    out = lx::describe_imported(*route.imported);
  } else if (const auto* main = dynamic_cast<const alignment::MainlineRoute*>(&built)) {
    out = lx::describe_mainline(*main, written_name(request.source, route), route.unit);
  } else {
    out = lx::describe_interchange(static_cast<const alignment::InterchangeRoute&>(built),
                                   written_name(request.source, route), route.unit);
  }
  out.name = written_name(request.source, route);
  if (!route.imported) out.equations = lx::equations_from_chains(route.stationed->chains());
  if (!request.elevations.empty()) {
    const stationing::ElevationData data =
        stationing::read_elevation_data(read_text_file(request.elevations), route.stationed->chains());
    if (!data.profile) throw InputError(request.elevations, say(MessageId::elevation_no_profile));
    out.profile.clear();
    for (const alignment::ProfileElement& e : data.profile->elements())
      out.profile.push_back({e.station, e.elevation, e.has_curve ? e.radius : 0, 0});
  }
  return lx::landxml_text(out);
}

// The vertical profile and cross-section the answers use: the elevation
// data file's, else the route's own profile (LandXML) on a level section.
struct Elevations {
  std::optional<stationing::ElevationData> data;
  const alignment::VerticalProfile* profile = nullptr;
  alignment::CrossSection level;
  const alignment::CrossSection& cross_section() const { return data ? data->cross_section : level; }
};

void read_elevations(const StationRequest& request, const SourcedRoute& route, Elevations& out) {
  if (!request.elevations.empty()) out.data = read_elevation_file(request.elevations, route.stationed->chains());
  out.profile = out.data && out.data->profile ? &*out.data->profile : (route.profile ? &*route.profile : nullptr);
  if (out.data && out.profile == nullptr)
    throw InputError(request.elevations, say(MessageId::elevation_no_profile));
}

// The short answer, as the command has always printed it: with an offset or
// an elevation data file each station's point at the offset, with the design
// elevation (and at an offset the crossfall and the surface elevation);
// with --table the element table, or with --elevations the profile's.
std::string short_answer(const StationRequest& request, const SourcedRoute& route) {
  const alignment::Route& built = route.stationed->route();
  const std::optional<double> offset =
      request.offsets.empty() ? std::nullopt : std::optional<double>(request.offsets.front());
  std::vector<double> stations;
  for (const StationAsked& asked : request.stations) stations.push_back(*strict_number(asked.text));
  if ((!request.elevations.empty() && request.landxml_out.empty()) || offset) {
    Elevations e;
    read_elevations(request, route, e);
    if (request.table) return profile_table_text(*e.profile);
    std::string out;
    for (const double station : stations)
      out += offset_station_line(built, station, offset, e.profile, e.cross_section()) + '\n';
    return out;
  }
  if (request.table) {
    if (const auto* main = dynamic_cast<const alignment::MainlineRoute*>(&built)) return mainline_table_text(*main);
    return interchange_table_text(static_cast<const alignment::InterchangeRoute&>(built));
  }
  std::string out;
  for (const double station : stations) {
    const alignment::RoutePoint p = built.at(station);
    out += station_line({station, p.x, p.y, mainline_bearing_degrees(reduce_turn(p.bearing))}) + '\n';
  }
  return out;
}

// One answer of the field form: the point at the offset from the station,
// with its elevations when a profile is in force.
struct StationPoint {
  std::string name, station_text;
  double chainage = 0, offset = 0, x = 0, y = 0, bearing_deg = 0;
  std::optional<double> elevation, crossfall, surface;
};

const char* kStationHeader = "name\tstation\tchainage\toffset\tx\ty\tbearing";
const char* kElevationHeader = "\televation\tcrossfall\tsurface";

std::string field(std::string text) {
  for (char& c : text)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return text;
}

std::string points_text(const std::vector<StationPoint>& points, bool elevations) {
  std::string out = std::string(kStationHeader) + (elevations ? kElevationHeader : "") + '\n';
  for (const StationPoint& p : points) {
    out += field(p.name) + '\t' + p.station_text + '\t' + shortest_text(p.chainage) + '\t' + shortest_text(p.offset) + '\t' +
           shortest_text(p.x) + '\t' + shortest_text(p.y) + '\t' + shortest_text(p.bearing_deg);
    if (elevations)
      out += '\t' + shortest_text(*p.elevation) + '\t' + shortest_text(*p.crossfall) + '\t' + shortest_text(*p.surface);
    out += '\n';
  }
  return out;
}

std::string points_json(const std::vector<StationPoint>& points) {
  JsonWriter json;
  json.begin_object().key("points").begin_array();
  for (const StationPoint& p : points) {
    json.begin_object().key("name").text(p.name).key("station").text(p.station_text);
    json.key("chainage").number(p.chainage).key("offset").number(p.offset);
    json.key("x").number(p.x).key("y").number(p.y).key("bearing").number(p.bearing_deg);
    if (p.elevation) {
      json.key("elevation").number(*p.elevation).key("crossfall").number(*p.crossfall);
      json.key("surface").number(*p.surface);
    }
    json.end_object();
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
void answer(const stationing::StationedRoute& route, const Elevations& e, const StationAsked& asked,
            double chainage, const std::vector<double>& offsets, std::vector<StationPoint>& points) {
  const alignment::RoutePoint c = route.route().at(chainage);
  std::vector<double> at = asked.offset ? std::vector<double>{*asked.offset} : offsets;
  if (at.empty()) at.push_back(0);
  std::vector<StationPoint> found;
  const std::optional<double> h = e.profile ? std::optional<double>(e.profile->elevation(chainage)) : std::nullopt;
  for (const double d : at) {
    const alignment::Point p = layout::offset_point({c.x, c.y}, c.bearing, d);
    StationPoint point{asked.name, stationing::zx_station_text(route.chains(), chainage), chainage, d, p.x, p.y,
                       mainline_bearing_degrees(reduce_turn(c.bearing)), std::nullopt, std::nullopt,
                       std::nullopt};
    if (h) {
      const alignment::SurfacePoint s = e.cross_section().surface(chainage, d);
      point.elevation = *h;
      point.crossfall = s.crossfall;
      point.surface = *h + s.rise;
    }
    found.push_back(std::move(point));
  }
  points.insert(points.end(), found.begin(), found.end());
}

// The field form: every station through the route's chains, the standard
// input's lines each answered or refused on its own.
std::string field_answer(const StationRequest& request, const SourcedRoute& route, bool& bad_lines) {
  const stationing::StationedRoute& stationed = *route.stationed;
  Elevations e;
  read_elevations(request, route, e);
  std::vector<StationPoint> points;
  if (!request.from_standard_input) {
    for (const StationAsked& asked : request.stations) {
      const double chainage =
          stationing::read_station(stationed.chains(), asked.text, {"command line", 0, "station"});
      answer(stationed, e, asked, chainage, request.offsets, points);
    }
  } else {
    const std::string source = say(MessageId::standard_input_name);
    const std::string bytes(std::istreambuf_iterator<char>(std::cin), {});
    const TextFile input = decode_text(source, bytes);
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
          const double chainage = stationing::read_station(stationed.chains(), a.text, {source, number, "station"});
          answer(stationed, e, a, chainage, request.offsets, points);
        } catch (const Failure& failure) {
          refused = refusal_text(failure);
        }
      }
      if (!refused.empty()) {
        std::cerr << say(MessageId::cli_input_line, {"station", source, std::to_string(number), refused}) << '\n';
        bad_lines = true;
      }
    }
  }
  return request.json.empty() ? points_text(points, e.profile != nullptr) : points_json(points);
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
  const StationRequest& asked = std::get<StationRequest>(request);
  // Every file written (the LandXML route, the JSON answers) goes through
  // one all-or-nothing writer once the answers are computed, before the
  // answers are printed.
  std::optional<Message> output_failed;
  bool bad_lines = false;
  const int status = run_guarded("station", [&] {
    const SourcedRoute route = read_route_source(asked.source);
    const std::string landxml = asked.landxml_out.empty() ? std::string() : landxml_of(asked, route);
    std::string text;
    if (asked.short_form || asked.table) {
      text = short_answer(asked, route);
    } else if (!asked.stations.empty() || asked.from_standard_input) {
      text = field_answer(asked, route, bad_lines);
    }
    const bool json_file = !asked.json.empty() && asked.json != kStandardOutput;
    if (asked.landxml_out.empty() && !json_file) return text;
    try {
      OutputTransaction outputs(OutputTransaction::Folders::create);
      if (!asked.landxml_out.empty()) outputs.add_text(asked.landxml_out, landxml);
      if (json_file) outputs.add_text(asked.json, text);
      outputs.commit();
    } catch (const std::exception& failure) {
      output_failed = output_failure_message(failure);
      return std::string();
    }
    if (json_file) return std::string();
    return text;
  });
  if (output_failed) {
    std::cout.flush();
    std::cerr << output_failed->text << '\n';
    if (!output_failed->detail.empty()) std::cerr << output_failed->detail << '\n';
    return kExitFailed;
  }
  return status == kExitDone && bad_lines ? kExitFailed : status;
}

}  // namespace kelvarn::app
