// The setting-out of the pier and abutment lines: for every pier line of
// every deck, in station order, the points a surveyor sets out on it, each
// with its plane coordinates and its true station and offset.
//
// The points of a line: where it meets the design line (中线), each real
// girder's axis (its end point in the layout), the deck's two edge-girder
// edge lines and its two deck edge lines (their crossings in the layout).
// The true station and offset of a point is its foot on the route, found by
// the route's RouteProjector as `kelvarn locate` finds it.  They differ from
// the girder file's nominal offsets on curved, skewed bridges: in "JX" a
// girder end is placed at its offset from the route's tangent at the pier
// station, not from the curved route.
//
// Names: a line is named by the two spans it separates, "P3/P4"; the deck's
// first line "起点/" and its first span's name, the last its last span's name
// and "/终点".  Point codes are short ASCII texts for total stations: the
// line's name (BEG and END for 起点 and 终点; "PL" and its place in the
// deck's order when a span's name is not ASCII), "-", and CL, L1.. (left deck girders; R1.. right deck), LE1,
// LE2 (edge-girder edge lines 1, 2; RE1, RE2 right deck), LD1, LD2 (deck
// edge lines; RD1, RD2); the right deck's design-line point is RCL so that
// no code repeats.
//
// Where a line ends one span and begins the next, the girder points are the
// ones of the span it begins (in "JX" both spans' ends coincide there).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "alignment/cross_section.h"
#include "alignment/vertical_profile.h"
#include "common/deck.h"
#include "layout/layout_model.h"
#include "layout/span_pool.h"
#include "stationing/broken_chain.h"
#include "stationing/girder_data.h"

namespace kelvarn::layout {

struct SettingOutPoint {
  std::string name;  // 中线, L1, 左幅左边梁边线, 左幅左边缘, ...
  std::string code;  // P3/P4-CL, P3/P4-L1, P3/P4-LE1, ...
  Point p;
  double station = 0;  // continuous chainage of the point's foot on the route
  std::string station_text;
  double offset = 0;  // signed, left positive
  // The road-surface elevation at the point (the profile's design elevation
  // at its station and the crossfall's rise at its offset); empty without
  // an elevation data file.
  std::optional<double> elevation;
};

struct SettingOutLine {
  Deck deck = Deck::left;
  std::string name;  // P3/P4, 起点/1, 5/终点
  double station = 0;  // the line's continuous chainage
  std::string station_text;
  double skew_angle = 0;  // degrees between the line and the route, as the girder file gives it
  double azimuth = 0;     // of the line pointing left (toward positive offsets), radians in [0, 2 pi)
  std::vector<SettingOutPoint> points;
};

// The lines of a complete layout, left deck first, each deck's in station
// order.  `jobs` threads set out the lines side by side (layout/span_pool.h:
// the same lines, and the same failure, whatever their number).
std::vector<SettingOutLine> setting_out_lines(const stationing::GirderData& data, const LayoutResult& result,
                                              const stationing::StationedRoute& route, unsigned jobs = 1);
// The same on the threads of a pool the caller keeps for its run.
std::vector<SettingOutLine> setting_out_lines(const stationing::GirderData& data, const LayoutResult& result,
                                              const stationing::StationedRoute& route, SpanPool& pool);

// Fills in the road-surface elevation of every point from its true station
// and offset.  A ComputeError for a point whose station lies outside the
// profile.
void add_surface_elevations(std::vector<SettingOutLine>& lines, const alignment::VerticalProfile& profile,
                            const alignment::CrossSection& cross_section);

// An angle in degrees as surveyors read it: 125°30′15.2″, minutes and seconds
// of two digits, the seconds to 0.1″ with the rounding carried (59.95″ is
// 0.0″ of the next minute, 359°59′59.96″ is 0°00′00.0″).
std::string dms_text(double degrees);

}  // namespace kelvarn::layout
