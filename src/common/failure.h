// Failures of a command, as values with a name.
//
// Every check and every trapped run-time failure ends the running command with
// one of these exceptions.  The command's single error handler turns it into a
// message box (the window) or a line on stderr (the command line): the text is
// the one the program specifies for the command, the detail says in plain words
// which file, which line and what is wrong.
#pragma once

#include <cmath>
#include <stdexcept>
#include <string>

namespace kelvarn {

enum class Icon { none, information, warning, critical };

// What the user is shown: a title, the program's own text, an icon, and a
// detail beneath it (the window shows it as the box's detailed text).
struct Message {
  std::string title;
  std::string text;
  Icon icon = Icon::critical;
  std::string detail;
};

// The texts that the error handlers show.
inline constexpr const char* kErrorTitle = "错误";
inline constexpr const char* kDataFormatText = "数据文件格式有误！";
inline constexpr const char* kCancelledText = "读取文件被取消！";

// A trapped run-time failure; what() is its detail.  The handler of the
// command decides the text (for Initialize: the data-format message).
class Failure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  std::string detail() const { return what(); }
};

// Input that cannot be read: a missing field, an unreadable number, a line
// where one is expected and absent.
class InputError : public Failure {
 public:
  InputError(const std::string& file, int line, const std::string& reason);
  InputError(const std::string& file, const std::string& reason);
};

// A computation that cannot go on: a division by zero, a non-finite result,
// an overflow, a table beyond its capacity.
class ComputeError : public Failure {
 public:
  using Failure::Failure;
};

// A check of the input that shows its own message (title, text and icon as
// the program specifies them) and ends the command without a second one.
class CheckFailed : public Failure {
 public:
  explicit CheckFailed(Message message);
  const Message& message() const { return message_; }

 private:
  Message message_;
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
