// The workbooks of the 200-span viaduct (bench/make_viaduct.py) at step
// 0.5, each on its own: the table filled into the cell model ("fill"), and
// the model written into the bytes of the workbook ("bytes"), for the
// setting-out table (some 6000 rows), the girder lengths and the
// cantilevers.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "alignment/mainline.h"
#include "layout/girder_layout.h"
#include "layout/setting_out.h"
#include "output/spreadsheet/cantilever_table.h"
#include "output/spreadsheet/girder_length_table.h"
#include "output/spreadsheet/setting_out_table.h"
#include "stationing/broken_chain.h"
#include "stationing/girder_data.h"

namespace {

using namespace kelvarn;

// The inputs of bench/make_viaduct.py: the main line at survey coordinates.
std::string route_text() {
  // The points lie 1200 m apart in the first coordinate while the second alternates by 300 m: k =
  // 3 gives 3303600.000 500300.000 and k = 4 gives 3304800.000 500000.000. The sums are integers,
  // so std::to_string writes no decimals and the text adds .000 itself.
  std::string text = "viaduct\n0\nP0\n3300000.000 500000.000 0 0 0\n";
  for (int k = 1; k <= 6; ++k) {
    text += 'P';
    text += std::to_string(k);
    text += '\n';
    text += std::to_string(3300000 + 1200 * k);
    text += ".000 ";
    text += std::to_string(500000 + (k % 2 ? 300 : 0));
    text += ".000 1500 150 150\n";
  }
  return text + "P7\n3308400.000 500300.000 0 0 0\n";
}

std::string girder_text() {
  std::string text = "60\n0.9 9x1.8\n-0.9 9x-1.8\n17.6 0.4 -0.4 -17.6\n18.1 0.2 -0.2 -18.1\n";
  for (int i = 0; i < 200; ++i) {
    // Each span starts where the one before it ends: i = 0 runs from 500 to 530, and i = 199 from
    // 6470 to 6500.
    const int start = 500 + 30 * i;
    text += std::to_string(i + 1) + " " + std::to_string(start) + " " + std::to_string(start + 30) + " 0.08 2\n";
  }
  return text;
}

// The route is held by pointer, so the struct can start empty and be filled step by step.
struct Viaduct {
  std::unique_ptr<stationing::StationedRoute> route;
  stationing::GirderData girders;
  layout::LayoutResult layout;
  std::vector<layout::SettingOutLine> setting_out;
};

// Built on the first call and shared by every later one, so the benchmarks work on the same
// inputs. The steps depend on each other: route, chains, girders, layout, then setting-out lines.
const Viaduct& viaduct() {
  static const Viaduct v = [] {
    Viaduct v;
    auto route = std::make_unique<alignment::MainlineRoute>(
        alignment::build_mainline_route(alignment::zx_read_alignment(decode_text("viaduct.jdx", route_text()))));
    // The end station has to be read here, because the next statement moves the route away and
    // leaves the local pointer null.
    stationing::ChainTable chains = stationing::no_broken_chains(route->end_station());
    v.route = std::make_unique<stationing::StationedRoute>(std::move(route), std::move(chains));
    v.girders =
        stationing::read_girder_data(decode_text("viaduct_girders.txt", girder_text()), v.route->chains(), "2");
    v.layout = layout::compute_layout(v.girders, v.route->route(), 0.5, {});
    v.setting_out = layout::setting_out_lines(v.girders, v.layout, *v.route);
    return v;
  }();
  return v;
}

// The case numbers follow the order of kNames; a new table needs an entry in both and a wider
// DenseRange, whose upper bound is inclusive. Without a case of its own, a number falls through to
// the cantilevers.
output::Workbook workbook(int which) {
  const Viaduct& v = viaduct();
  switch (which) {
    case 0: return output::setting_out_workbook(v.setting_out, v.girders.layout_mode, "setting-out.xlsx", "viaduct");
    case 1: return output::girder_length_workbook(v.girders, v.layout, "girder-lengths.xlsx", "viaduct");
    default: return output::cantilever_workbook(v.girders, v.layout, "cantilevers.xlsx", "viaduct");
  }
}

const char* const kNames[] = {"setting_out", "girder_lengths", "cantilevers"};

void fill(benchmark::State& state) {
  const int which = int(state.range(0));
  state.SetLabel(kNames[which]);
  for (auto _ : state) {
    output::Workbook w = workbook(which);
    benchmark::DoNotOptimize(w);
  }
}
BENCHMARK(fill)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void bytes(benchmark::State& state) {
  const int which = int(state.range(0));
  state.SetLabel(kNames[which]);
  // Filled before the loop, so the timing covers only the writing of the bytes.
  const output::Workbook w = workbook(which);
  std::size_t size = 0;
  // The size from the last iteration is reported as a counter beside the time.
  for (auto _ : state) size = w.bytes(kNames[which]).size();
  state.counters["bytes"] = double(size);
}
BENCHMARK(bytes)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Both, as the run makes the setting-out workbook on a thread of its own.
void fill_and_bytes(benchmark::State& state) {
  const int which = int(state.range(0));
  state.SetLabel(kNames[which]);
  for (auto _ : state) benchmark::DoNotOptimize(workbook(which).bytes(kNames[which]));
}
BENCHMARK(fill_and_bytes)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
