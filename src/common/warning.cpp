/*
 * Maps each warning code to its fixed text, which matches the enumerator's spelling, through one
 * switch without state.
 */
#include "common/warning.h"

namespace kelvarn {

// The result points to a string literal, so it stays valid for the whole run and the caller must
// not free it.
const char* warning_name(WarningCode code) {
  // Without a default label, a compiler that checks enum switches can report an enumerator added
  // without its case.
  switch (code) {
    case WarningCode::text_not_a_number: return "text_not_a_number";
    case WarningCode::level_cross_section: return "level_cross_section";
    case WarningCode::station_before_route: return "station_before_route";
    case WarningCode::station_beyond_route: return "station_beyond_route";
    case WarningCode::chain_letter_without_chains: return "chain_letter_without_chains";
    case WarningCode::chain_letter_past_last: return "chain_letter_past_last";
    case WarningCode::chains_out_of_order: return "chains_out_of_order";
    case WarningCode::spans_overlap: return "spans_overlap";
    case WarningCode::span_reversed: return "span_reversed";
    case WarningCode::rows_after_blank_line: return "rows_after_blank_line";
    case WarningCode::dms_minutes_seconds: return "dms_minutes_seconds";
    case WarningCode::dms_looks_decimal: return "dms_looks_decimal";
    case WarningCode::landxml: return "landxml";
    case WarningCode::ambiguous_foot: return "ambiguous_foot";
    case WarningCode::point_at_arc_centre: return "point_at_arc_centre";
    case WarningCode::beyond_route_end: return "beyond_route_end";
    case WarningCode::profile_overridden: return "profile_overridden";
  }
  // Reached only by a value that is none of the enumerators, such as one cast from an integer.
  return "unknown";
}

}  // namespace kelvarn
