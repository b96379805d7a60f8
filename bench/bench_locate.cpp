// kelvarn locate's work for a survey file: 100 000 point lines read, each
// located on a 10.5 km main line with 20 curves (R 600, 100 m spirals,
// turning 30 degrees left and right in turn, at 3e6 m survey coordinates)
// and given its station text and element, on the machine's threads as the
// command runs it.  Aim: under a second on 2 cores
// (taskset -c 0,1 build/bench/bench_locate).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <sstream>
#include <thread>

#include "alignment/mainline.h"
#include "common/text_input.h"
#include "layout/point_location.h"

namespace kelvarn::layout {
namespace {

const stationing::StationedRoute& winding_mainline() {
  static const stationing::StationedRoute route = [] {
    std::ostringstream pis;
    pis.precision(15);
    pis << "Winding main line\n0.000\n";
    double x = 3e6, y = 3e6, bearing = 0.3;
    for (int k = 0; k <= 21; ++k) {
      pis << "JD" << k << "\n" << x << " " << y << " " << (k == 0 || k == 21 ? "0 0 0\n" : "600 100 100\n");
      if (k > 0) bearing += (k % 2 == 1 ? 1 : -1) * alignment::deg_to_rad(30);
      x += 500 * std::cos(bearing);
      y += 500 * std::sin(bearing);
    }
    auto built = std::make_unique<const alignment::MainlineRoute>(
        alignment::build_mainline_route(alignment::zx_read_alignment(decode_text("winding.jdx", pis.str()))));
    const double end = built->end_station();
    return stationing::StationedRoute(std::move(built), stationing::no_broken_chains(end));
  }();
  return route;
}

const std::vector<std::string>& survey_lines() {
  static const std::vector<std::string> lines = [] {
    const alignment::Route& route = winding_mainline().route();
    std::mt19937_64 random(20240615);
    std::uniform_real_distribution<double> station(route.start_station(), route.end_station()), offset(-30, 30);
    std::vector<std::string> result;
    char text[96];
    for (int k = 0; k < 100000; ++k) {
      const alignment::RoutePoint c = route.at(station(random));
      const double d = offset(random);
      std::snprintf(text, sizeof text, "P%d %.4f %.4f", k, c.x + d * std::sin(c.bearing), c.y - d * std::cos(c.bearing));
      result.emplace_back(text);
    }
    return result;
  }();
  return lines;
}

void locate_survey_file(benchmark::State& state) {
  const stationing::StationedRoute& route = winding_mainline();
  const std::vector<std::string>& lines = survey_lines();
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  for (auto _ : state) {
    const PointLines points = read_point_lines(lines);
    Warnings warnings;
    benchmark::DoNotOptimize(locate_points(route, points.points, "survey", warnings, threads));
  }
  state.counters["threads"] = threads;
}
BENCHMARK(locate_survey_file)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvarn::layout
