// Fuzz target: the girder data file, read against the example broken
// chains, and the whole layout computed on the example main line at the
// default sampling step.
#include <cstdint>
#include <memory>

#include "alignment/mainline.h"
#include "fuzz_support.h"
#include "layout/girder_layout.h"
#include "stationing/girder_data.h"

namespace {

// The example route and its chains, built once per process.
struct ExampleRoute {
  std::unique_ptr<kelvarn::alignment::MainlineRoute> route;
  kelvarn::stationing::ChainTable chains;
};

const ExampleRoute& example_route() {
  static const ExampleRoute example = [] {
    using namespace kelvarn;
    ExampleRoute built;
    built.route = std::make_unique<alignment::MainlineRoute>(
        alignment::build_mainline_route(alignment::zx_read_alignment(fuzz::example_file("mainline.jdx"))));
    built.chains = stationing::read_broken_chains(fuzz::example_file("mainline.dl"), built.route->end_station());
    return built;
  }();
  return example;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvarn;
  const ExampleRoute& example = example_route();
  stationing::GirderData girders;
  if (!fuzz::typed([&] {
        girders = stationing::read_girder_data(fuzz::as_file(data, size, "girders.txt"), example.chains, "2");
      }))
    return 0;
  fuzz::typed([&] {
    const layout::LayoutResult result = layout::compute_layout(girders, *example.route, 0.1, {});
    if (!result.complete) fuzz::finding("a layout handed out incomplete");
    if (result.girders_of(Deck::left) != girders.deck(Deck::left).girder_count() ||
        result.girders_of(Deck::right) != girders.deck(Deck::right).girder_count())
      fuzz::finding("a layout with the wrong girder counts");
  });
  return 0;
}
