// The program's texts: one catalogue of every message, title, caption and
// failure detail the user reads, and the functions that turn the structured
// failures and progress events of the core and the writers into them.
//
// Each entry has a stable id, a Chinese and an English text.  Today's
// program speaks Chinese in its window and message boxes and English in the
// details beneath them; so the entries hold the texts of today in the one
// language they have, and the other language is still to come (empty).  An
// entry takes positional placeholders %1 .. %9 for its values, never a
// sentence joined from pieces, so that a translation can put them in any
// order ("%%" is a literal %).  An entry whose count argument may be 1 has
// a singular English form as well ("1 number", "3 numbers").
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/failure.h"
#include "common/warning.h"
#include "layout/girder_layout.h"

namespace kelvarn::app {

enum class Icon { none, information, warning, critical };

// What the user is shown: a title, the program's own text, an icon, and a
// detail beneath it (the window shows it as the box's detailed text).
struct Message {
  std::string title;
  std::string text;
  Icon icon = Icon::critical;
  std::string detail;
};

enum class Language { zh, en };

enum class MessageId {
  // Titles of the message boxes.
  error_title,       // 错误
  data_error_title,  // 数据有误: a station the broken chains refuse
  // Texts of the message boxes.
  data_format_text,         // any failure of Initialize without a message of its own
  cancelled_text,           // a cancelled prompt, or a file the system refused
  girder_line_text,         // {line}
  girder_field_count_text,  // {line}
  girder_deck_letters_text,  // {line}
  station_in_gap_text,      // {station, back station, ahead station}
  station_in_overlap_text,  // {station}
  plan_done_text,
  girder_lengths_done_text,
  cantilevers_done_text,
  step_too_small_text,
  output_failed_text,
  // The progress captions of the Initialize button.
  progress_started,
  progress_span,  // {span, span count}
  progress_complete,
  progress_bar,  // the command line's: {bar, span, span count}
  // The details beneath the texts.
  girder_layout_line_count_detail,       // {file, line, count}
  girder_repeat_count_detail,            // {file, line, token}
  girder_edge_girder_line_count_detail,  // {file, line, count}
  girder_deck_edge_line_count_detail,    // {file, line, count}
  girder_span_field_count_detail,        // {file, line, count}
  girder_no_span_rows_detail,            // {file, line}
  girder_deck_letters_detail,            // {file, line, field}
  station_in_gap_detail,                 // {station, chain, back station, ahead station}
  station_in_overlap_detail,             // {station, chain, back station, ahead station}
  cause_detail,                          // {the detail of the failure behind}
  // The warnings, worded without their place (the place "FILE, line N,
  // FIELD: " goes before them); the entry of a WarningCode is the one whose
  // key is "warning_" + warning_name(code).
  warning_text_not_a_number,
  warning_level_cross_section,
  warning_station_before_route,
  warning_station_beyond_route,
  warning_chain_letter_without_chains,
  warning_chain_letter_past_last,
  warning_chains_out_of_order,
  warning_spans_overlap,
  warning_span_reversed,
  warning_rows_after_blank_line,
  warning_dms_minutes_seconds,
  warning_dms_looks_decimal,
  warning_landxml,
  warning_ambiguous_foot,
  warning_point_at_arc_centre,
  warning_beyond_route_end,
  warning_profile_overridden,
  warning_place,       // {file, line, field}: where a warning was found
  warning_place_file,  // {file}: a warning of a whole file
  // The setting-out table.
  setting_out_done_text,
  // New entries go above this line, each feature in a block of its own.
  entry_count_  // not an entry: the number of entries
};

struct CatalogueEntry {
  MessageId id;
  const char* key;     // the stable name of the entry
  const char* zh;      // "" while still to come
  const char* en;      // "" while still to come
  int arg_count;       // how many values the entry takes (%1 .. %arg_count)
  int plural_arg = 0;  // 1-based: the count that picks en_one when it is 1; 0 none
  const char* en_one = nullptr;
};

// Every entry, in the order of MessageId.
std::span<const CatalogueEntry> catalogue();
const CatalogueEntry& entry(MessageId id);

// The pattern with %1 .. %9 replaced by the values (a missing value reads
// empty); "%%" is a single %.
std::string fill(std::string_view pattern, const std::vector<std::string>& args);

// The entry's text in the language, filled with the values; the other
// language's text where this one's is still to come.
std::string text(MessageId id, const std::vector<std::string>& args, Language language);

// The entry as today's program says it: the Chinese text where there is one,
// else the English.
std::string say(MessageId id, const std::vector<std::string>& args = {});

// The detail of a failure: for a coded one the catalogue's detail of its
// problem, else its own detail.
std::string detail_of(const Failure& failure);

// The message box of a check that failed (a coded CheckFailed): its title,
// text, icon and detail.  A failure without a code shows the "操作不当或其它错误！"
// box with its detail.
Message check_message(const Failure& failure);

// The box of any failure under the given text (the data-format or the
// cancelled message): title 错误, the error icon, the failure's detail.
Message error_message(MessageId text, const std::string& detail);

// A warning worded in the language, its place first ("bridge.txt, line 7,
// start station: text not wholly a number, read as 0").  The JSON result
// takes the English text whatever the interface language.
std::string warning_text(const Warning& warning, Language language);

// The caption of the Initialize button for a progress event of the layout.
std::string progress_caption(const layout::LayoutProgress& event);

}  // namespace kelvarn::app
