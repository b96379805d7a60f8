// The girder layout of a large bridge: a curved main line with spirals, 200
// spans of 30 m on two decks, 10 girders per deck, skew 60 degrees, sampling
// step 0.1 m.  Reading the girder data and the whole computation stage.
#include <benchmark/benchmark.h>

#include <string>

#include "alignment/mainline.h"
#include "layout/girder_layout.h"
#include "stationing/broken_chain.h"
#include "stationing/girder_data.h"

namespace {

using namespace kelvarn;

// Six curves of R 1500 with 150 m spirals, turning alternately right and
// left, over some 8 km.
std::string route_text() {
  return "large bridge\n0\n"
         "P0\n0 0 0 0 0\n"
         "P1\n1200 300 1500 150 150\n"
         "P2\n2400 0 1500 150 150\n"
         "P3\n3600 300 1500 150 150\n"
         "P4\n4800 0 1500 150 150\n"
         "P5\n6000 300 1500 150 150\n"
         "P6\n7200 0 1500 150 150\n"
         "P7\n8400 300 0 0 0\n";
}

std::string girder_text() {
  std::string text = "60\n0.9 9x1.8\n-0.9 9x-1.8\n17.6 0.4 -0.4 -17.6\n18.1 0.2 -0.2 -18.1\n";
  for (int i = 0; i < 200; ++i) {
    const int start = 500 + 30 * i;
    text += std::to_string(i + 1) + " " + std::to_string(start) + " " + std::to_string(start + 30) +
            " 0.08 2\n";
  }
  return text;
}

void initialize_large_bridge(benchmark::State& state) {
  const alignment::MainlineRoute route =
      alignment::build_mainline_route(alignment::zx_read_alignment(decode_text("route.jdx", route_text())));
  const stationing::ChainTable chains = stationing::no_broken_chains(route.end_station());
  const TextFile girders = decode_text("bridge.txt", girder_text());
  for (auto _ : state) {
    const stationing::GirderData data = stationing::read_girder_data(girders, chains, "2");
    layout::LayoutResult result = layout::compute_layout(data, route, 0.1, {});
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(initialize_large_bridge)->Unit(benchmark::kMillisecond);

}  // namespace
