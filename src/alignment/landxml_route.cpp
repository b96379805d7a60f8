// Built routes as LandXML elements, and station equations as chains.
#include "alignment/landxml_route.h"

#include <cmath>

#include "common/failure.h"

namespace kelvarn::alignment::landxml {
namespace {

// The infinite case is tested first, so value() is read only for a finite radius; the sign passes
// through unchanged.
ImportedRadius from_engine(Radius r) {
  return r.is_infinite() ? ImportedRadius::infinite() : ImportedRadius::of(r.value());
}

// Where the tangent at the start (forward) meets the tangent at the end
// (backward): the PI of a spiral.
Point tangent_intersection(const RoutePoint& a, const RoutePoint& b) {
  const double ca = std::cos(a.bearing), sa = std::sin(a.bearing);
  const double cb = std::cos(b.bearing), sb = std::sin(b.bearing);
  // This is the sine of the angle from bearing a to bearing b, zero when the two tangents are
  // parallel or opposite and have no single meeting point.
  const double cross = ca * sb - sa * cb;
  // The signed distance from a along its own tangent. With a at (0, 0) bearing 0 and b at (10, 1)
  // bearing pi/2, cross is 1 and t is 10, which puts the PI at (10, 0).
  const double t = divide((b.x - a.x) * sb - (b.y - a.y) * cb, cross, "PI of a spiral (parallel end tangents)");
  return {a.x + t * ca, a.y + t * sa};
}

// The centre of an arc of signed radius r that starts at a (right of the
// direction for a right-hand arc).
Point arc_centre(const RoutePoint& a, double r) {
  // Bearings run from x (north) towards y (east), so adding a quarter turn points right. At
  // bearing 0 a radius of 100 puts the centre at y + 100, and -100 puts it at y - 100.
  const double side = a.bearing + (r > 0 ? kPi / 2 : -kPi / 2);
  return {a.x + std::abs(r) * std::cos(side), a.y + std::abs(r) * std::sin(side)};
}

// The kind follows from the two radii alone: infinite to infinite is a line, 500 to 500 a curve,
// infinite to 500 or 300 to 500 a spiral. The centre is filled only for a curve and the PI only
// for a spiral, which is what add_element demands of each.
OutputElement element(const RoutePoint& a, const RoutePoint& b, double sta_start, double length,
                      ImportedRadius r1, ImportedRadius r2) {
  OutputElement e;
  e.start = {a.x, a.y};
  e.end = {b.x, b.y};
  e.bearing_start = a.bearing;
  e.bearing_end = b.bearing;
  e.radius_start = r1;
  e.radius_end = r2;
  e.length = length;
  e.sta_start = sta_start;
  if (r1.is_infinite() && r2.is_infinite()) {
    e.kind = ElementType::line;
  } else if (r1 == r2) {
    e.kind = ElementType::curve;
    e.center = arc_centre(a, r1.value());
  } else {
    e.kind = ElementType::spiral;
    e.pi = tangent_intersection(a, b);
  }
  return e;
}

}  // namespace

OutputAlignment describe_interchange(const InterchangeRoute& built, const std::string& name, LinearUnit unit) {
  OutputAlignment out;
  out.name = name;
  out.unit = unit;
  out.start_station = built.start_station();
  for (int j = 1; j <= built.el_count(); ++j) {
    const ElementRow& r = built.el(j);
    // An element ends where the next row starts, so the last pass reads row el_count() + 1: the
    // table must carry a closing row.
    const ElementRow& next = built.el(j + 1);
    // Written as a negation so that a NaN length is skipped as well as zero.
    if (!(r.el_length > 0)) continue;
    out.elements.push_back(element({r.el_x, r.el_y, r.el_bearing}, {next.el_x, next.el_y, next.el_bearing},
                                   r.el_station, r.el_length, from_engine(r.el_r_start), from_engine(r.el_r_end)));
  }
  return out;
}

OutputAlignment describe_mainline(const MainlineRoute& built, const std::string& name, LinearUnit unit) {
  OutputAlignment out;
  out.name = name;
  out.unit = unit;
  const MainlineRoute& route = built;
  out.start_station = route.start_station();
  // Shared with the lambda below: each piece starts where the one before it ended, so the calls
  // must come in order of station.
  double station = out.start_station;
  // One piece from the running station to `to`, radii r1 to r2 (signed).
  const auto piece = [&](double to, ImportedRadius r1, ImportedRadius r2) {
    // A curve without an entry spiral has its arc start at its curve start: the length is 0, no
    // element is written and the arc follows directly.
    const double length = to - station;
    if (length > 0)
      out.elements.push_back(element(route.at(station), route.at(to), station, length, r1, r2));
    station = std::max(station, to);
  };
  const ImportedRadius straight = ImportedRadius::infinite();
  // The first and last PI are plain end points without a curve. A route of two PIs skips the loop
  // and becomes the single line written after it.
  for (int i = 2; i < built.pi_count(); ++i) {
    const PiRow& p = built.pi(i);
    // The side comes from turn_right and the size from the radius as read; curve_radius would not
    // do, since set_formula_values negates it at a switchback.
    const double sign = p.turn_right ? 1 : -1;
    const ImportedRadius arc = ImportedRadius::of(sign * std::abs(p.as_read.pi_radius));
    const auto end_radius = [&](Radius rs) {
      return rs.is_infinite() ? straight : ImportedRadius::of(sign * std::abs(rs.value()));
    };
    // With the running station at 0, a curve from 100 to 300 and its arc from 150 to 250, these
    // four calls give a line of 100, a spiral of 50, an arc of 100 and a spiral of 50.
    piece(p.curve_start_station, straight, straight);
    piece(p.arc_start_station, end_radius(p.as_read.pi_radius_in), arc);
    piece(p.arc_end_station, arc, arc);
    piece(p.curve_end_station, arc, end_radius(p.as_read.pi_radius_out));
  }
  piece(route.end_station(), straight, straight);
  return out;
}

OutputAlignment describe_imported(const ImportedAlignment& alignment) {
  const ElementChainInput chain = to_element_chain(alignment);
  const std::unique_ptr<InterchangeRoute> route = lay_element_route(chain);
  OutputAlignment out;
  out.name = alignment.name;
  out.unit = alignment.unit;
  out.start_station = alignment.start_station;
  double station = alignment.start_station;
  for (const ImportedElement& e : alignment.elements) {
    // Internal stations: the lengths are summed from the start station, and the equations play no
    // part in the query.
    const double to = station + e.length;
    const RoutePoint a = route->at(station), b = route->at(to);
    out.elements.push_back(element(a, b, station, e.length, e.radius_start, e.radius_end));
    station = to;
  }
  out.equations = alignment.equations;
  out.profile = alignment.profile;
  return out;
}

std::vector<StationEquation> equations_from_chains(const stationing::ChainTable& chains) {
  std::vector<StationEquation> equations;
  double jumps = 0;
  for (int i = 1; i <= chains.chain_count; ++i) {
    const double back = chains.chain_back[static_cast<std::size_t>(i)];
    const double ahead = chains.chain_ahead[static_cast<std::size_t>(i)];
    // The back value still carries the jumps of the earlier equations, but not its own, so the sum
    // is updated only afterwards. Back 1000, ahead 1100 gives internal 1000; a following back
    // 2100, ahead 2050 gives 2100 - 100 = 2000.
    equations.push_back({back - jumps, back, ahead, 0});
    jumps += ahead - back;
  }
  return equations;
}

stationing::ChainTable chain_table(const ImportedAlignment& alignment) {
  stationing::ChainTable table = stationing::no_broken_chains(alignment.end_station());
  // Checked before the copy, which would otherwise index past the table's capacity.
  if (alignment.equations.size() > static_cast<std::size_t>(stationing::kChainCapacity))
    throw ComputeError(std::to_string(alignment.equations.size()) + " station equations: the chain table holds " +
                       std::to_string(stationing::kChainCapacity));
  table.chain_count = static_cast<int>(alignment.equations.size());
  for (std::size_t i = 0; i < alignment.equations.size(); ++i) {
    table.chain_back[i + 1] = alignment.equations[i].sta_back;
    table.chain_ahead[i + 1] = alignment.equations[i].sta_ahead;
  }
  // The closing row sits just after the last equation, or at row 1 when there are none.
  const auto end = static_cast<std::size_t>(table.chain_count + 1);
  table.chain_back[end] = table.chain_ahead[end] = alignment.end_station();
  return table;
}

}  // namespace kelvarn::alignment::landxml
