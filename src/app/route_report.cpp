/*
 * Turns a built route into tab-separated text, and builds the route itself from an alignment file
 * already read. Both table functions write a header row from a fixed list of names and then one
 * Row per entry. Only position ties a cell to its column, so the cells must be appended in the
 * order of that list. Angles arrive in radians and become degrees as their cell is written.
 */
#include "app/route_report.h"

#include "common/number_text.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "common/angles.h"
#include "common/failure.h"
#include "common/text_input.h"

namespace kelvarn::app {

using alignment::ElementKind;
using alignment::InterchangeRoute;
using alignment::MainlineRoute;
using alignment::rad_to_deg;

double mainline_bearing_degrees(double bearing) {
  const double degrees = rad_to_deg(bearing);
  // One subtraction is enough for the range this takes: 360 becomes 0 and 90 stays 90, but 725
  // would still come out as 365.
  return degrees >= 360.0 ? degrees - 360.0 : degrees;
}

// The text has no line end, unlike Row::line().
std::string station_line(const StationAnswer& answer) {
  return shortest_text(answer.station) + ' ' + shortest_text(answer.x) + ' ' + shortest_text(answer.y) + ' ' +
         shortest_text(answer.bearing_deg);
}

namespace {

// One tab-separated row; an empty field is written as nothing.
class Row {
 public:
  // A tab inside a field would open an extra column and shift the rest of the row, so it becomes a
  // blank.
  Row& text(std::string field) {
    std::replace(field.begin(), field.end(), '\t', ' ');
    fields_.push_back(std::move(field));
    return *this;
  }
  Row& number(double value) { return text(shortest_text(value)); }
  // A radius as the element file writes it: the infinite radius as 9999.
  Row& radius(alignment::Radius r) {
    return number(r.is_infinite() ? alignment::kInfiniteRadiusInFile : r.value());
  }
  // The empty cell still holds its column: "a", empty, "b" gives a, two tabs, b.
  Row& empty() { return text(""); }

  std::string line() const {
    std::string out;
    for (std::size_t k = 0; k < fields_.size(); ++k) {
      // The tab goes before each cell but the first, so 8 cells give 7 tabs, and an empty last
      // cell still leaves its tab.
      if (k > 0) out += '\t';
      out += fields_[k];
    }
    return out + '\n';
  }

 private:
  std::vector<std::string> fields_;
};

// 24 names in the order pi_row appends its cells; a change to one needs the same change to the
// other.
constexpr const char* kMainlineFields[] = {
    "pi_name_line",        "pi_x",           "pi_y",           "pi_deflection",
    "tangent_in",          "tangent_out",    "curve_length",   "arc_length",
    "pi_station",          "curve_start_station", "curve_start_x", "curve_start_y",
    "arc_start_station",   "arc_start_x",    "arc_start_y",    "curve_mid_station",
    "curve_mid_x",         "curve_mid_y",    "arc_end_station", "arc_end_x",
    "arc_end_y",           "curve_end_station", "curve_end_x", "curve_end_y"};

// The first four columns are filled by interchange_table_text, the last four by element_start.
constexpr const char* kInterchangeFields[] = {"kind", "el_r_start", "el_r_end", "el_length",
                                              "el_station", "el_x", "el_y", "el_bearing"};

// The array is taken by reference so that its length N is deduced; a list can grow without a count
// to update.
template <std::size_t N>
std::string header(const char* const (&names)[N]) {
  Row row;
  for (const char* name : names) row.text(name);
  return row.line();
}

// A key point of the curve: its station (absent at the route's two ends,
// which carry no curve) and its coordinates.
void key_point(Row& row, bool has_curve, double station, double x, double y) {
  if (has_curve) {
    row.number(station);
  } else {
    // Three cells are written with or without a curve, or the later key points would slide to the
    // left.
    row.empty();
  }
  row.number(x).number(y);
}

std::string pi_row(const alignment::PiRow& pi, bool has_curve) {
  Row row;
  row.text(pi.as_read.pi_name_line).number(pi.as_read.pi_x).number(pi.as_read.pi_y);
  row.number(rad_to_deg(pi.pi_deflection));
  row.number(pi.tangent_in).number(pi.tangent_out).number(pi.curve_length).number(pi.arc_length);
  row.number(pi.pi_station);
  key_point(row, has_curve, pi.curve_start_station, pi.curve_start_x, pi.curve_start_y);
  key_point(row, has_curve, pi.arc_start_station, pi.arc_start_x, pi.arc_start_y);
  key_point(row, has_curve, pi.curve_mid_station, pi.curve_mid_x, pi.curve_mid_y);
  key_point(row, has_curve, pi.arc_end_station, pi.arc_end_x, pi.arc_end_y);
  key_point(row, has_curve, pi.curve_end_station, pi.curve_end_x, pi.curve_end_y);
  return row.line();
}

// Station, point and bearing at the start of an element (or at the end).
void element_start(Row& row, const alignment::ElementRow& el) {
  row.number(el.el_station).number(el.el_x).number(el.el_y).number(rad_to_deg(el.el_bearing));
}

}  // namespace

std::string mainline_table_text(const MainlineRoute& table) {
  std::string out = header(kMainlineFields);
  const int n = table.pi_count();
  // PIs are numbered from 1: with n = 5, PIs 2 to 4 have a curve and 1 and 5 do not.
  for (int i = 1; i <= n; ++i) out += pi_row(table.pi(i), i > 1 && i < n);
  return out;
}

const char* element_kind_name(ElementKind kind) {
  switch (kind) {
    case ElementKind::straight: return "straight";
    case ElementKind::arc: return "arc";
    case ElementKind::spiral_from_tangent: return "spiral_from_tangent";
    case ElementKind::spiral_to_tangent: return "spiral_to_tangent";
    case ElementKind::spiral_between_radii: return "spiral_between_radii";
  }
  return "unknown";
}

std::string interchange_table_text(const InterchangeRoute& table) {
  std::string out = header(kInterchangeFields);
  const int n = table.el_count();
  for (int j = 1; j <= n; ++j) {
    const alignment::ElementRow& el = table.el(j);
    Row row;
    // The kind is worked out from the two end radii of the row.
    row.text(element_kind_name(alignment::element_kind(el.el_r_start, el.el_r_end)));
    row.radius(el.el_r_start).radius(el.el_r_end).number(el.el_length);
    element_start(row, el);
    out += row.line();
  }
  // The end row fills the same 8 columns: "end", three empty cells, then the four of
  // element_start. Its values come from the last entry of rows(), which must therefore not be
  // empty.
  Row row;
  row.text("end").empty().empty().empty();
  element_start(row, table.rows().back());
  out += row.line();
  return out;
}

std::unique_ptr<const alignment::Route> build_route(Engine engine, const TextFile& file, Warnings* warnings) {
  // Without this test a LandXML engine would reach the interchange reader below, which takes
  // whatever is not the main line.
  if (engine == Engine::landxml) throw Failure("a LandXML file is read by read_route_source, not as a text file");
  if (engine == Engine::mainline) {
    return std::make_unique<const MainlineRoute>(alignment::build_mainline_route(alignment::zx_read_alignment(file)));
  }
  // Only this reader is given `warnings`; a main-line file adds nothing to it.
  return std::make_unique<const InterchangeRoute>(
      alignment::build_element_route(alignment::ht_read_alignment(file, warnings)));
}

}  // namespace kelvarn::app
