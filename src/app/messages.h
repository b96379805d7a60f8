// The program's texts: one catalogue of every message, title, caption and
// failure detail the user reads, and the functions that turn the structured
// failures and progress events of the core and the writers into them.
//
// Each entry has a stable key and one source text, the Chinese, which is
// the program's own language; its English is Qt's translation of that text
// (translations/kelvarn_en.ts, compiled by lrelease and compiled into the
// program; messages.cpp says how).  The program speaks the interface
// language (language.h) in its window, message boxes and command line; the
// JSON result takes the English texts whatever it is.  An entry takes
// positional placeholders %1 .. %9 for its values, never a sentence joined
// from pieces, so that a translation can put them in any order ("%%" is a
// literal %).  An entry with a count among its values is a numerus entry:
// the translation has a form for each of the target language's counts
// ("%1 number", "%1 numbers"), picked by that value.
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
  // The interface in both languages: the window, its dialogs and status line.
  warning_place_line,  // {file, line}: a warning of a line, no field
  warning_with_place,  // {place, warning}
  window_title_bridge,  // {program title, girder file name}
  frame_initialize,  // Frame1
  option_mainline,  // Option3
  option_interchange,  // Option4
  button_initialize,  // Command4
  frame_outputs,  // Frame2
  check_girder_labels,  // Check1
  check_cantilever_lines,  // Check2
  button_plan_drawing,  // xpcmdbutton1
  button_girder_lengths,  // xpcmdbutton2
  button_cantilevers,  // xpcmdbutton3
  button_more_software,  // xpcmdbutton4
  button_help,  // xpcmdbutton6
  button_exit,  // xpcmdbutton5
  frame_settings,  // Frame3
  setting_design_line_colour,  // Label1
  setting_reference_line_colour,  // Label2
  setting_deck_edge_colour,  // Label3
  setting_label_colour,  // Label4
  setting_pier_line_colour,  // Label5
  setting_girder_colour,  // Label6
  setting_cantilever_colour,  // Label7
  setting_step,  // Label8
  setting_label_height,  // Label9
  setting_segment,  // Label10
  plan_dock_title,  // the plan view's dock
  prompt_alignment_title,  // CommonDialog1
  prompt_alignment_filter,
  prompt_chains_title,  // CommonDialog3
  prompt_chains_filter,
  prompt_girders_title,  // CommonDialog2
  prompt_girders_filter,
  save_plan_title,
  save_girder_lengths_title,
  save_cantilevers_title,
  sheet_filter,
  drawing_filter,
  plan_suffix,  // bridge.txt gives bridge_平面布置图.dxf
  girder_lengths_suffix,
  cantilevers_suffix,
  status_saved,  // {done text, full path}
  status_cannot_open,  // {full path}
  about_organisation,  // the About window
  about_author,
  about_download,
  about_version,
  about_ok,
  about_cancel,
  hover_girder,  // {span, deck, L|R, girder, length, alpha, beta}
  hover_cantilever,  // {span, deck, edge line, point, length}
  deck_left,
  deck_right,
  // The command line: help, usage errors, summaries.
  cli_usage,  // kelvarn's usage lines
  cli_help,  // the rest of kelvarn's help
  station_usage,
  station_help,
  run_usage,
  run_help,
  demo_usage,
  demo_help,
  cli_unknown_command,  // {command}
  cli_no_command,
  cli_no_display,
  cli_stdout_failed,  // {reason, with its ": "}
  cli_lang_missing,
  cli_lang_unknown,  // {value}
  cli_usage_error,  // {command, message}
  cli_usage_more,  // {command}
  run_one_alignment,
  run_chains_on_ramp,
  run_no_girders,
  run_unexpected_argument,  // {argument}
  run_needs_file,  // {option}
  run_out_needs_folder,
  run_png_width_range,
  run_colors_count,
  station_table_no_stations,
  station_none_given,
  station_not_a_station,  // {text}
  demo_one_folder,
  demo_cannot_create,  // {folder}
  demo_cannot_write,  // {file, reason}
  demo_mainline_heading,
  demo_interchange_heading,
  demo_results_in,  // {folder}
  output_nothing_written,
  output_replaced_before_failure,  // {files}
  standard_output_name,
  summary_spans,  // {count, layout mode, skew}
  summary_girders_per_deck,  // {left, right}
  summary_shortest,  // {girder}
  summary_longest,  // {girder}
  summary_girder,  // {length, span, deck, girder}
  summary_none,
  summary_written,  // {files}
  summary_nothing_written,
  // The bearing table (支座标高表).
  bearings_done_text,       // the window's and run's "done" text
  bearings_button,          // the fourth output button
  elevation_dialog_title,   // 读取标高资料: the prompt for the elevation data file
  bearings_save_title,      // the save dialog of the table
  bearings_suffix,          // bridge.txt gives bridge_支座标高表.xlsx
  elevation_filter,         // the elevation data prompt's filter
  bearing_hover,            // {span, deck, girder, end, station, offset}: a bearing cross in the preview
  bearing_hover_elevations, // {surface, bearing top, pad top}: its elevations, when computed
  bearing_end_start,        // 小桩号端: the bearing at a girder's start
  bearing_end_end,          // 大桩号端: at its end
  // LandXML in the window: the choice of one alignment of a file.
  landxml_choice_title,  // {}
  landxml_choice_label,  // {file, number of alignments}
  prompt_landxml_title,  // the LandXML file's prompt
  prompt_landxml_filter,
  // The command line's conventions.
  step_that_fits_text,  // {step}: the --step with which the drawing's curves fit
  // The window's list of the warnings of a successful Initialize.
  warnings_title,
  warnings_text,  // {count}
  // New entries go above this line, each feature in a block of its own.
  // kelvarn diff
  diff_usage,
  diff_help,
  // The command line's help command and its typos.
  cli_did_you_mean,  // {the nearest command}, after cli_unknown_command
  cli_help_more,  // after the usage of an unknown command
  summary_warnings,  // {count}: the summary's count of warnings
  strict_failed,  // {count}: --strict and a run with warnings
  // Point location, the field station command and the setting-out table.
  setting_out_done_text,
  setting_out_button,  // xpcmdbutton8, the fifth output button
  setting_out_save_title,
  setting_out_suffix,
  locate_usage,
  locate_help,
  cli_input_line,  // {command, source, line, reason}
  cli_warning,  // {command, warning}
  standard_input_name,
  command_line_name,
  point_line_empty_field,
  point_line_field_count,  // {count}
  point_line_not_a_coordinate,  // {field}
  point_line_not_an_elevation,  // {field}
  station_line_field_count,  // {count}
  station_line_not_an_offset,  // {field}
  locate_odd_coordinates,
  station_offset_not_numbers,
  station_table_alone,
  station_landxml_out_alone,
  // The language of the tables and the drawing: the window's check box and
  // the usage error of --table-lang.
  check_english_tables,
  table_lang_unknown,  // {the value given}
  // The IFC 4.3 model (bridge.ifc, run --ifc).
  ifc_done_text,  // run's "done" text
  // The command line's usage errors and failures.
  route_one_source,
  route_needs_file,
  route_chains_on_landxml,
  route_alignment_needs_landxml,
  route_alignment_needs_name,
  run_length_positive,  // {option, value}
  run_png_width_without_png,
  run_jobs_count,
  run_text_height_positive,  // {value}
  run_quiet_or_verbose,
  run_warning,  // {warning}: a warning of the run on stderr
  run_linear_unit,  // {unit name}
  run_landxml_alignment,  // {name, count}
  run_landxml_alignment_no_profile,  // {name, count}
  run_unnamed_alignment,
  run_landxml_check,  // {deviation, gap, drift, unit}
  cli_help_one_command,  // {the names given}
  cli_error,  // {message}: a usage error of kelvarn's own options
  cli_display_unreachable,
  cli_display_unreachable_named,  // {DISPLAY}
  cli_no_display_hint,
  cli_unknown_option,  // {option with its dashes}
  cli_missing_value,  // {option with its dashes}
  cli_unexpected_value,  // {option with its dashes}
  elevation_no_profile,
  elevation_no_bearings,
  elevation_left_deck_unbeared,  // {span}
  elevation_right_deck_unbeared,  // {span}
  prompt_cancelled,  // {prompt title}
  // kelvarn diff: its usage errors, the troubles of its files and its summary.
  diff_two_files,
  diff_tolerance_number,
  diff_angle_tolerance_number,
  diff_json_needs_file,
  diff_trouble,  // {file or record, what is wrong}
  diff_key_missing,  // {key}
  diff_key_not_number,  // {key}
  diff_key_not_array,  // {key}
  diff_key_not_text,  // {key}
  diff_key_not_whole,  // {key}
  diff_no_number_at,  // {key, [i] or [i][j]}
  diff_no_row_at,  // {key, [i]}
  diff_no_text_at,  // {key, [i]}
  diff_record_not_object,  // {key[i]}
  diff_not_json,  // {parser's error, byte}
  diff_not_object,
  diff_wrong_format,  // {format, kelvarn-layout-result}
  diff_format_version,  // {version, newest}
  diff_not_layout_result,
  diff_units_unnamed,
  diff_negative_span_count,
  diff_span_twice,  // {span}
  diff_folder,
  diff_device,
  diff_cannot_read_because,  // {reason}
  diff_cannot_read,
  diff_too_large,
  diff_units_differ,  // {old file, unit, new file, unit}
  diff_old,  // {file, format version}
  diff_new,  // {file, format version}
  diff_tolerances,  // {length, angle}
  diff_no_change,  // {count}
  diff_layout_mode_changed,  // {old, new}
  diff_spans_added,  // {spans}
  diff_spans_removed,  // {spans}
  diff_name_separator,  // between the names of a list
  diff_girder_added,  // {girder}
  diff_girder_removed,  // {girder}
  diff_girders_changed,  // {changed, compared}
  diff_largest_length_change,  // {change, girder}
  diff_largest_end_move,  // {distance, girder}
  diff_largest_angle_change,  // {change, girder}
  diff_left_girder,  // {span, girder}
  diff_right_girder,  // {span, girder}
  diff_girder_changes,  // {girder, changes}
  diff_change_separator,  // between the changes of a line
  diff_length_change,  // {old, new, change}
  diff_alpha_change,  // {old, new, change}
  diff_beta_change,  // {old, new, change}
  diff_start_moved,  // {distance}
  diff_end_moved,  // {distance}
  diff_pier_lines_moved,  // {count}
  diff_start_line,  // {span, changes}
  diff_end_line,  // {span, changes}
  diff_station_change,  // {old, new, change}
  diff_skew_change,  // {old, new, change}
  diff_line_moved,  // {distance}
  diff_bearings_changed,  // {count}
  diff_bearing,  // {girder, end, change}
  diff_bearing_top_change,  // {old, new, change}
  diff_pad_top_change,  // {old, new, change}
  diff_bearing_start,  // the bearing end of a diff line
  diff_bearing_end,
  // The program's window module (the window and the PNG picture) not loadable.
  window_module_failed,  // {the loader's reason}
  // The details of an input file that cannot be read as text.
  file_is_folder_detail,  // {file}
  file_is_device_detail,  // {file}
  file_missing_detail,  // {file}
  file_missing_folder_detail,  // {file, ...}
  file_permission_denied_detail,  // {file}
  file_cannot_open_detail,  // {file, ...}
  file_cannot_read_detail,  // {file}
  file_too_large_detail,  // {file, ...}
  text_not_decodable_detail,  // {file}
  gb18030_unavailable_detail,  // {file}
  // The fields of the warnings' places, by the readers' names of them (the
  // English); a field "point P3" is the entry "point" and the point's name.
  field_start_station,  // "start station"
  field_end_station,  // "end station"
  field_length_deduction,  // "length deduction"
  field_segment_length,  // "segment length"
  field_span_row,  // "span row"
  field_span_rows,  // "span rows"
  field_back_station,  // "back station"
  field_ahead_station,  // "ahead station"
  field_start_bearing,  // "start bearing"
  field_left_girder_line,  // "left deck girder line"
  field_right_girder_line,  // "right deck girder line"
  field_point,  // "point"
  // run --verbose: the stages of a run and their times.
  stage_line,  // {name, seconds}
  stage_read_alignment,
  stage_read_chains,
  stage_read_girders,
  stage_lay_out,
  stage_write_outputs,
  stage_total,
  // The remarks of the LandXML reader, by their form ("landxml_" and the
  // form, "-" read as "_"): the values of its remark.
  landxml_arc_from_chord,
  landxml_spiral_type_missing,
  landxml_zero_length,
  landxml_direction_disagrees_start,
  landxml_direction_disagrees_end,
  landxml_element_deviation,
  landxml_gap,
  landxml_profiles_several,
  landxml_vertical_curve_no_grade_change,
  landxml_chained_drift,
  landxml_station_disagrees,
  landxml_length_disagrees,
  entry_count_  // not an entry: the number of entries
};

