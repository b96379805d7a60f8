// The answers of `kelvarn locate` as text and as JSON.
#pragma once

#include <string>
#include <vector>

#include "common/warning.h"
#include "layout/point_location.h"

namespace kelvarn::app {

// The header row of the tab-separated answers.
inline constexpr const char* kLocateHeader = "name\tx\ty\tchainage\tstation\toffset\tbearing\telement";

// One tab-separated line per point under the header: bearings in degrees in
// [0, 360), numbers in their shortest form that reads back.
std::string located_points_text(const std::vector<layout::LocatedPoint>& points);

// {"points": [{name, x, y, chainage, station, offset, bearing, element}...],
//  "warnings": [{code, line, point, text}...]}
std::string located_points_json(const std::vector<layout::LocatedPoint>& points, const Warnings& warnings);

}  // namespace kelvarn::app
