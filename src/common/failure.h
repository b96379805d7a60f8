// Failures of a command, as values with a name.
//
// Every check and every trapped run-time failure ends the running command with
// one of these exceptions.  A failure carries what went wrong as data: a
// Problem code, where it was found (file, line, field) and the values
// involved, as texts.  The command's single error handler hands it to the
// program's message catalogue (app/messages), which turns it into a message
// box (the window) or a line on stderr (the command line).  Nothing here or
// in the layers below the app words a message.
//
// Failures that carry no code (Problem::none) are described by their detail
// alone, what(): the details of the readers and the computations, which say
// in plain words which file, which line and what is wrong.
#pragma once

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kelvarn {

// What went wrong, for the failures the catalogue words by code.  Each
// code's comment lists the values (args) it carries, in their order.
enum class Problem {
  none,  // described by the detail what() alone
  // The checks of the girder data file (each shows its own message box).
  girder_layout_line_count,       // line 1 holds neither 1 nor 3 numbers: {count}
  girder_repeat_count,            // a repeat count r of r*v is no whole number >= 0: {token}
  girder_edge_girder_line_count,  // line 4 holds other than 4 numbers: {count}
  girder_deck_edge_line_count,    // line 5 holds other than 4 numbers: {count}
  girder_span_field_count,        // a span row holds other than 3 to 6 fields: {count}
  girder_no_span_rows,            // no span row after line 5: {}
  girder_deck_letters,            // the sixth field is none of Z, Y, ZY (L, R, LR): {field}
  station_in_gap,      // a station where the numbering jumped forward: {station, chain, back, ahead}
  station_in_overlap,  // a station the numbering passes twice: {station, chain, back, ahead}
  // The plan drawing.
  plan_step_too_small,  // an integer beyond its range, in practice too many curve steps: {cause}
  plan_output_failed,   // any other failure of the drawing: {cause}
  // An input file that cannot be read as text.
  file_is_folder,          // {file}
  file_is_device,          // a device or a pipe: {file}
  file_missing,            // {file}
  file_missing_folder,     // a folder on its way is missing: {file, folder}
  file_permission_denied,  // {file}
  file_cannot_open,        // {file, the system's reason}
  file_cannot_read,        // {file}
  file_too_large,          // {file, the limit in MB}
  text_not_decodable,      // neither UTF-8 nor GB18030: {file}
  gb18030_unavailable,     // the system cannot decode GB18030: {file}
};

// The stable name of a code ("girder_layout_line_count"), for logs and the
// technical form of what().
const char* problem_name(Problem problem);

// Where a failure was found; an empty file, line 0 or an empty field when
// not known or not concerned.
struct Where {
  std::string file;
  int line = 0;
  std::string field;
};

// A trapped run-time failure; what() is its detail (for a coded failure, a
// technical form: code, place and values).
class Failure : public std::runtime_error {
 public:
  explicit Failure(const std::string& detail) : std::runtime_error(detail) {}
  Failure(Problem problem, Where where, std::vector<std::string> args);
  // A coded failure whose what() is a detail in plain words.
  Failure(Problem problem, Where where, std::vector<std::string> args, const std::string& detail);

  std::string detail() const { return what(); }
  Problem problem() const { return problem_; }
  const Where& where() const { return where_; }
  const std::vector<std::string>& args() const { return args_; }

 private:
  Problem problem_ = Problem::none;
  Where where_;
  std::vector<std::string> args_;
};

// Input that cannot be read: a missing field, an unreadable number, a line
// where one is expected and absent.
class InputError : public Failure {
 public:
  InputError(const std::string& file, int line, const std::string& reason);
  InputError(const std::string& file, const std::string& reason);
  // A coded failure of a whole file: what() is "FILE: reason"; the values
  // begin with the file.
  InputError(Problem problem, const std::string& file, std::vector<std::string> args, const std::string& reason);
  using Failure::Failure;
};

// A computation that cannot go on: a division by zero, a non-finite result,
// an overflow, a table beyond its capacity.
class ComputeError : public Failure {
 public:
  using Failure::Failure;
};

// A check of the input that shows its own message (the catalogue's text for
// its Problem) and ends the command without a second one.
class CheckFailed : public Failure {
 public:
  CheckFailed(Problem problem, Where where, std::vector<std::string> args)
      : Failure(problem, std::move(where), std::move(args)) {}
};

// The user cancelled a file prompt.
class Cancelled : public Failure {
 public:
  using Failure::Failure;
};

[[noreturn]] void throw_non_finite(const char* what);
[[noreturn]] void throw_division_by_zero(const char* what);

// The value, or a ComputeError naming it when it is not finite.  Inline: it
// guards the route query, the hottest path of the program.
inline double require_finite(double value, const char* what) {
  if (!std::isfinite(value)) throw_non_finite(what);
  return value;
}

// a / b, or a ComputeError naming the quotient when b is zero.
inline double divide(double a, double b, const char* what) {
  if (b == 0) throw_division_by_zero(what);
  return require_finite(a / b, what);
}

}  // namespace kelvarn
