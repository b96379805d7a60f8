#include "app/route_source.h"

#include "common/text_input.h"

namespace kelvarn::app {

std::variant<RouteSource, QString> read_route_source(const QCommandLineParser& parser,
                                                     const RouteSourceOptions& options) {
  const bool mainline = parser.isSet(options.mainline);
  if (mainline == parser.isSet(options.interchange)) {
    return QString("give one of --mainline FILE and --interchange FILE");
  }
  RouteSource source;
  source.engine = mainline ? Engine::mainline : Engine::interchange;
  source.alignment = parser.value(mainline ? options.mainline : options.interchange).toStdString();
  if (source.alignment.empty()) return QString("the alignment file name is empty");
  if (parser.isSet(options.chains)) {
    if (!mainline) return QString("--chains goes with --mainline: an interchange ramp has no broken chains");
    source.chains = parser.value(options.chains).toStdString();
    if (source.chains.empty()) return QString("--chains needs a file name");
  }
  return source;
}

std::unique_ptr<const stationing::StationedRoute> build_route_from_options(const RouteSource& source) {
  std::unique_ptr<const alignment::Route> route = build_route(source.engine, read_text_file(source.alignment));
  const double route_end = route->end_station();
  stationing::ChainTable chains = source.chains.empty()
                                      ? stationing::no_broken_chains(route_end)
                                      : stationing::read_broken_chains(read_text_file(source.chains), route_end);
  return std::make_unique<const stationing::StationedRoute>(std::move(route), std::move(chains));
}

}  // namespace kelvarn::app
