#include "common/failure.h"


namespace kelvarn {

InputError::InputError(const std::string& file, int line, const std::string& reason)
    : Failure(file + ", line " + std::to_string(line) + ": " + reason) {}

InputError::InputError(const std::string& file, const std::string& reason)
    : Failure(file + ": " + reason) {}

CheckFailed::CheckFailed(Message message)
    : Failure(message.detail.empty() ? message.text : message.detail),
      message_(std::move(message)) {}

void throw_non_finite(const char* what) {
  throw ComputeError(std::string("non-finite result: ") + what);
}

void throw_division_by_zero(const char* what) {
  throw ComputeError(std::string("division by zero: ") + what);
}

}  // namespace kelvarn
