// Warnings: input that was read and gives a valid result, but very likely
// not the one that was meant (a field read leniently, a span beyond the
// route's end, a level cross-section assumed).  The result stays as it is;
// the user is told, with the file, the line and the field, and what was
// assumed.
//
// A warning is data, like a failure: a stable code, where it was found and
// the values involved, as texts.  The readers and computations append their
// warnings to a Warnings list handed to them (no global state); the app's
// message catalogue words them (app/messages), the JSON result lists them
// with their code names, and the command line's --strict fails a run that
// has any.
#pragma once

#include <string>
#include <vector>

#include "common/failure.h"

namespace kelvarn {

// Each code's comment lists the values (args) it carries, in their order.
// The names (warning_name) are stable: they are written into the JSON
// result and documented with it.
enum class WarningCode {
  text_not_a_number,        // a field read leniently from text not wholly a number: {text, value read}
  level_cross_section,      // no crossfall given: the cross-section is taken as level: {}
  station_before_route,     // a station before the route's start (extended tangent): {station, route start}
  station_beyond_route,     // a station beyond the route's end (extended tangent): {station, route end}
  chain_letter_without_chains,  // a chain letter while no broken chain is in force: {station text}
  chain_letter_past_last,   // a chain letter past the last chain: {station text, last letter}
  chains_out_of_order,      // broken chains not in increasing order along the route: {chain, previous chain}
  spans_overlap,            // two spans of one deck overlap: {span, other span}
  span_reversed,            // a span whose end station lies before its start: {span}
  rows_after_blank_line,    // rows after a blank line end the table unread: {row count}
  dms_minutes_seconds,      // a D.MMSS value whose minutes or seconds are 60 or more: {value}
  dms_looks_decimal,        // a D.MMSS value that looks like decimal degrees: {value, degrees read}
  landxml,                  // a LandXML reading remark, worded by its own code: {code, text}
  ambiguous_foot,           // two feet of a point at nearly the same distance: {station, other stations}
  point_at_arc_centre,      // a point at an arc's centre: {start station, end station}
  beyond_route_end,         // a point located on an extended end tangent: {station}
  profile_overridden,       // an elevation file's profile replaces the alignment file's: {file}
};

// The stable name of a code ("text_not_a_number").
const char* warning_name(WarningCode code);

struct Warning {
  WarningCode code = WarningCode::text_not_a_number;
  Where where;
  std::vector<std::string> args;
};

using Warnings = std::vector<Warning>;

}  // namespace kelvarn
