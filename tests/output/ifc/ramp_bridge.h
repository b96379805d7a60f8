// The demo's ramp bridge as the IFC writer's input: examples/interchange.txt
// built by the element engine, examples/interchange_girders.txt laid out on
// it, and a little more than the demo has, so that every part of the file is
// written: one broken chain (station 300 back, 310 ahead), the top of the
// start bearing and the depth of every second girder, two bearings, and on
// request a vertical profile of a grade, a parabolic sag and a grade.
#pragma once

#include <cmath>
#include <string>

#include "alignment/interchange.h"
#include "alignment/landxml_route.h"
#include "common/text_input.h"
#include "layout/girder_layout.h"
#include "output/ifc/ifc_writer.h"
#include "stationing/broken_chain.h"
#include "stationing/girder_data.h"

namespace kelvarn::testing {

inline alignment::InterchangeRoute ramp_route() {
  return alignment::build_element_route(
      alignment::ht_read_alignment(read_text_file(std::string(KELVARN_SOURCE_DIR) + "/examples/interchange.txt")));
}

// The profile of the fixture: +2 % to 200, a sag to +3.5 % up to 400, then +3.5 %.
inline std::vector<output::ifc::VerticalSegment> ramp_profile(double end_station) {
  using K = output::ifc::VerticalSegment::Kind;
  return {{K::constant_gradient, 0, 200, 10, 0.02, 0.02},
          {K::parabolic_arc, 200, 200, 14, 0.02, 0.035},
          {K::constant_gradient, 400, end_station - 400, 19.5, 0.035, 0.035}};
}

inline output::ifc::BridgeModel ramp_bridge(bool with_profile = false) {
  const alignment::InterchangeRoute route = ramp_route();
  const stationing::ChainTable chains = stationing::no_broken_chains(route.end_station());
  const stationing::GirderData data = stationing::read_girder_data(
      read_text_file(std::string(KELVARN_SOURCE_DIR) + "/examples/interchange_girders.txt"), chains, "2");
  const layout::LayoutResult r = layout::compute_layout(data, route, 0.1, {});

  output::ifc::BridgeModel model;
  model.project_name = "interchange";
  model.bridge_name = "ramp bridge";
  model.source_key = "interchange_girders.txt";
  model.alignment = alignment::landxml::describe_interchange(route, "interchange");
  model.alignment.equations.push_back({300, 300, 310, 0});
  if (with_profile) model.profile = ramp_profile(route.end_station());
  model.timestamp = 1700000000;

  for (const Deck which : kDecks) {
    output::ifc::Deck d;
    d.name = which == Deck::left ? "L" : "R";
    for (const layout::PierLineLayout& p : r.deck(which).pier_lines) {
      const double bearing = route.at(p.station).bearing + alignment::deg_to_rad(data.skew_angle);
      d.piers.push_back({p.station, p.centre, bearing});
    }
    for (std::size_t i = 0; i < r.spans.size(); ++i) {
      const std::optional<layout::DeckSpanLayout>& span = r.spans[i].deck(which);
      if (!span) continue;
      for (std::size_t j = 0; j < span->girders.size(); ++j) {
        const layout::GirderLayout& l = span->girders[j];
        output::ifc::Girder g;
        g.span = data.spans[i].name;
        g.number = static_cast<int>(j) + 1;
        g.start = l.start;
        g.end = l.end;
        g.length = l.length;
        g.angle_start = l.angle_start;
        g.angle_end = l.angle_end;
        if (j % 2 == 1) {
          g.bearing_top = 100.0 + 0.01 * static_cast<double>(i) + 0.001 * static_cast<double>(j);
          g.depth = 1.6;
          g.slope = 0.02;
          g.slope_length = g.length * std::sqrt(1 + 0.02 * 0.02);
        }
        d.girders.push_back(g);
      }
    }
    if (!d.girders.empty()) model.decks.push_back(d);
  }
  if (!model.decks.empty() && model.decks[0].girders.size() > 1) {
    const output::ifc::Girder& g = model.decks[0].girders[1];
    model.bearings.push_back({model.decks[0].name, g.span, g.number, "start", g.start, *g.bearing_top,
                              {{"BearingTop", *g.bearing_top}, {"PadTop", *g.bearing_top - 0.05}}, ""});
    model.bearings.push_back({model.decks[0].name, g.span, g.number, "end", g.end, *g.bearing_top + 0.1,
                              {{"BearingTop", *g.bearing_top + 0.1}}, ""});
  }
  return model;
}

}  // namespace kelvarn::testing
