// kelvarn station: the route question asked from the command line.
#include <QCommandLineParser>

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/commands.h"
#include "alignment/landxml_route.h"
#include "alignment/landxml_writer.h"
#include "app/messages.h"
#include "app/output_commands.h"
#include "app/route_report.h"
#include "app/route_source.h"
#include "app/bearing_run.h"
#include "app/station_elevations.h"
#include "common/angles.h"
#include "common/failure.h"
#include "common/output_transaction.h"
#include "common/text_input.h"
#include "stationing/elevation_data.h"

namespace kelvarn::app {

std::string station_usage() { return say(MessageId::station_usage); }

std::string station_help() { return say(MessageId::station_help); }

namespace {

struct StationOptions {
  RouteOptions route;
  QCommandLineOption table{"table", "print the element table"};
  QCommandLineOption landxml_out{"landxml-out", "write the route as LandXML", "FILE"};
  QCommandLineOption offset{"offset", "offset from the design line", "D"};
  QCommandLineOption elevations{"elevations", "elevation data file", "FILE"};
  QCommandLineOption help{QStringList{"h", "help"}, "this help"};
  QList<QCommandLineOption> all() const {
    return route.all() + QList<QCommandLineOption>{table, landxml_out, offset, elevations, help};
  }
};

struct StationRequest {
  RouteSource source;
  bool table = false;
  std::vector<double> stations;
  std::string landxml_out;  // empty: none
  std::optional<double> offset;
  std::string elevations;   // empty: none
};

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
    return QString("--landxml-out needs a file name");
  if (parser.isSet(options.offset)) {
    request.offset = argument_number(parser.value(options.offset));
    if (!request.offset) return "--offset needs a number: \"" + parser.value(options.offset) + "\"";
    if (request.table) return QString("--offset belongs to stations, not to --table");
  }
  request.elevations = parser.value(options.elevations).toStdString();
  if (parser.isSet(options.elevations) && request.elevations.empty()) return QString("--elevations needs a file name");
  const QStringList texts = parser.positionalArguments();
  if (request.table && !texts.isEmpty()) return QString::fromStdString(say(MessageId::station_table_no_stations));
  if (!request.table && texts.isEmpty() && request.landxml_out.empty())
    return QString::fromStdString(say(MessageId::station_none_given));
  if (request.landxml_out == kStandardOutput && (request.table || !texts.isEmpty()))
    return QString("--landxml-out - writes the standard output: give no stations and no --table");
  for (const QString& text : texts) {
    const std::optional<double> station = argument_number(text);
    if (!station) return QString::fromStdString(say(MessageId::station_not_a_station, {text.toStdString()}));
    request.stations.push_back(*station);
  }
  return request;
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
    if (!data.profile) throw InputError(request.elevations, "the file has no vertical profile ([纵断面])");
    out.profile.clear();
    for (const alignment::ProfileElement& e : data.profile->elements())
      out.profile.push_back({e.station, e.elevation, e.has_curve ? e.radius : 0, 0});
  }
  return lx::landxml_text(out);
}

// The answer with an offset or an elevation data file: each station's point
// at the offset, with the design elevation (and at an offset the crossfall
// and the surface elevation); with --table the profile's element table.
std::string elevation_answer(const StationRequest& request, const SourcedRoute& route) {
  std::optional<stationing::ElevationData> data;
  if (!request.elevations.empty()) data = read_elevation_file(request.elevations, route.stationed->chains());
  const alignment::VerticalProfile* profile =
      data && data->profile ? &*data->profile : (route.profile ? &*route.profile : nullptr);
  if (request.table) {
    if (profile == nullptr) throw InputError(request.elevations, "the file has no vertical profile [纵断面]");
    return profile_table_text(*profile);
  }
  if (data && profile == nullptr) throw InputError(request.elevations, "the file has no vertical profile [纵断面]");
  const alignment::CrossSection level;
  std::string out;
  for (const double station : request.stations)
    out += offset_station_line(route.stationed->route(), station, request.offset, profile,
                               data ? data->cross_section : level) +
           '\n';
  return out;
}

// The printed answer, and the LandXML text when one is asked for.
std::string answer_text(const StationRequest& request, std::string& landxml) {
  const SourcedRoute route = read_route_source(request.source);
  if (!request.landxml_out.empty()) landxml = landxml_of(request, route);
  if ((!request.elevations.empty() && request.landxml_out.empty()) || request.offset)
    return elevation_answer(request, route);
  const alignment::Route& built = route.stationed->route();
  if (request.table) {
    if (const auto* main = dynamic_cast<const alignment::MainlineRoute*>(&built)) return mainline_table_text(*main);
    return interchange_table_text(static_cast<const alignment::InterchangeRoute&>(built));
  }
  std::string out;
  for (const double station : request.stations) {
    const alignment::RoutePoint p = built.at(station);
    out += station_line({station, p.x, p.y, mainline_bearing_degrees(reduce_turn(p.bearing))}) + '\n';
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
  const StationRequest& asked = std::get<StationRequest>(request);
  // The LandXML file is written through the all-or-nothing writer once the
  // route is built, before the answers are printed.
  std::optional<Message> output_failed;
  const int status = run_guarded("station", [&] {
    std::string landxml;
    std::string text = answer_text(asked, landxml);
    if (asked.landxml_out.empty()) return text;
    try {
      OutputTransaction outputs(OutputTransaction::Folders::create);
      outputs.add_text(asked.landxml_out, std::move(landxml));
      outputs.commit();
    } catch (const std::exception& failure) {
      output_failed = output_failure_message(failure);
      return std::string();
    }
    return text;
  });
  if (output_failed) {
    std::cout.flush();
    std::cerr << output_failed->text << '\n';
    if (!output_failed->detail.empty()) std::cerr << output_failed->detail << '\n';
    return kExitFailed;
  }
  return status;
}

}  // namespace kelvarn::app
