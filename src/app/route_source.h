// Where a run's route comes from, and the one way from there to a
// stationed route: a main-line file with its broken-chain file, an element
// file, or one alignment of a LandXML file with its station equations, its
// vertical profile and its linear unit.
//
// The commands that take an alignment on the command line (run, station,
// and every later one) read the same options through RouteOptions and
// route_source_from, and build the route through read_route_source; the
// Initialize driver builds an imported alignment through imported_route.
#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "alignment/landxml_reader.h"
#include "alignment/vertical_profile.h"
#include "app/route_report.h"
#include "common/warning.h"
#include "stationing/broken_chain.h"

namespace kelvarn::app {

using alignment::landxml::LinearUnit;

// The alignment as the user named it.
struct RouteSource {
  Engine engine = Engine::mainline;
  std::string alignment;       // the main-line, element or LandXML file
  std::string chains;          // main line: its broken-chain file; empty: no broken chains
  std::string alignment_name;  // LandXML: the alignment to take; empty: the file's only one
};

// A built route with what its source carries besides the geometry.
struct SourcedRoute {
  std::unique_ptr<const stationing::StationedRoute> stationed;  // never null once read
  std::string name;       // the alignment's name (LandXML), else empty
  LinearUnit unit = LinearUnit::meter;  // the unit of the whole run
  std::optional<alignment::VerticalProfile> profile;           // LandXML's ProfAlign
  std::optional<alignment::landxml::ImportedAlignment> imported;  // LandXML: as read
  Warnings warnings;      // the reader's remarks, as WarningCode::landxml
};

// The short symbol of a unit in the summary: m, ft, US ft.
const char* unit_symbol(LinearUnit unit);

// An imported alignment as a route: laid by the element engine, its station
// equations as the chain table (US station texts in feet), its profile and
// its warnings.  An InputError when the profile or the equations cannot be
// taken, a ComputeError when the route cannot be laid.
SourcedRoute imported_route(alignment::landxml::ImportedAlignment alignment);

// The route of a source, its files read and built.  An InputError when a
// file cannot be read or is not what it should be, a ComputeError when the
// geometry cannot be built.
SourcedRoute read_route_source(const RouteSource& source);

// The alignment options every route command takes.
struct RouteOptions {
  QCommandLineOption mainline{"mainline", "main-line file", "FILE"};
  QCommandLineOption chains{"chains", "broken-chain file", "FILE"};
  QCommandLineOption interchange{"interchange", "interchange file", "FILE"};
  QCommandLineOption landxml{"landxml", "LandXML file", "FILE"};
  QCommandLineOption alignment{"alignment", "alignment of the LandXML file", "NAME"};

  QList<QCommandLineOption> all() const { return {mainline, chains, interchange, landxml, alignment}; }
};

// The source the options name, or the usage error to report: exactly one of
// --mainline, --interchange and --landxml; --chains only with --mainline;
// --alignment only with --landxml.
std::variant<RouteSource, QString> route_source_from(const QCommandLineParser& parser, const RouteOptions& options);

}  // namespace kelvarn::app
