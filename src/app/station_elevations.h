// What `kelvarn station --offset D --elevations FILE` adds to each station
// line, and the profile's element table of `--table --elevations FILE`.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "alignment/alignment_model.h"
#include "alignment/cross_section.h"
#include "alignment/vertical_profile.h"

namespace kelvarn::app {

// One station line: "station x y bearing" of the point at `offset` (left
// positive; the centre-line point without one) and the route's bearing
// there in degrees; with a profile then the design elevation H of the
// station and, at an offset, the crossfall (%) and the road-surface
// elevation there.  A ComputeError for a station outside the profile.
std::string offset_station_line(const alignment::Route& route, double station, std::optional<double> offset,
                                const alignment::VerticalProfile* profile,
                                const alignment::CrossSection& cross_section);

// The profile's element table, tab-separated under a header row: one row
// per PVI with its station, elevation, grades in and out (%), radius and,
// for a curve, crest or sag, L, T, E and the stations and elevations of the
// curve's start and end (empty without a curve).
std::string profile_table_text(const alignment::VerticalProfile& profile);

}  // namespace kelvarn::app
