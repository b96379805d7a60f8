/*
 * Builds the texts and the data that the failure exceptions carry. A coded failure keeps its code,
 * place and values as fields, and its what() is either composed from them here or given by the
 * caller. The uncoded constructors put file, line and reason into what() alone, so a handler finds
 * Problem::none and an empty place there. The two throwing helpers serve the inline number checks
 * of the header.
 */
#include "common/failure.h"

namespace kelvarn {

namespace {

// code, file, line n, field f: value, value, ...
std::string technical_form(Problem problem, const Where& where, const std::vector<std::string>& args) {
  std::string text = problem_name(problem);
  if (!where.file.empty()) text += " in " + where.file;
  if (where.line > 0) text += ", line " + std::to_string(where.line);
  if (!where.field.empty()) text += ", " + where.field;
  // The colon comes with the first value only, so a failure without values ends after its place.
  for (std::size_t k = 0; k < args.size(); ++k) text += (k == 0 ? ": " : ", ") + args[k];
  return text;
}

}  // namespace

const char* problem_name(Problem problem) {
  switch (problem) {
    case Problem::none: return "none";
    case Problem::girder_layout_line_count: return "girder_layout_line_count";
    case Problem::girder_repeat_count: return "girder_repeat_count";
    case Problem::girder_edge_girder_line_count: return "girder_edge_girder_line_count";
    case Problem::girder_deck_edge_line_count: return "girder_deck_edge_line_count";
    case Problem::girder_span_field_count: return "girder_span_field_count";
    case Problem::girder_no_span_rows: return "girder_no_span_rows";
    case Problem::girder_deck_letters: return "girder_deck_letters";
    case Problem::station_in_gap: return "station_in_gap";
    case Problem::station_in_overlap: return "station_in_overlap";
    case Problem::plan_step_too_small: return "plan_step_too_small";
    case Problem::plan_output_failed: return "plan_output_failed";
    case Problem::file_is_folder: return "file_is_folder";
    case Problem::file_is_device: return "file_is_device";
    case Problem::file_missing: return "file_missing";
    case Problem::file_missing_folder: return "file_missing_folder";
    case Problem::file_permission_denied: return "file_permission_denied";
    case Problem::file_cannot_open: return "file_cannot_open";
    case Problem::file_cannot_read: return "file_cannot_read";
    case Problem::file_too_large: return "file_too_large";
    case Problem::text_not_decodable: return "text_not_decodable";
    case Problem::gb18030_unavailable: return "gb18030_unavailable";
  }
  // Reached only by a value outside the enumerators; with no default label, a compiler that checks
  // enum switches can report a code without a name.
  return "unknown";
}

// The base class is initialized before the members, so technical_form reads where and args before
// they are moved from.
Failure::Failure(Problem problem, Where where, std::vector<std::string> args)
    : std::runtime_error(technical_form(problem, where, args)),
      problem_(problem),
      where_(std::move(where)),
      args_(std::move(args)) {}

Failure::Failure(Problem problem, Where where, std::vector<std::string> args, const std::string& detail)
    : std::runtime_error(detail), problem_(problem), where_(std::move(where)), args_(std::move(args)) {}

InputError::InputError(Problem problem, const std::string& file, std::vector<std::string> args,
                       const std::string& reason)
    : Failure(problem, Where{file, 0, {}}, std::move(args), file + ": " + reason) {}

// The line number survives only in the text; where().line stays 0.
InputError::InputError(const std::string& file, int line, const std::string& reason)
    : Failure(file + ", line " + std::to_string(line) + ": " + reason) {}

InputError::InputError(const std::string& file, const std::string& reason) : Failure(file + ": " + reason) {}

void throw_non_finite(const char* what) { throw ComputeError(std::string("non-finite result: ") + what); }

// divide() calls this before dividing, so the zero divisor raises no floating-point flag.
void throw_division_by_zero(const char* what) { throw ComputeError(std::string("division by zero: ") + what); }

}  // namespace kelvarn
