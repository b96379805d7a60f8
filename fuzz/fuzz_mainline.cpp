// Fuzz target: the main-line PI file, read, built into its curves and
// queried at every key point of every curve, between them and beyond both
// ends of the route.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "alignment/mainline.h"
#include "fuzz_support.h"

namespace {

using kelvarn::alignment::MainlineRoute;
using kelvarn::alignment::PiRow;

// The stations worth asking for: the ends, each curve's five key points,
// the middle of every stretch between them, and a little beyond the ends.
std::vector<double> query_stations(const MainlineRoute& table) {
  std::vector<double> stations{table.start_station() - 10, table.start_station()};
  const int curves = std::min(table.pi_count() - 1, 40);
  for (int i = 2; i <= curves; ++i) {
    const PiRow& row = table.pi(i);
    for (double s : {row.curve_start_station, row.arc_start_station, row.curve_mid_station,
                     row.arc_end_station, row.curve_end_station})
      stations.push_back(s);
  }
  const double end = table.pi(table.pi_count()).pi_station;
  stations.push_back(end);
  stations.push_back(end + 10);
  std::vector<double> all = stations;
  for (std::size_t k = 0; k + 1 < stations.size(); ++k) all.push_back((stations[k] + stations[k + 1]) / 2);
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvarn;
  alignment::MainlineInput input;
  if (!fuzz::typed([&] { input = alignment::zx_read_alignment(fuzz::as_file(data, size, "mainline.jdx")); }))
    return 0;
  std::optional<MainlineRoute> route;
  if (!fuzz::typed([&] { route.emplace(alignment::build_mainline_route(input)); })) return 0;
  const MainlineRoute& table = *route;
  for (double station : query_stations(table)) {
    fuzz::typed([&] {
      fuzz::check_finite(table.curvature(station), "curvature of the main line");
      const alignment::RoutePoint p = alignment::zx_station_to_xy(table, station);
      fuzz::check_finite(p.x, "X of a main-line point");
      fuzz::check_finite(p.y, "Y of a main-line point");
      fuzz::check_finite(p.bearing, "bearing of a main-line point");
    });
  }
  return 0;
}
