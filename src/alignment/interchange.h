// Interchange alignment from elements.
//
// A ramp is given as a start point, a start bearing (D.MMSS) and a chain of
// elements, each only by its signed radius at both ends and its length;
// exactly 9999 is an infinite radius.  Straights, arcs, spirals from or to
// the tangent and spirals between two radii of one sign are laid one after
// the other; an S-spiral between radii of opposite signs is first split at
// its inflection point, where the linearly changing curvature passes zero.
#pragma once

#include <vector>

#include "alignment/alignment_model.h"
#include "common/text_input.h"

namespace kelvarn::alignment {

inline constexpr double kInfinite = 9999.0;

// One element row as read (and after the S-spiral split).
struct ElementInput {
  double r_start = kInfinite;  // ht_input_r_start
  double r_end = kInfinite;    // ht_input_r_end
  double length = 0;           // ht_input_length
};

// One row of the element table.  Rows 1..n are the elements, row n + 1 the
// route's end (only its station, point and bearing are meaningful).
struct ElementRow {
  double el_r_start = kInfinite, el_r_end = kInfinite, el_length = 0;
  double el_station = 0, el_x = 0, el_y = 0, el_bearing = 0;  // at the start
  double el_turn = 0, el_dx = 0, el_dy = 0;                   // over the element
};

struct InterchangeTable {
  double ht_start_station = 0, ht_start_x = 0, ht_start_y = 0;
  double ht_start_bearing = 0;  // D.MMSS as read, degrees after the split, radians after the build
  std::vector<ElementInput> input;  // ht_input_*, ht_input_count = input.size()
  std::vector<ElementRow> rows;     // element j is rows[j - 1]; rows[n] is the end

  int el_count() const { return rows.empty() ? 0 : static_cast<int>(rows.size()) - 1; }
  ElementRow& el(int j) { return rows.at(static_cast<std::size_t>(j - 1)); }
  const ElementRow& el(int j) const { return rows.at(static_cast<std::size_t>(j - 1)); }
};

enum class ElementKind { straight, arc, spiral_from_tangent, spiral_to_tangent, spiral_between_radii };

ElementKind element_kind(double r_start, double r_end);

// Reads an element file: four free-format head numbers (start station, X, Y,
// bearing D.MMSS), then one line of three numbers per element up to the
// first blank line.  An InputError names the file, the line and what is wrong.
InterchangeTable ht_read_alignment(const TextFile& file);

// Splits every S-spiral of the input rows in two and fills the element radii
// and lengths.
void ht_split_elements(InterchangeTable& table);

// Accumulates stations, bearings and coordinates along the chain; turns
// ht_start_bearing from degrees into radians.
void ht_build_alignment(InterchangeTable& table);

// Reads nothing more: split, convert the start bearing with dms_to_deg, build.
void ht_prepare(InterchangeTable& table);

// The centre-line point and bearing (not reduced) at a continuous station.
RoutePoint ht_station_to_xy(const InterchangeTable& table, double station);

// The interchange ramp as a route.
class InterchangeRoute : public Route {
 public:
  explicit InterchangeRoute(InterchangeTable table) : table_(std::move(table)) {}
  RoutePoint at(double station) const override { return ht_station_to_xy(table_, station); }
  double start_station() const override { return table_.ht_start_station; }
  double end_station() const override;
  const InterchangeTable& table() const { return table_; }

 private:
  InterchangeTable table_;
};

}  // namespace kelvarn::alignment
