// A station as written in the input files, read strictly.
//
// The metres form is checked by the text layer's strict number rule; the K
// notation by its own small grammar.  The station value is then handed to
// zh_dlstr and zx_parse_station as its shortest round-trip decimal text, so
// that the checks and the conversion are those of every other station of
// the program, to the last bit.

#include "stationing/station_text.h"

#include "common/number_text.h"

#include <cmath>

#include "common/text_input.h"

namespace kelvarn::stationing {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_chain_letter(char c) { return c >= 'A' && c <= 'Z'; }

std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// K[-]<km digits>+<ddd>[.<digits>] (the leading K already checked), as a
// signed value in metres.
std::optional<double> k_notation_value(std::string_view text) {
  text.remove_prefix(1);  // the K
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  const std::size_t plus = text.find('+');
  if (plus == std::string_view::npos || plus == 0) return std::nullopt;
  const std::string_view kilometres = text.substr(0, plus);
  const std::string_view metres = text.substr(plus + 1);
  for (const char c : kilometres)
    if (!is_digit(c)) return std::nullopt;
  // Exactly three digits of whole metres: K5+60.5 is a typing error, not
  // K5+060.5, and a metres part of 1000 or more does not exist.
  if (metres.size() < 3 || !is_digit(metres[0]) || !is_digit(metres[1]) || !is_digit(metres[2]))
    return std::nullopt;
  if (metres.size() > 3) {
    if (metres[3] != '.' || metres.size() == 4) return std::nullopt;
    for (const char c : metres.substr(4))
      if (!is_digit(c)) return std::nullopt;
  }
  // K5+030.250 is the decimal number 5030.250: read as one text, it is the
  // correctly rounded double of the station, the same as 5030.25 written in
  // metres (km * 1000 + m would round twice).
  std::string digits(negative ? "-" : "");
  digits.append(kilometres);
  digits.append(metres);
  const std::optional<double> value = strict_number(digits);
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return *value;
}

std::string field_detail(const StationSource& source, std::string_view text) {
  return source.field + " \"" + std::string(text) + "\"";
}

}  // namespace

std::optional<StationText> parse_station_text(std::string_view text) {
  text = trim_blanks(text);
  if (text.empty()) return std::nullopt;
  StationText station;
  const bool has_plus = text.find('+') != std::string_view::npos;
  if (has_plus) {
    // [letter]K...: a chain letter, when present, stands before the K.
    if (text.size() >= 2 && is_chain_letter(text[0]) && text[1] == 'K') {
      station.chain_letter = text[0];
      text.remove_prefix(1);
    }
    if (text.front() != 'K') return std::nullopt;
    const std::optional<double> value = k_notation_value(text);
    if (!value) return std::nullopt;
    station.value = *value;
    station.k_notation = true;
    return station;
  }
  if (is_chain_letter(text.front())) {
    station.chain_letter = text.front();
    text.remove_prefix(1);
  }
  const std::optional<double> value = strict_number(text);
  if (!value || !std::isfinite(*value)) return std::nullopt;
  station.value = *value;
  return station;
}

double read_station(const ChainTable& chains, std::string_view text, const StationSource& source) {
  const std::optional<StationText> station = parse_station_text(text);
  if (!station) throw InputError(source.file, source.line, field_detail(source, text) + " is not a station");
  if (station->chain_letter != 0 && station->chain_letter - 'A' >= kChainTableSize)
    throw InputError(source.file, source.line,
                     field_detail(source, text) + ": the chain letter " + station->chain_letter +
                         " lies beyond the broken-chain table");
  const std::string metres = shortest_general_text(station->value);
  std::string lettered;
  if (station->chain_letter != 0) {
    lettered = std::string(1, station->chain_letter) + metres;
  } else {
    const StationCheck check = zh_dlstr(chains, metres);
    if (!check.station_ok) throw CheckFailed(check.problem, Where{source.file, source.line, source.field}, check.args);
    lettered = check.zhdlstr;
  }
  try {
    return zx_parse_station(chains, lettered);
  } catch (const ComputeError& error) {
    throw InputError(source.file, source.line, field_detail(source, text) + ": " + error.what());
  }
}

}  // namespace kelvarn::stationing