// The source text of an entry and its key, as Qt's translation macros
// (QT_TRANSLATE_NOOP3) give them: the key is the translation's
// disambiguation, so that two entries of the same Chinese stay two
// translations.
struct SourceText {
  const char* text;  // the Chinese text
  const char* key;   // the stable name of the entry
};

struct CatalogueEntry {
  MessageId id;
  SourceText source;
  int arg_count;      // how many values the entry takes (%1 .. %arg_count)
  int count_arg = 0;  // 1-based: the value that picks the numerus form of the translation; 0 none
};

// Every entry, in the order of MessageId.
std::span<const CatalogueEntry> catalogue();
const CatalogueEntry& entry(MessageId id);

// The pattern with %1 .. %9 replaced by the values (a missing value reads
// empty); "%%" is a single %.
std::string fill(std::string_view pattern, const std::vector<std::string>& args);

// The entry's text in the language before its values are filled in: the
// source text in Chinese, its translation in English (the numerus form of
// `count` for a numerus entry, a count below 0 read as 0).  The source text
// should the translation be missing.
std::string pattern(MessageId id, Language language, long count = -1);

// The entry's text in the language, filled with the values (the count of a
// numerus entry is its count_arg value, read as a whole number).
std::string text(MessageId id, const std::vector<std::string>& args, Language language);

// The interface language of the program: Chinese until the program sets it
// once at its start (main, from language.h's choice).
void set_interface_language(Language language);
Language interface_language();

// The entry in the interface language.
std::string say(MessageId id, const std::vector<std::string>& args = {});

// The detail of a failure: for a coded one the catalogue's detail of its
// problem, else its own detail.
std::string detail_of(const Failure& failure);
// The same for any exception: a Failure's, else its what().
std::string detail_of(const std::exception& failure);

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
