// Reading the girder data file.
//
// The file is read once from the top.  The checks of the layout line, the two
// offset lines and the span rows end the reading with the message the
// engineer is shown for them; the capacity of a deck is checked from the
// repeat counts before a single girder is laid out, so that a mistyped count
// such as 1e9*2.5 fails at once.
#include "stationing/girder_data.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "common/failure.h"
#include "common/number_text.h"
#include "stationing/station_text.h"

namespace kelvarn::stationing {
namespace {

// One token of a deck line: r*v, or a plain v with the repeat count 1.
struct GirderToken {
  double repeat_count = 1;
  double value = 0;
};

std::string line_detail(const TextFile& file, int line, const std::string& what) {
  return file.path + ", line " + std::to_string(line) + ": " + what;
}

// --- The checks ---------------------------------------------------------------

// A check of the file that failed: the problem, its line and field, the values.
[[noreturn]] void refuse(const TextFile& file, int line, Problem problem, const char* field,
                         std::vector<std::string> args = {}) {
  throw CheckFailed(problem, Where{file.path, line, field}, std::move(args));
}

std::string count_of(std::size_t count, const char* thing) {
  return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

// --- Fields ------------------------------------------------------------------

// Lines 1 to 5 must be there; the span rows end quietly at the end of the file.
const std::string& head_line(const TextFile& file, int line, const char* what) {
  if (line > static_cast<int>(file.lines.size()))
    throw InputError(file.path, line, std::string("the file ends before the ") + what);
  return file.lines[static_cast<std::size_t>(line - 1)];
}

double strict_field(const TextFile& file, int line, const std::string& field, const char* what) {
  const std::optional<double> value = strict_number(field);
  if (!value) throw InputError(file.path, line, std::string(what) + " '" + field + "' is not a number");
  return *value;
}

// --- Line 1: layout mode and skew ---------------------------------------------

void read_layout_line(const TextFile& file, GirderData& data) {
  const std::string& text = head_line(file, 1, "layout line");
  const std::size_t count = count_fields(text);
  if (count != 1 && count != 3)
    refuse(file, 1, Problem::girder_layout_line_count, "layout line", {std::to_string(count)});
  const std::vector<std::string> fields = split_fields(text);
  data.skew_angle = strict_field(file, 1, fields[0], "skew angle");
  if (fields.size() == 1) {
    data.layout_mode = LayoutMode::jx;
    return;
  }
  data.layout_mode = LayoutMode::px;
  data.deck(Deck::left).px_ref_offset = strict_field(file, 1, fields[1], "left reference-line offset");
  data.deck(Deck::right).px_ref_offset = strict_field(file, 1, fields[2], "right reference-line offset");
}

// --- Lines 2 and 3: the girders of a deck --------------------------------------

// The text of a deck line as its tokens are read from it.  Brackets only
// group a repeat for the eye and are dropped, and the repeat may be written
// with x, X or the multiplication sign; both happen before the blanks are
// collapsed, so "( 1.25 4x2.5 )" reads as "1.25 4*2.5".  In UTF-8 no
// character is a piece of another, so one pass does both.
std::string deck_text(std::string_view line) {
  constexpr std::string_view kOpen = "（", kClose = "）", kTimes = "×";
  std::string text;
  text.reserve(line.size());
  for (std::size_t at = 0; at < line.size();) {
    const char c = line[at];
    if (c == '(' || c == ')') {
      at += 1;
    } else if (c == 'x' || c == 'X') {
      text += '*';
      at += 1;
    } else if (static_cast<unsigned char>(c) < 0x80) {
      text += c;
      at += 1;
    } else if (const std::string_view rest = line.substr(at); rest.starts_with(kOpen) || rest.starts_with(kClose)) {
      at += kOpen.size();
    } else if (rest.starts_with(kTimes)) {
      text += '*';
      at += kTimes.size();
    } else {
      text += c;
      at += 1;
    }
  }
  return text;
}

// r*v: r is read before the first "*", v after it, both leniently (so *3 has
// the repeat count 0 and abc the value 0), each reported when it is not
// wholly a number.  A count of copies must be a whole number and not
// negative.
GirderToken read_token(const TextFile& file, int line, const std::string& token, const char* deck,
                       Warnings* warnings) {
  const Where where{file.path, line, deck};
  const std::size_t star = token.find('*');
  if (star == std::string::npos) return {1, lenient_number(token, where, warnings)};
  const GirderToken parsed{lenient_number(std::string_view(token).substr(0, star), where, warnings),
                           lenient_number(std::string_view(token).substr(star + 1), where, warnings)};
  if (parsed.repeat_count < 0 || std::floor(parsed.repeat_count) != parsed.repeat_count)
    refuse(file, line, Problem::girder_repeat_count, "repeat count", {token});
  return parsed;
}

std::vector<GirderToken> read_tokens(const TextFile& file, int line, const char* deck, Warnings* warnings) {
  // The tokens are counted before they are split: a line of millions of
  // them is refused without building them.
  const std::string text = deck_text(head_line(file, line, deck));
  const std::size_t count = count_fields(text);
  if (count > static_cast<std::size_t>(kGirderTokenCapacity))
    throw ComputeError(line_detail(file, line, count_of(count, "token") + " on the " + deck +
                                                   "; a deck line holds at most " +
                                                   std::to_string(kGirderTokenCapacity)));
  const std::vector<std::string> texts = split_fields(text);
  std::vector<GirderToken> tokens;
  for (const std::string& text : texts) tokens.push_back(read_token(file, line, text, deck, warnings));
  return tokens;
}

// The number of steps the tokens expand to, checked against the deck's
// capacity before any is laid out.
void require_deck_room(const TextFile& file, int line, const char* deck,
                       const std::vector<GirderToken>& tokens) {
  double steps = 0;
  for (const GirderToken& token : tokens) steps += token.repeat_count;
  const std::string count = shortest_general_text(steps);
  if (steps > kGirderEntryCapacity)
    throw ComputeError(line_detail(file, line, "the " + std::string(deck) + " expands to " + count +
                                                   " girder steps; a deck holds at most " +
                                                   std::to_string(kGirderEntryCapacity)));
  if (steps > kGirderCapacity)
    throw ComputeError(line_detail(file, line, "the " + std::string(deck) + " has " + count +
                                                   " girders; with its two edge-girder edge lines "
                                                   "a deck holds at most " +
                                                   std::to_string(kGirderCapacity)));
}

// The steps of a deck from the design line outward, the tokens expanded in order.
std::vector<double> read_girder_steps(const TextFile& file, int line, const char* deck, Warnings* warnings) {
  const std::vector<GirderToken> tokens = read_tokens(file, line, deck, warnings);
  require_deck_room(file, line, deck, tokens);
  std::vector<double> steps;
  for (const GirderToken& token : tokens)
    steps.insert(steps.end(), static_cast<std::size_t>(token.repeat_count), token.value);
  return steps;
}

// Offset 0 is the design line; each girder lies one step beyond the last.
std::vector<double> girder_offsets(const std::vector<double>& steps, const char* deck) {
  std::vector<double> offsets{0};
  for (const double step : steps)
    offsets.push_back(require_finite(offsets.back() + step, deck));
  return offsets;
}

// --- Lines 4 and 5: edge-girder and deck edge lines ------------------------------

std::array<double, 4> read_edge_line(const TextFile& file, int line, const char* what, Problem miscount) {
  const std::string& text = head_line(file, line, what);
  const std::size_t count = count_fields(text);
  if (count != 4) refuse(file, line, miscount, what, {std::to_string(count)});
  const std::vector<std::string> fields = split_fields(text);
  const std::string offset = std::string(what) + " offset";
  std::array<double, 4> offsets{};
  for (std::size_t k = 0; k < 4; ++k) offsets[k] = strict_field(file, line, fields[k], offset.c_str());
  return offsets;
}

// The edge-girder edge lines (line 4) and the deck edge lines (line 5): left
// deck 1 and 2, right deck 1 and 2.
void read_edge_lines(const TextFile& file, GirderData& data) {
  const auto [gl1, gl2, gr1, gr2] =
      read_edge_line(file, 4, "edge-girder edge line", Problem::girder_edge_girder_line_count);
  data.deck(Deck::left).edge_girder_offset = {gl1, gl2};
  data.deck(Deck::right).edge_girder_offset = {gr1, gr2};
  const auto [dl1, dl2, dr1, dr2] = read_edge_line(file, 5, "deck edge line", Problem::girder_deck_edge_line_count);
  data.deck(Deck::left).deck_edge_offset = {dl1, dl2};
  data.deck(Deck::right).deck_edge_offset = {dr1, dr2};
}

// --- Span rows ------------------------------------------------------------------

// A station text as continuous chainage, read strictly by read_station: a
// text that is no station is refused with this line and field, and a station
// that zh_dlstr refuses (in a gap, or in an overlap without its chain letter)
// ends the reading with the problem zh_dlstr found.  A chain letter while no
// chain is in force is taken at face value, one past the last chain in the
// last chain's segment, as always; both are reported.
double span_station(const TextFile& file, int line, const ChainTable& chains, const std::string& text,
                    const char* which, Warnings* warnings) {
  const std::string field = std::string(which) + " station";
  const double station = require_finite(read_station(chains, text, StationSource{file.path, line, field}), which);
  const std::optional<StationText> parts = parse_station_text(text);
  if (warnings != nullptr && parts && parts->chain_letter != 0) {
    const Where where{file.path, line, field};
    const char last_letter = static_cast<char>('A' + chains.chain_count);
    if (chains.chain_count == 0)
      warnings->push_back({WarningCode::chain_letter_without_chains, where, {text}});
    else if (parts->chain_letter > last_letter)
      warnings->push_back({WarningCode::chain_letter_past_last, where, {text, std::string(1, last_letter)}});
  }
  return station;
}

// The deck of a span: Z left, Y right, ZY both; L, R and LR are the same in
// Latin letters, in either case.
DeckSide side_of(const TextFile& file, int line, const std::string& field) {
  std::string flag = field;
  for (char& c : flag)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (flag == "LR") flag = "ZY";
  if (flag == "L") flag = "Z";
  if (flag == "R") flag = "Y";
  if (flag == "ZY") return DeckSide::both;
  if (flag == "Z") return DeckSide::left;
  if (flag == "Y") return DeckSide::right;
  refuse(file, line, Problem::girder_deck_letters, "deck", {field});
}

// The fields are counted before they are split: a row of millions of them is
// refused without building them.
void read_span_row(const TextFile& file, int line, const std::string& text, const ChainTable& chains,
                   std::string_view default_segment_text, GirderData& data, Warnings* warnings) {
  const std::size_t count = count_fields(text);
  if (count < 3 || count > 6) refuse(file, line, Problem::girder_span_field_count, "span row", {std::to_string(count)});
  const std::vector<std::string> fields = split_fields(text);
  SpanRow row;
  row.name = fields[0];
  row.start_text = fields[1];
  row.start = span_station(file, line, chains, fields[1], "start", warnings);
  row.end_text = fields[2];
  row.end = span_station(file, line, chains, fields[2], "end", warnings);
  if (warnings != nullptr && row.end < row.start)
    warnings->push_back({WarningCode::span_reversed, Where{file.path, line, "end station"}, {row.name}});
  row.length_deduction =
      fields.size() >= 4 ? lenient_number(fields[3], Where{file.path, line, "length deduction"}, warnings) : 0.0;
  // lenient_number passes over the leading blanks of the setting's text
  // itself; the setting's own text (a window box) is not a field of the file.
  row.segment_length = fields.size() >= 5
                           ? lenient_number(fields[4], Where{file.path, line, "segment length"}, warnings)
                           : lenient_number(default_segment_text);
  row.side = fields.size() == 6 ? side_of(file, line, fields[5]) : DeckSide::both;
  data.spans.push_back(std::move(row));
}

// Span row i is line i + 5; the rows end at the end of the file or at the
// first empty line, and whatever follows that is not read.  A bridge needs at
// least one span.
void read_span_rows(const TextFile& file, const ChainTable& chains, std::string_view default_segment_text,
                    GirderData& data, Warnings* warnings) {
  constexpr int kFirstRowLine = 6;
  const int last_line = static_cast<int>(file.lines.size());
  for (int line = kFirstRowLine; line <= last_line; ++line) {
    const std::string& text = file.lines[static_cast<std::size_t>(line - 1)];
    if (count_fields(text) == 0) {
      // The rows after the blank line are not read; say how many there are.
      if (warnings == nullptr || data.spans.empty()) break;
      std::size_t unread = 0;
      for (int after = line + 1; after <= last_line; ++after)
        if (count_fields(file.lines[static_cast<std::size_t>(after - 1)]) != 0) ++unread;
      if (unread > 0)
        warnings->push_back(
            {WarningCode::rows_after_blank_line, Where{file.path, line, "span rows"}, {std::to_string(unread)}});
      break;
    }
    if (data.span_count() == kSpanCapacity)
      throw ComputeError(line_detail(file, line, "more than " + std::to_string(kSpanCapacity) + " spans"));
    read_span_row(file, line, text, chains, default_segment_text, data, warnings);
  }
  if (data.spans.empty()) refuse(file, kFirstRowLine, Problem::girder_no_span_rows, "span row");
}

// Spans of one deck that share more than a pier line: per deck, the spans
// sorted by their lower station, each against the highest upper station of
// the spans before it.  One warning per span that reaches into an earlier one.
void warn_overlapping_spans(const TextFile& file, const GirderData& data, Warnings& warnings) {
  constexpr double kTolerance = 1e-6;  // metres: spans meeting at a pier line touch, they do not overlap
  std::set<std::pair<std::size_t, std::size_t>> reported;  // a pair overlapping on both decks is told once
  for (const Deck deck : kDecks) {
    std::vector<std::size_t> order;
    for (std::size_t k = 0; k < data.spans.size(); ++k)
      if (on_deck(data.spans[k].side, deck)) order.push_back(k);
    const auto low = [&](std::size_t k) { return std::min(data.spans[k].start, data.spans[k].end); };
    const auto high = [&](std::size_t k) { return std::max(data.spans[k].start, data.spans[k].end); };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return low(a) < low(b); });
    std::optional<std::size_t> reach;  // the span reaching highest so far
    for (const std::size_t k : order) {
      if (reach && low(k) < high(*reach) - kTolerance && reported.emplace(k, *reach).second)
        warnings.push_back({WarningCode::spans_overlap, Where{file.path, span_row_line(k), "span row"},
                            {data.spans[k].name, data.spans[*reach].name}});
      if (!reach || high(k) > high(*reach)) reach = k;
    }
  }
}

}  // namespace

