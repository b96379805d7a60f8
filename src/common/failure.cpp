#include "common/failure.h"

#include <cmath>

namespace kelvarn {

InputError::InputError(const std::string& file, int line, const std::string& reason)
    : Failure(file + ", line " + std::to_string(line) + ": " + reason) {}

InputError::InputError(const std::string& file, const std::string& reason)
    : Failure(file + ": " + reason) {}

CheckFailed::CheckFailed(Message message)
    : Failure(message.detail.empty() ? message.text : message.detail),
      message_(std::move(message)) {}

double require_finite(double value, const char* what) {
  if (!std::isfinite(value)) throw ComputeError(std::string("non-finite result: ") + what);
  return value;
}

double divide(double a, double b, const char* what) {
  if (b == 0) throw ComputeError(std::string("division by zero: ") + what);
  return require_finite(a / b, what);
}

}  // namespace kelvarn
