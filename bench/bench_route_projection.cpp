// Projecting many points onto a long winding main line: the locate question
// for a survey file.  The main line is generated here: 10.5 km through 21
// PIs 500 m apart, turning 30 degrees left and right in turn on R 600 with
// 100 m spirals (20 curves), at survey coordinates of 3e6 m.  The points lie
// at random stations within 30 m either side.  Aim: 100 000 points in under
// a second on 2 cores.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "alignment/mainline.h"
#include "alignment/route_projection.h"
#include "common/text_input.h"

namespace kelvarn::alignment {
namespace {

const MainlineRoute& winding_mainline() {
  static const MainlineRoute route = [] {
    std::ostringstream pis;
    pis.precision(15);
    pis << "Winding main line\n0.000\n";
    double x = 3e6, y = 3e6, bearing = 0.3;
    for (int k = 0; k <= 21; ++k) {
      pis << "JD" << k << "\n" << x << " " << y << " ";
      if (k == 0 || k == 21)
        pis << "0 0 0\n";
      else
        pis << "600 100 100\n";
      if (k > 0) bearing += (k % 2 == 1 ? 1 : -1) * deg_to_rad(30);
      x += 500 * std::cos(bearing);
      y += 500 * std::sin(bearing);
    }
    return build_mainline_route(zx_read_alignment(decode_text("winding.jdx", pis.str())));
  }();
  return route;
}

const std::vector<Point>& survey_points() {
  static const std::vector<Point> points = [] {
    const MainlineRoute& route = winding_mainline();
    std::mt19937_64 random(20240615);
    std::uniform_real_distribution<double> station(route.start_station(), route.end_station());
    std::uniform_real_distribution<double> offset(-30, 30);
    std::vector<Point> result(100000);
    for (Point& p : result) {
      const RoutePoint c = route.at(station(random));
      const double d = offset(random);
      p = {c.x + d * std::sin(c.bearing), c.y - d * std::cos(c.bearing)};
    }
    return result;
  }();
  return points;
}

void projector_build(benchmark::State& state) {
  const MainlineRoute& route = winding_mainline();
  for (auto _ : state) {
    RouteProjector projector(route);
    benchmark::DoNotOptimize(projector);
  }
}

// All 100 000 points per iteration, on `threads` threads sharing one
// projector.
void project_points(benchmark::State& state) {
  const MainlineRoute& route = winding_mainline();
  const std::vector<Point>& points = survey_points();
  const RouteProjector projector(route);
  const auto threads = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    std::vector<double> stations(points.size());
    const auto work = [&](std::size_t part) {
      for (std::size_t i = part; i < points.size(); i += threads) stations[i] = projector.project(points[i]).station;
    };
    std::vector<std::thread> pool;
    for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(work, t);
    work(0);
    for (std::thread& t : pool) t.join();
    benchmark::DoNotOptimize(stations.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * points.size()));
}

BENCHMARK(projector_build)->Unit(benchmark::kMillisecond);
BENCHMARK(project_points)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kelvarn::alignment
