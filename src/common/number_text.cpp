#include "common/number_text.h"

#include <charconv>
#include <system_error>

namespace kelvarn {

std::string shortest_text(double value) {
  char text[64];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  if (error != std::errc()) return "?";  // cannot happen with 64 characters
  return std::string(text, end);
}

std::string shortest_general_text(double value) {
  char text[64];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::general);
  if (error != std::errc()) return "?";  // cannot happen with 64 characters
  return std::string(text, end);
}

std::string fixed_text(double value, int decimals) {
  char text[400];  // the fixed form of the largest double holds 309 digits, and at most 17 decimals
  if (decimals < 0) decimals = 0;
  if (decimals > 17) decimals = 17;
  const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  if (error != std::errc()) return "?";  // cannot happen with 400 characters
  return std::string(text, end);
}

}  // namespace kelvarn
