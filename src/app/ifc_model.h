// The run's result as the IFC writer's neutral model (ifc_writer.h).
//
// From a ProgramState: the route as its element list (landxml_route), its
// broken chains as station equations, the vertical profile cut into
// constant-gradient and parabolic pieces within the route, per deck the
// distinct pier lines in station order and the real girders of the layout
// records, and, when an elevation data file gave bearings, the top of each
// girder's start bearing, its slope and slope length, D of its deck's seat
// (the nominal body's depth) and the bearings themselves.  Every GlobalId
// hangs on the girder file's name; the time stamp is the newest modification
// time of the input files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "alignment/vertical_profile.h"
#include "app/initialize.h"
#include "output/ifc/ifc_writer.h"

namespace kelvarn::app {

// The file name `kelvarn run --out DIR` writes the model to.
inline constexpr const char* kIfcFile = "bridge.ifc";

// The profile between two continuous stations (the route's ends) as
// vertical segments: each grade line and each parabolic curve of the
// profile, cut to the stretch both cover; pieces of no length are left out.
// Empty when the profile and the stretch do not overlap.
std::vector<output::ifc::VerticalSegment> vertical_segments(const alignment::VerticalProfile& profile,
                                                            double from, double to);

// The newest modification time (seconds since 1970) of the files named; a
// name that is empty, or a file that is gone, counts for nothing; 0 when no
// file counts.
std::int64_t newest_modification_time(const std::vector<std::string>& files);

// The whole model of a successful run.
output::ifc::BridgeModel ifc_model(const ProgramState& state);

}  // namespace kelvarn::app