GirderData read_girder_data(const TextFile& file, const ChainTable& chains, std::string_view default_segment_text,
                            Warnings* warnings) {
  GirderData data;
  read_layout_line(file, data);
  DeckLines& left = data.deck(Deck::left);
  DeckLines& right = data.deck(Deck::right);
  left.girder_spacing = read_girder_steps(file, 2, "left deck girder line", warnings);
  right.girder_spacing = read_girder_steps(file, 3, "right deck girder line", warnings);
  left.girder_offset = girder_offsets(left.girder_spacing, "offset of a left deck girder");
  right.girder_offset = girder_offsets(right.girder_spacing, "offset of a right deck girder");
  read_edge_lines(file, data);
  read_span_rows(file, chains, default_segment_text, data, warnings);
  if (warnings != nullptr) warn_overlapping_spans(file, data, *warnings);
  return data;
}

void warn_spans_off_route(const GirderData& data, const std::string& file, double route_start, double route_end,
                          const ChainTable& chains, Warnings& warnings) {
  for (std::size_t k = 0; k < data.spans.size(); ++k) {
    const SpanRow& row = data.spans[k];
    const std::pair<double, const std::string*> stations[] = {{row.start, &row.start_text}, {row.end, &row.end_text}};
    for (const auto& [station, text] : stations) {
      const char* field = text == &row.start_text ? "start station" : "end station";
      const Where where{file, span_row_line(k), field};
      constexpr double kTolerance = 1e-6;  // metres: a span written at the route's very end is on it
      if (station < route_start - kTolerance)
        warnings.push_back({WarningCode::station_before_route, where, {*text, zx_station_text(chains, route_start)}});
      else if (station > route_end + kTolerance)
        warnings.push_back({WarningCode::station_beyond_route, where, {*text, zx_station_text(chains, route_end)}});
    }
  }
}

}  // namespace kelvarn::stationing
