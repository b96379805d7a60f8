// Built routes as the neutral description the LandXML writer takes, and the
// imported station equations as a chain table.
//
// This is the one place that knows both the route engines and LandXML: an
// element route (the interchange table after its build), a main line (its
// curves as spiral-arc-spiral, an incomplete spiral as a spiral between two
// radii, a switchback included) and an imported alignment laid by the
// element engine.  Points and bearings come from the built tables and the
// route query, so a file written here lays back onto the same route.
#pragma once

#include <string>
#include <vector>

#include "alignment/interchange.h"
#include "alignment/landxml_reader.h"
#include "alignment/landxml_writer.h"
#include "alignment/mainline.h"
#include "stationing/broken_chain.h"

namespace kelvarn::alignment::landxml {

OutputAlignment describe_interchange(const InterchangeRoute& built, const std::string& name,
                                     LinearUnit unit = LinearUnit::meter);

OutputAlignment describe_mainline(const MainlineRoute& built, const std::string& name,
                                  LinearUnit unit = LinearUnit::meter);

// The imported alignment laid by the element engine, with its name, station
// equations and profile.
OutputAlignment describe_imported(const ImportedAlignment& alignment);

// The station equations of a chain table (back and ahead station values;
// the internal station is the continuous chainage of the chain).
std::vector<StationEquation> equations_from_chains(const stationing::ChainTable& chains);

// The chain table of the imported equations, closed at the route's end.
stationing::ChainTable chain_table(const ImportedAlignment& alignment);

}  // namespace kelvarn::alignment::landxml
