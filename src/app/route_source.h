// Where a command's route comes from: the alignment options of the command
// line (--mainline FILE with an optional --chains FILE, or --interchange
// FILE), read into a RouteSource and built into a stationed route.  The one
// way from those options to a route for `kelvarn station` and `kelvarn
// locate`; a further alignment format is a further option here.
#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>

#include <memory>
#include <string>
#include <variant>

#include "app/route_report.h"
#include "stationing/broken_chain.h"

namespace kelvarn::app {

// The alignment options every route command takes.
struct RouteSourceOptions {
  QCommandLineOption mainline{"mainline", "main-line file", "FILE"};
  QCommandLineOption chains{"chains", "broken-chain file", "FILE"};
  QCommandLineOption interchange{"interchange", "interchange file", "FILE"};

  QList<QCommandLineOption> all() const { return {mainline, chains, interchange}; }
};

// The files a route is built from.
struct RouteSource {
  Engine engine = Engine::mainline;
  std::string alignment;  // the main-line or interchange file
  std::string chains;     // the broken-chain file; empty: no broken chains
};

// The route source the options name, or the usage error to report: exactly
// one alignment file; --chains only with a main line.
std::variant<RouteSource, QString> read_route_source(const QCommandLineParser& parser,
                                                     const RouteSourceOptions& options);

// build_route_from_options: reads the files and builds the route by its
// engine's factory, with its broken chains (closed at the route's end) or
// none.  An InputError when a file cannot be read or a line is not what it
// should be, a ComputeError when the geometry cannot be built.
std::unique_ptr<const stationing::StationedRoute> build_route_from_options(const RouteSource& source);

}  // namespace kelvarn::app
