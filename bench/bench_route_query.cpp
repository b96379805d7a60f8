// Cost of the route question on each kind of element of the two example
// routes, and of one clothoid series alone.  Everything placed on the deck
// asks the route at every sampled station, so the spiral queries set the
// pace: the aim is 0.2 us per query on one core.
#include <benchmark/benchmark.h>

#include <string>

#include "alignment/interchange.h"
#include "alignment/mainline.h"
#include "alignment/spiral.h"
#include "common/text_input.h"

namespace kelvarn::alignment {
namespace {

std::string example_path(const char* name) {
  return std::string(KELVARN_SOURCE_DIR) + "/examples/" + name;
}

// The example main line: tangent, entry spiral, arc and an incomplete exit
// spiral at JD2, built once.
const MainlineRoute& mainline() {
  static const MainlineRoute route =
      build_mainline_route(zx_read_alignment(read_text_file(example_path("mainline.jdx"))));
  return route;
}

// The example ramp, built once.
const InterchangeRoute& interchange() {
  static const InterchangeRoute route =
      build_element_route(ht_read_alignment(read_text_file(example_path("interchange.txt"))));
  return route;
}

void mainline_query(benchmark::State& state, double station) {
  const MainlineRoute& table = mainline();
  for (auto _ : state) {
    double s = station;
    benchmark::DoNotOptimize(s);
    RoutePoint p = zx_station_to_xy(table, s);
    benchmark::DoNotOptimize(p);
  }
}

void interchange_query(benchmark::State& state, double station) {
  const InterchangeRoute& table = interchange();
  for (auto _ : state) {
    double s = station;
    benchmark::DoNotOptimize(s);
    RoutePoint p = ht_station_to_xy(table, s);
    benchmark::DoNotOptimize(p);
  }
}

// The x series of a 60 m spiral into R 300 at its end (7 terms).
void series_x_of_road_spiral(benchmark::State& state) {
  for (auto _ : state) {
    double L = 60, A2 = 18000;
    benchmark::DoNotOptimize(L);
    benchmark::DoNotOptimize(A2);
    series::Sum x = series::x(L, A2);
    benchmark::DoNotOptimize(x);
  }
}

// The public position, with its choice of method, on the same spiral.
void spiral_xy_of_road_spiral(benchmark::State& state) {
  for (auto _ : state) {
    double L = 60, A2 = 18000;
    benchmark::DoNotOptimize(L);
    benchmark::DoNotOptimize(A2);
    double x = spiral_x(L, A2), y = spiral_y(L, A2);
    benchmark::DoNotOptimize(x);
    benchmark::DoNotOptimize(y);
  }
}

BENCHMARK_CAPTURE(mainline_query, tangent_1100, 1100.0);
BENCHMARK_CAPTURE(mainline_query, arc_1250, 1250.0);
BENCHMARK_CAPTURE(mainline_query, entry_spiral_1170, 1170.0);
BENCHMARK_CAPTURE(mainline_query, incomplete_spiral_1560, 1560.0);

BENCHMARK_CAPTURE(interchange_query, tangent_50, 50.0);
BENCHMARK_CAPTURE(interchange_query, arc_250, 250.0);
BENCHMARK_CAPTURE(interchange_query, spiral_170, 170.0);
BENCHMARK_CAPTURE(interchange_query, last_spiral_600, 600.0);
BENCHMARK_CAPTURE(interchange_query, s_spiral_part_456, 456.0);

BENCHMARK(series_x_of_road_spiral);
BENCHMARK(spiral_xy_of_road_spiral);

}  // namespace
}  // namespace kelvarn::alignment
