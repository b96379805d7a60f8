// The girder layout of a bridge on its route: the route frame at every pier
// or abutment line, the end points, lengths and skew angles of every girder
// of every span, the pier lines of each deck with their crossings of the deck
// edge lines, and the grid of edge-girder cantilever measurements.
//
// compute_layout (girder_layout.h) fills one LayoutResult afresh; the outputs
// (tables, plan drawing) only read it.  The member names are the names the
// outputs use, and they are kept as they stand (they become the keys of the
// result's text form).
//
// Index layout (every index 0-based; entries the computation never writes are
// 0, and the arrays of the layout mode not in use stay 0 as well):
//   span arrays     [i]          span_count entries, [0] = span 1
//   girder tables   [i][j]       span_count rows of n + 2 columns for the left
//                                deck (nr + 2 for the right): [0..n-1] are
//                                girders 1..n, [n] and [n+1] the deck's two
//                                edge-girder edge lines (line 1, line 2).  A
//                                row of a span that does not belong to the
//                                deck stays 0.
//   pier lists      [k]          pier_count_l (pier_count_r) entries, [0] =
//                                the first distinct pier line of the deck
//   cantilever grid [i][m][k]    span_count x 4 x cantilever_seg_max; m = 0
//                                left edge line 1, 1 left edge line 2, 2 right
//                                edge line 1, 3 right edge line 2; [k] is the
//                                point at (k) segment lengths from the edge
//                                line's start, the last one its end point;
//                                entries beyond the line's point count stay 0.
// Coordinates are plane metres (x north, y east), bearings radians, angles
// for the tables degrees, stations continuous chainage.
#pragma once

#include <string>
#include <vector>

namespace kelvarn::layout {

using SpanArray = std::vector<double>;
using GirderTable = std::vector<std::vector<double>>;
using CantileverGrid = std::vector<std::vector<std::vector<double>>>;

// The start value of a station minimum and of a station maximum: a range
// that no pier line has widened reads [999999999, -999999999].
inline constexpr double kStationRangeStartMin = 999999999.0;
inline constexpr double kStationRangeStartMax = -999999999.0;

struct LayoutResult {
  std::string layout_mode;  // "JX": girders laid out per offset; else "PX", parallel to a reference chord
  double step_len = 0;      // sampling step of the curved offset lines, metres
  // The real girder counts n and nr of the two decks (without the edge lines).
  int girder_count_l = 0;
  int girder_count_r = 0;

  // Span frame: route point and bearing at the first and second pier line.
  SpanArray centre_x_start, centre_y_start, centre_bearing_start;
  SpanArray centre_x_end, centre_y_end, centre_bearing_end;
  // "JX": a point 100 m along each skewed pier line, the arm of the girder angles.
  SpanArray pier_dir_x_start, pier_dir_y_start, pier_dir_x_end, pier_dir_y_end;
  // "PX": the reference points of each deck on the two pier lines, and the
  // angles between the pier lines and the reference chord, degrees.
  SpanArray px_ref_start_x_l, px_ref_start_y_l, px_ref_end_x_l, px_ref_end_y_l;
  SpanArray px_ref_start_x_r, px_ref_start_y_r, px_ref_end_x_r, px_ref_end_y_r;
  SpanArray px_angle_start_l, px_angle_end_l, px_angle_start_r, px_angle_end_r;

  // Girder geometry: where each girder (or edge line) meets the two pier
  // lines, its length (less the span's deduction for real girders) and, in
  // "JX", its angles with the two pier lines in degrees.
  GirderTable girder_start_x_l, girder_start_y_l, girder_end_x_l, girder_end_y_l;
  GirderTable girder_start_x_r, girder_start_y_r, girder_end_x_r, girder_end_y_r;
  GirderTable girder_length_l, girder_length_r;
  GirderTable girder_angle_start_l, girder_angle_end_l;
  GirderTable girder_angle_start_r, girder_angle_end_r;

  // The distinct pier lines of each deck, in order of first appearance in
  // the span rows, with their route points and deck edge crossings; the foot
  // stations only for skewed pier lines.
  int pier_count_l = 0;
  int pier_count_r = 0;
  std::vector<double> pier_station_l, pier_centre_x_l, pier_centre_y_l;
  std::vector<double> edge_point_x_l1, edge_point_y_l1, edge_point_x_l2, edge_point_y_l2;
  std::vector<double> edge_foot_station_l1, edge_foot_station_l2;
  std::vector<double> pier_station_r, pier_centre_x_r, pier_centre_y_r;
  std::vector<double> edge_point_x_r1, edge_point_y_r1, edge_point_x_r2, edge_point_y_r2;
  std::vector<double> edge_foot_station_r1, edge_foot_station_r2;

  // Station ranges: the bridge, the pier lines of each deck (square pier
  // lines only) and the stretch along which each deck edge line is drawn.
  double station_min = 0, station_max = 0;
  double pier_station_min_l = 0, pier_station_max_l = 0;
  double pier_station_min_r = 0, pier_station_max_r = 0;
  double edge_station_min_l1 = 0, edge_station_max_l1 = 0;
  double edge_station_min_l2 = 0, edge_station_max_l2 = 0;
  double edge_station_min_r1 = 0, edge_station_max_r1 = 0;
  double edge_station_min_r2 = 0, edge_station_max_r2 = 0;

  // Cantilever grid: the points along each edge-girder edge line, where the
  // perpendicular there meets the deck edge line, and the overhang between.
  int cantilever_seg_max = 0;  // the largest point count over all spans and edge lines
  CantileverGrid cantilever_length;
  CantileverGrid cantilever_base_x, cantilever_base_y;
  CantileverGrid cantilever_edge_x, cantilever_edge_y;

  // Set once the whole layout has been computed.
  bool complete = false;
};

}  // namespace kelvarn::layout
