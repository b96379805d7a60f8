// Broken-chain stationing of the main line.
//
// The chain table is plain data: chains 1..n in file order (their order along
// the route; nothing sorts them), closed by entry 0 (station 0) and entry n+1
// (the route's end), both without a jump.  Converting a lettered station to
// chainage undoes the jumps of the chains before its segment; converting a
// chainage to a station value applies the jumps of the chains it has passed.
// Nothing is rounded except the display text.

#include "stationing/broken_chain.h"

#include "common/number_text.h"

#include <cmath>
#include <string>

namespace kelvarn::stationing {
namespace {

bool is_chain_letter(char c) { return c >= 'A' && c <= 'Z'; }

std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// One field of a chain line as a strict number, or an InputError naming it.
double chain_field(const TextFile& file, int line, const std::string& field, const char* what) {
  const auto value = strict_number(field);
  if (!value) throw InputError(file.path, line, std::string("the ") + what + " \"" + field + "\" is not a number");
  return *value;
}

// Entry 0 is station 0 and entry n+1 the route's end, neither with a jump, so
// that every segment has a chain on both sides.
void write_closing_entries(ChainTable& table, double route_end_station) {
  table.chain_back[0] = table.chain_ahead[0] = 0;
  const auto end = static_cast<std::size_t>(table.chain_count + 1);
  table.chain_back[end] = table.chain_ahead[end] = route_end_station;
}

// The station lies where the numbering jumped forward over it, or where it
// jumped back over it and the station occurs twice.
void refuse(StationCheck& check, Problem problem, const ChainTable& chains, int i, std::string_view zhstr) {
  check.station_ok = false;
  check.problem = problem;
  check.args = {std::string(zhstr), std::to_string(i), shortest_general_text(chains.chain_back[i]),
                shortest_general_text(chains.chain_ahead[i])};
}

// The running station value over the chains the chainage passes (the loop of
// sj_dl_chg), and the number of chains passed.
struct SegmentValue {
  double station_value;
  int chains_passed;
};

SegmentValue segment_value(const ChainTable& chains, double sjzh) {
  SegmentValue result{sjzh, 0};
  for (int i = 1; i <= chains.chain_count; ++i) {
    if (result.station_value > chains.chain_back[i]) {
      result.station_value += chains.chain_ahead[i] - chains.chain_back[i];
      ++result.chains_passed;
    }
  }
  result.station_value = require_finite(result.station_value, "station value of a chainage");
  return result;
}

// "K0+000.000" for a station value: kilometres, metres within the kilometre
// and three decimals.  The value is rounded to the millimetre once, as a
// decimal text, so that a carry reaches the kilometres (999.9996 m reads
// K1+000.000).  A negative value carries its sign before the kilometres and
// the digits give its magnitude: -12.345 m reads K-0+012.345, -1200 m reads
// K-1+200.000; a value that rounds to zero has no sign.
std::string kilometre_text(double station_value) {
  const std::string digits = fixed_text(std::fabs(station_value), 3);
  if (digits.size() < 4 || digits[digits.size() - 4] != '.')
    throw ComputeError("station value cannot be written: " + shortest_general_text(station_value));
  const char* end = digits.data() + digits.size();
  std::string whole(digits.data(), end - 4);  // the whole metres, without ".ddd"
  const std::string decimals(end - 3, end);
  if (whole.size() < 4) whole.insert(0, 4 - whole.size(), '0');
  const std::string kilometres = whole.substr(0, whole.size() - 3);
  const std::string metres = whole.substr(whole.size() - 3);
  const bool rounds_to_zero = whole.find_first_not_of('0') == std::string::npos && decimals == "000";
  const std::string sign = station_value < 0 && !rounds_to_zero ? "-" : "";
  return "K" + sign + kilometres + "+" + metres + "." + decimals;
}

// A station value in feet as a US station: the hundreds, "+", the two
// digits of the feet within the hundred and two decimals (12820 ft is
// 128+20.00, -12.345 ft is -0+12.35).
std::string us_station_text(double station_value) {
  const std::string digits = fixed_text(std::fabs(station_value), 2);
  if (digits.size() < 3 || digits[digits.size() - 3] != '.')
    throw ComputeError("station value cannot be written: " + shortest_general_text(station_value));
  const char* end = digits.data() + digits.size();
  std::string whole(digits.data(), end - 3);
  const std::string decimals(end - 2, end);
  if (whole.size() < 3) whole.insert(0, 3 - whole.size(), '0');
  const std::string hundreds = whole.substr(0, whole.size() - 2);
  const std::string feet = whole.substr(whole.size() - 2);
  const bool rounds_to_zero = whole.find_first_not_of('0') == std::string::npos && decimals == "00";
  const std::string sign = station_value < 0 && !rounds_to_zero ? "-" : "";
  return sign + hundreds + "+" + feet + "." + decimals;
}

}  // namespace

ChainTable read_broken_chains(const TextFile& file, double route_end_station, Warnings* warnings) {
  ChainTable table;
  for (std::size_t index = 0; index < file.lines.size(); ++index) {
    const int line = static_cast<int>(index) + 1;
    // Fields beyond the second are not read (nor split).
    const std::vector<std::string> fields = split_fields(file.lines[index], 2);
    if (fields.empty()) break;  // an empty line ends the list of chains
    // A lone -1 on the first line says "no broken chains", as -1 -1 does.
    if (index == 0 && fields.size() == 1 && strict_number(fields[0]) == -1.0) break;
    if (table.chain_count == kChainCapacity)
      throw InputError(file.path, line,
                       "the broken-chain table holds at most " + std::to_string(kChainCapacity) + " chains");
    if (fields.size() < 2)
      throw InputError(file.path, line, "a broken chain needs its back and its ahead station; the ahead station is missing");
    const double back = chain_field(file, line, fields[0], "back station");
    const double ahead = chain_field(file, line, fields[1], "ahead station");
    ++table.chain_count;
    table.chain_back[static_cast<std::size_t>(table.chain_count)] = back;
    table.chain_ahead[static_cast<std::size_t>(table.chain_count)] = ahead;
  }
  write_closing_entries(table, route_end_station);
  // A first back station of -1 declares a route without broken chains.
  if (table.chain_back[1] == -1) table.chain_count = 0;
  // Chain k lies after chain k - 1 along the route when its back station,
  // counted in the numbering that chain k - 1 began, is beyond that
  // numbering's start, the ahead station of chain k - 1.
  if (warnings != nullptr)
    for (int k = 2; k <= table.chain_count; ++k)
      if (table.chain_back[static_cast<std::size_t>(k)] < table.chain_ahead[static_cast<std::size_t>(k - 1)])
        warnings->push_back({WarningCode::chains_out_of_order, Where{file.path, k, "back station"},
                             {std::to_string(k), std::to_string(k - 1)}});
  return table;
}

ChainTable no_broken_chains(double route_end_station) {
  ChainTable table;
  write_closing_entries(table, route_end_station);
  return table;
}

StationCheck zh_dlstr(const ChainTable& chains, std::string_view zhstr) {
  StationCheck check;
  const std::string_view trimmed = trim_blanks(zhstr);
  if (trimmed.empty() || is_chain_letter(trimmed.front()) || chains.chain_count == 0) {
    check.zhdlstr = std::string(zhstr);
    return check;
  }
  const double x = lenient_number(trimmed);
  const int n = chains.chain_count;
  for (int i = 1; i <= n; ++i) {
    if (chains.chain_back[i] < x && x < chains.chain_ahead[i]) {
      refuse(check, Problem::station_in_gap, chains, i, zhstr);
      return check;
    }
  }
  for (int i = 1; i <= n; ++i) {
    const bool overlap = chains.chain_back[i] > chains.chain_ahead[i];
    if (overlap && chains.chain_ahead[i] <= x && x <= chains.chain_back[i]) {
      refuse(check, Problem::station_in_overlap, chains, i, zhstr);
      return check;
    }
  }
  // A station equal to a back station still belongs to the segment before.
  int segment = 1;
  for (int i = 1; i <= n; ++i)
    if (x > chains.chain_back[i]) ++segment;
  check.zhdlstr = static_cast<char>(64 + segment) + std::string(trimmed);
  return check;
}

double zx_parse_station(const ChainTable& chains, std::string_view text) {
  if (text.empty() || !is_chain_letter(text.front())) return lenient_number(text);
  const int k = text.front() - 'A';
  if (k >= kChainTableSize)
    throw ComputeError("station " + std::string(text) + ": the chain letter " + text.front() +
                       " lies beyond the " + std::to_string(kChainTableSize) +
                       " entries of the broken-chain table");
  // Undo the jumps of the chains between the first segment and this one.  A
  // letter past the last segment also runs over the zero entries beyond the
  // closing entry, which add nothing: it acts as the last segment.
  double v = lenient_number(text.substr(1));
  for (int i = k; i >= 1; --i) v = v - chains.chain_ahead[i] + chains.chain_back[i];
  return require_finite(v, "chainage of a station");
}

double sj_dl_chg(const ChainTable& chains, double sjzh) { return segment_value(chains, sjzh).station_value; }

std::string zx_station_text(const ChainTable& chains, double chainage) {
  require_finite(chainage, "chainage of a station text");
  const SegmentValue segment = segment_value(chains, chainage);
  const std::string number = chains.notation == StationNotation::us_station ? us_station_text(segment.station_value)
                                                                             : kilometre_text(segment.station_value);
  if (chains.chain_count == 0) return number;
  const int c = 1 + segment.chains_passed;
  const char letter = c <= 25 ? static_cast<char>(64 + c) : 'Z';
  return letter + number;
}

}  // namespace kelvarn::stationing
