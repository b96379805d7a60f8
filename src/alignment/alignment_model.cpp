#include "alignment/alignment_model.h"

#include <charconv>
#include <cmath>
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "common/failure.h"

namespace kelvarn::alignment {

namespace {

// Whole degrees of a D.MMSS angle stay below this, so that its seconds
// (10000 d) fit a signed 32-bit integer.
constexpr double kDmsDegreeLimit = 214749;

// The decimal digits of a (non-negative, finite) number in its shortest
// fixed form that reads back to the same double: 0.29 gives "0.29".
std::string shortest_fixed(double v) {
  char buffer[400];  // below the degree limit: 6 integer digits and at most ~330 decimals
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed);
  if (result.ec != std::errc()) throw ComputeError("overflow: angle too long to read as D.MMSS");
  return std::string(buffer, result.ptr);
}

// Two decimal digits from position `from` on (padded with zeros), with the
// digits after them as decimals: ("5212", 0) is 52.12, ("5212", 2) is 12,
// ("3", 0) is 30.
double two_digit_field(std::string_view decimals, std::size_t from) {
  std::string whole(decimals.substr(std::min(from, decimals.size()), 2));
  whole.resize(2, '0');
  const std::string text =
      whole + "." + std::string(decimals.substr(std::min(from + 2, decimals.size())));
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

}  // namespace

void Radius::refuse_infinite_value() {
  throw ComputeError("the infinite radius has no value in metres");
}

double dms_to_deg(double value) {
  if (!std::isfinite(value)) throw ComputeError("non-finite angle in D.MMSS");
  const double sign = value > 0 ? 1.0 : value < 0 ? -1.0 : 0.0;
  const double v = std::fabs(value);
  if (v >= kDmsDegreeLimit) throw ComputeError("overflow: D.MMSS angle of 214749 degrees or more");

  const std::string text = shortest_fixed(v);
  const std::size_t point = text.find('.');
  const std::string_view decimals =
      point == std::string::npos ? std::string_view() : std::string_view(text).substr(point + 1);
  const double degrees = std::floor(v);
  const double minutes = std::floor(two_digit_field(decimals, 0));
  const double seconds = two_digit_field(decimals, 2);
  return (minutes / 60 + degrees + seconds / 3600) * sign;
}

std::optional<WarningCode> dms_suspicion(double value) {
  if (!std::isfinite(value) || std::fabs(value) >= kDmsDegreeLimit) return std::nullopt;
  const std::string text = shortest_fixed(std::fabs(value));
  const std::size_t point = text.find('.');
  if (point == std::string::npos) return std::nullopt;
  const std::string_view decimals = std::string_view(text).substr(point + 1);
  if (two_digit_field(decimals, 0) >= 60 || two_digit_field(decimals, 2) >= 60) return WarningCode::dms_minutes_seconds;
  if (decimals.size() == 1) return WarningCode::dms_looks_decimal;
  return std::nullopt;
}

double azimuth(Point p, Point q) {
  const double dx = q.x - p.x, dy = q.y - p.y;
  if (dx == 0) return dy > 0 ? kPi / 2 : 3 * kPi / 2;
  if (dy == 0) return dx > 0 ? 0 : kPi;
  double a = std::atan2(dy, dx);
  if (a < 0) a += kTwoPi;
  // A bearing a hair below north rounds up to a full turn: that is north.
  return a < kTwoPi ? a : 0;
}

}  // namespace kelvarn::alignment
