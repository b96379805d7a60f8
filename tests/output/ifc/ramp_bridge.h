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
  alignment::InterchangeTable table =
      alignment::ht_read_alignment(read_text_file(std::string(KELVARN_SOURCE_DIR) + "/examples/interchange.txt"));
  alignment::ht_prepare(table);
  return alignment::InterchangeRoute(std::move(table));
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
  model.alignment = alignment::landxml::describe_interchange(route.table(), "interchange");
  model.alignment.equations.push_back({300, 300, 310, 0});
  if (with_profile) model.profile = ramp_profile(route.end_station());
  model.timestamp = 1700000000;

  const auto deck = [&](const char* name, int n, const char* flag, const layout::GirderTable& sx,
                        const layout::GirderTable& sy, const layout::GirderTable& ex, const layout::GirderTable& ey,
                        const layout::GirderTable& len, const layout::GirderTable& a1, const layout::GirderTable& a2,
                        int piers, const std::vector<double>& ps, const std::vector<double>& px,
                        const std::vector<double>& py) {
    output::ifc::Deck d;
    d.name = name;
    for (int k = 0; k < piers; ++k) {
      const auto i = static_cast<std::size_t>(k);
      const double bearing = route.at(ps[i]).bearing + alignment::deg_to_rad(data.skew_angle);
      d.piers.push_back({ps[i], {px[i], py[i]}, bearing});
    }
    for (int s = 0; s < data.span_count; ++s) {
      const auto i = static_cast<std::size_t>(s);
      if (data.side_flag[i].find(flag) == std::string::npos) continue;
      for (int j = 0; j < n; ++j) {
        const auto k = static_cast<std::size_t>(j);
        output::ifc::Girder g;
        g.span = data.span_name[i];
        g.number = j + 1;
        g.start = {sx[i][k], sy[i][k]};
        g.end = {ex[i][k], ey[i][k]};
        g.length = len[i][k];
        g.angle_start = a1[i][k];
        g.angle_end = a2[i][k];
        if (j % 2 == 1) {
          g.bearing_top = 100.0 + 0.01 * s + 0.001 * j;
          g.depth = 1.6;
          g.slope = 0.02;
          g.slope_length = g.length * std::sqrt(1 + 0.02 * 0.02);
        }
        d.girders.push_back(g);
      }
    }
    if (!d.girders.empty()) model.decks.push_back(d);
  };
  deck("L", r.girder_count_l, "Z", r.girder_start_x_l, r.girder_start_y_l, r.girder_end_x_l, r.girder_end_y_l,
       r.girder_length_l, r.girder_angle_start_l, r.girder_angle_end_l, r.pier_count_l, r.pier_station_l,
       r.pier_centre_x_l, r.pier_centre_y_l);
  deck("R", r.girder_count_r, "Y", r.girder_start_x_r, r.girder_start_y_r, r.girder_end_x_r, r.girder_end_y_r,
       r.girder_length_r, r.girder_angle_start_r, r.girder_angle_end_r, r.pier_count_r, r.pier_station_r,
       r.pier_centre_x_r, r.pier_centre_y_r);
  if (!model.decks.empty() && model.decks[0].girders.size() > 1) {
    const output::ifc::Girder& g = model.decks[0].girders[1];
    model.bearings.push_back({model.decks[0].name, g.span, g.number, "start", g.start, *g.bearing_top,
                              {{"BearingTop", *g.bearing_top}, {"PadTop", *g.bearing_top - 0.05}}});
    model.bearings.push_back({model.decks[0].name, g.span, g.number, "end", g.end, *g.bearing_top + 0.1,
                              {{"BearingTop", *g.bearing_top + 0.1}}});
  }
  return model;
}

}  // namespace kelvarn::testing
