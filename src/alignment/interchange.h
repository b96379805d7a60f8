// Interchange alignment from elements (an element route).
//
// A ramp is given as a start point, a start bearing and a chain of elements,
// each only by its signed radius at both ends and its length.  Straights,
// arcs, spirals from or to the tangent and spirals between two radii of one
// sign are laid one after the other; an S-spiral between radii of opposite
// signs is first split at its inflection point, where the linearly changing
// curvature passes zero.
//
// The chain as given (ElementChainInput, from the element file or from any
// other source of elements) and the built elements (ElementRow) are separate
// types; the one way to a route is build_element_route, which lays the whole
// chain at once and hands out an immutable InterchangeRoute.
#pragma once

#include <vector>

#include "alignment/alignment_model.h"
#include "common/text_input.h"

namespace kelvarn::alignment {

// The number an element file writes for the infinite radius.
inline constexpr double kInfiniteRadiusInFile = 9999.0;

// One element as given: its radii at both ends (signed, positive turning
// right, or infinite), its length in metres and the 1-based row of the
// element file it comes from (0 when not from a file).
struct ElementSpec {
  Radius start = Radius::infinite();
  Radius end = Radius::infinite();
  double length = 0;
  int source_row = 0;
};

// A chain of elements as given: the start station (continuous chainage), the
// start point, the start bearing (radians, clockwise from north) and the
// elements in order.
struct ElementChainInput {
  double start_station = 0;
  Point start;
  double start_bearing = 0;
  std::vector<ElementSpec> elements;
};

enum class ElementKind { straight, arc, spiral_from_tangent, spiral_to_tangent, spiral_between_radii };

// element_kind: which of the five kinds an element of these end radii is.
ElementKind element_kind(Radius r_start, Radius r_end);

// One element of the built chain.  Rows 1..n are the elements, row n + 1 the
// route's end (only its station, point and bearing are meaningful, its radii
// are infinite).  Station and point at the element's start; the bearing
// there in [0, 2 pi).
struct ElementRow {
  Radius el_r_start = Radius::infinite(), el_r_end = Radius::infinite();
  double el_length = 0;
  int source_row = 0;  // of the element file, 0 when not from a file
  int part = 0;        // 1 or 2 for the halves of a split S-spiral, else 0
  double el_station = 0, el_x = 0, el_y = 0, el_bearing = 0;  // at the start
  double el_turn = 0, el_dx = 0, el_dy = 0;                   // over the element
};

// ht_read_alignment: reads an element file: four free-format head numbers
// (start station, X, Y, bearing D.MMSS), then one line of three numbers per
// element up to the first blank line; exactly 9999 is the infinite radius.
// An InputError names the file, the line and what is wrong.  When `warnings`
// is given, a start bearing that is very likely not meant as D.MMSS
// (dms_suspicion) is reported there.
ElementChainInput ht_read_alignment(const TextFile& file, Warnings* warnings = nullptr);

// ht_split_elements: the element rows of a chain, every S-spiral split in
// two at its inflection point (both halves keep its source row, as parts 1
// and 2); only radii, lengths, rows and parts are filled.
std::vector<ElementRow> ht_split_elements(const std::vector<ElementSpec>& elements);

// ht_build_alignment: the split rows laid from the chain's start: stations,
// bearings and coordinates accumulated along the chain, and the end row.
std::vector<ElementRow> ht_build_alignment(const ElementChainInput& chain, std::vector<ElementRow> rows);

class InterchangeRoute;

// build_element_route: the element route built whole from its chain
// (ht_split_elements, then ht_build_alignment).  A ComputeError names the
// element that cannot be built.
InterchangeRoute build_element_route(const ElementChainInput& chain);

// The interchange ramp as a route: built only by build_element_route,
// immutable.  Its bearings are not reduced (inside an element they may leave
// [0, 2 pi)); element_at names the source row and the part of a split
// S-spiral.
class InterchangeRoute final : public Route {
 public:
  RoutePoint at(double station) const override;
  double curvature(double station) const override;
  RouteElement element_at(double station) const override;
  double start_station() const override { return rows_.front().el_station; }
  double end_station() const override { return rows_.back().el_station; }

  int el_count() const { return static_cast<int>(rows_.size()) - 1; }
  const ElementRow& el(int j) const { return rows_.at(static_cast<std::size_t>(j - 1)); }  // 1-based
  const std::vector<ElementRow>& rows() const { return rows_; }  // the elements and the end row

 private:
  explicit InterchangeRoute(std::vector<ElementRow> rows) : rows_(std::move(rows)) {}
  friend InterchangeRoute build_element_route(const ElementChainInput& chain);

  std::vector<ElementRow> rows_;  // at least the end row
};

// ht_station_to_xy: the centre-line point and bearing (not reduced) of the
// ramp at a continuous station.
RoutePoint ht_station_to_xy(const InterchangeRoute& route, double station);

}  // namespace kelvarn::alignment
