// Fuzz target: the interchange element file, read, split at its S-spirals,
// built along the chain and queried at the start, the middle and the end of
// every element and beyond both ends of the ramp.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "alignment/interchange.h"
#include "fuzz_support.h"

namespace {

using kelvarn::alignment::InterchangeRoute;

std::vector<double> query_stations(const InterchangeRoute& table) {
  std::vector<double> stations{table.el(1).el_station - 10};
  const int n = std::min(table.el_count(), 60);
  for (int j = 1; j <= n; ++j) {
    const double s = table.el(j).el_station, e = table.el(j + 1).el_station;
    stations.insert(stations.end(), {s, (s + e) / 2, e});
  }
  stations.push_back(table.el(table.el_count() + 1).el_station + 10);
  return stations;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvarn;
  alignment::ElementChainInput input;
  if (!fuzz::typed([&] { input = alignment::ht_read_alignment(fuzz::as_file(data, size, "interchange.txt")); }))
    return 0;
  std::optional<InterchangeRoute> route;
  if (!fuzz::typed([&] { route.emplace(alignment::build_element_route(input)); })) return 0;
  const InterchangeRoute& table = *route;
  for (double station : query_stations(table)) {
    fuzz::typed([&] {
      fuzz::check_finite(table.curvature(station), "curvature of the ramp");
      const alignment::RoutePoint p = alignment::ht_station_to_xy(table, station);
      fuzz::check_finite(p.x, "X of a ramp point");
      fuzz::check_finite(p.y, "Y of a ramp point");
      fuzz::check_finite(p.bearing, "bearing of a ramp point");
    });
  }
  return 0;
}
