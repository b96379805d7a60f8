/*
 * Checks the alignment options of the command line and builds a stationed route from them: a route
 * joined to its table of broken chains. route_source_from looks only at the options and opens no
 * file; read_route_source does the reading. A LandXML file goes through imported_route, which also
 * fills the name, unit, warnings and profile, while the other engines go through build_route and
 * fill the stationed route alone.
 */
#include "app/route_source.h"

#include <utility>

#include "alignment/interchange.h"
#include "alignment/landxml_route.h"
#include "app/messages.h"
#include "common/failure.h"
#include "common/text_input.h"

namespace kelvarn::app {

namespace landxml = alignment::landxml;

// The JSON head spells the survey foot "us-ft" by a mapping of its own, so the two texts are not
// interchangeable.
const char* unit_symbol(LinearUnit unit) {
  switch (unit) {
    case LinearUnit::meter: return "m";
    case LinearUnit::foot: return "ft";
    case LinearUnit::us_survey_foot: return "US ft";
  }
  return "m";
}

SourcedRoute imported_route(landxml::ImportedAlignment imported) {
  SourcedRoute out;
  out.name = imported.name;
  out.unit = imported.unit;
  for (const landxml::Warning& w : imported.warnings) {
    // The code and the English text, then the form and the values the
    // catalogue words the remark with.
    std::vector<std::string> args{w.code, w.text, w.form};
    // Code, text and form take places 0 to 2, so the values start at 3; a remark with two values
    // has five arguments.
    args.insert(args.end(), w.values.begin(), w.values.end());
    out.warnings.push_back({WarningCode::landxml, Where{w.file, w.line, ""}, std::move(args)});
  }
  // Without profile points out.profile stays unset.
  if (!imported.profile.empty()) {
    std::vector<alignment::PviRow> rows;
    for (const landxml::ProfilePvi& p : imported.profile) rows.push_back({p.station, p.elevation, p.radius, p.line});
    out.profile.emplace(std::move(rows), imported.file);
  }
  // The file's stations are internal stations: the route's continuous
  // chainage; its equations become the broken chains of the girder and
  // elevation files' lettered stations.
  stationing::ChainTable chains = landxml::chain_table(imported);
  // Both kinds of foot get this notation. It has to be set here, before the table is moved into
  // the stationed route.
  if (imported.unit != LinearUnit::meter) chains.notation = stationing::StationNotation::us_station;
  out.stationed = std::make_unique<const stationing::StationedRoute>(
      landxml::lay_element_route(landxml::to_element_chain(imported)), std::move(chains));
  // This move comes last because the steps above still read from `imported`.
  out.imported = std::move(imported);
  return out;
}

SourcedRoute read_route_source(const RouteSource& source) {
  if (source.engine == Engine::landxml)
    return imported_route(landxml::read_landxml(source.alignment, source.alignment_name));
  SourcedRoute out;
  std::unique_ptr<const alignment::Route> route = build_route(source.engine, read_text_file(source.alignment));
  // The end station is taken before the route is moved away below, and either form of chain table
  // needs it.
  const double route_end = route->end_station();
  // A chain file counts only for a main line; an empty path means no broken chains.
  stationing::ChainTable chains = source.engine == Engine::mainline && !source.chains.empty()
                                      ? stationing::read_broken_chains(read_text_file(source.chains), route_end)
                                      : stationing::no_broken_chains(route_end);
  out.stationed = std::make_unique<const stationing::StationedRoute>(std::move(route), std::move(chains));
  return out;
}

namespace {

QString said(MessageId id) { return QString::fromStdString(say(id)); }

}  // namespace

std::variant<RouteSource, QString> route_source_from(const QCommandLineParser& parser, const RouteOptions& options) {
  // isSet counts a repeated option once, and value() then gives its last value; none, or two
  // different ones, is refused.
  const int given = int(parser.isSet(options.mainline)) + int(parser.isSet(options.interchange)) +
                    int(parser.isSet(options.landxml));
  if (given != 1) return said(MessageId::route_one_source);
  RouteSource source;
  if (parser.isSet(options.mainline)) {
    source.engine = Engine::mainline;
    source.alignment = parser.value(options.mainline).toStdString();
  } else if (parser.isSet(options.interchange)) {
    source.engine = Engine::interchange;
    source.alignment = parser.value(options.interchange).toStdString();
  } else {
    // With exactly one option set, only LandXML is left here.
    source.engine = Engine::landxml;
    source.alignment = parser.value(options.landxml).toStdString();
  }
  if (source.alignment.empty()) return said(MessageId::route_needs_file);
  if (parser.isSet(options.chains)) {
    if (source.engine == Engine::interchange)
      return said(MessageId::run_chains_on_ramp);
    if (source.engine == Engine::landxml)
      return said(MessageId::route_chains_on_landxml);
    // An empty value is let through: read_route_source takes it as no broken chains.
    source.chains = parser.value(options.chains).toStdString();
  }
  if (parser.isSet(options.alignment)) {
    if (source.engine != Engine::landxml) return said(MessageId::route_alignment_needs_landxml);
    source.alignment_name = parser.value(options.alignment).toStdString();
    // An empty name is refused because it would look the same as no --alignment at all.
    if (source.alignment_name.empty()) return said(MessageId::route_alignment_needs_name);
  }
  return source;
}

}  // namespace kelvarn::app
