// The bearing table of a run: the elevation data file (标高资料) read
// against the run's stationing, and the bearings of every girder computed
// on the run's layout, for `kelvarn run --elevations` and the window's
// 支座标高表 button.
#pragma once

#include <optional>
#include <string>

#include "alignment/cross_section.h"
#include "alignment/vertical_profile.h"
#include "app/initialize.h"
#include "common/warning.h"
#include "layout/bridge_bearings.h"
#include "stationing/elevation_data.h"

namespace kelvarn::app {

// What one elevation data file gives a run.
struct ElevationRun {
  std::string file;
  std::optional<alignment::VerticalProfile> profile;  // the file's, else the run's own
  layout::BridgeBearings bearings;
  alignment::CrossSection cross_section;  // the file's crossfall (level without [横坡])
  layout::DeckSeats seats;  // the file's bearing seats, [deck_index(deck)]
  Warnings warnings;  // found while reading and computing, in order
};

// Reads the file and computes the bearings on the state's layout.  An
// InputError naming the file for a file without a bearings section ([支座])
// or without a row for a deck that carries spans; every failure of the
// reader (file and line) and of the bearings (span, deck, girder).  A file
// without [横坡] is a level cross-section with WarningCode::level_cross_section;
// a file profile that replaces one the run already has, WarningCode::profile_overridden.
ElevationRun elevation_run(const ProgramState& state, const std::string& path);

// The elevation data file read against a route's stationing alone (the
// station command): no bearing checks.
stationing::ElevationData read_elevation_file(const std::string& path, const stationing::ChainTable& chains);

// Hands the run's results to the state: its profile, its bearings, its
// warnings appended to the state's.
void attach_elevations(ProgramState& state, ElevationRun run);

}  // namespace kelvarn::app
