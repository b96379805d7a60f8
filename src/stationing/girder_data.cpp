// Reading the girder data file.
//
// The file is read once from the top.  The checks of the layout line, the two
// offset lines and the span rows end the reading with the message the
// engineer is shown for them; the capacity of a deck is checked from the
// repeat counts before a single girder is laid out, so that a mistyped count
// such as 1e9*2.5 fails at once.
#include "stationing/girder_data.h"

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "common/failure.h"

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

// --- The messages of the checks --------------------------------------------

[[noreturn]] void refuse(const TextFile& file, int line, std::string text, const std::string& what) {
  throw CheckFailed(Message{kErrorTitle, std::move(text), Icon::critical, line_detail(file, line, what)});
}

std::string head_line_message(int line) { return "梁长资料第" + std::to_string(line) + "行数据有误！"; }

std::string field_count_message(int line) {
  return "梁长资料第 " + std::to_string(line) + " 行数据有误，数据过多或过少！";
}

std::string side_flag_message(int line) {
  return "梁长资料第 " + std::to_string(line) + " 行数据中左右标识标识有误！";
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
    refuse(file, 1, head_line_message(1),
           count_of(count, "number") +
               "; the layout line holds the skew angle alone (mode JX) or the skew angle and "
               "the reference-line offsets of the left and right deck (mode PX)");
  const std::vector<std::string> fields = split_fields(text);
  data.skew_angle = strict_field(file, 1, fields[0], "skew angle");
  if (fields.size() == 1) {
    data.layout_mode = "JX";
    return;
  }
  data.layout_mode = "PX";
  data.px_ref_offset_l = strict_field(file, 1, fields[1], "left reference-line offset");
  data.px_ref_offset_r = strict_field(file, 1, fields[2], "right reference-line offset");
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
// the repeat count 0 and abc the value 0).  A count of copies must be a whole
// number and not negative.
GirderToken read_token(const TextFile& file, int line, const std::string& token) {
  const std::size_t star = token.find('*');
  if (star == std::string::npos) return {1, lenient_number(token)};
  const GirderToken parsed{lenient_number(std::string_view(token).substr(0, star)),
                           lenient_number(std::string_view(token).substr(star + 1))};
  if (parsed.repeat_count < 0 || std::floor(parsed.repeat_count) != parsed.repeat_count)
    refuse(file, line, head_line_message(line),
           "repeat count of '" + token + "' is not a whole number of girders (0 or more)");
  return parsed;
}

std::vector<GirderToken> read_tokens(const TextFile& file, int line, const char* deck) {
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
  for (const std::string& text : texts) tokens.push_back(read_token(file, line, text));
  return tokens;
}

// The number of steps the tokens expand to, checked against the deck's
// capacity before any is laid out.
void require_deck_room(const TextFile& file, int line, const char* deck,
                       const std::vector<GirderToken>& tokens) {
  double steps = 0;
  for (const GirderToken& token : tokens) steps += token.repeat_count;
  const std::string count = shortest_number(steps);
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
std::vector<double> read_girder_steps(const TextFile& file, int line, const char* deck) {
  const std::vector<GirderToken> tokens = read_tokens(file, line, deck);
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

std::array<double, 4> read_edge_line(const TextFile& file, int line, const char* what) {
  const std::string& text = head_line(file, line, what);
  const std::size_t count = count_fields(text);
  if (count != 4)
    refuse(file, line, head_line_message(line),
           count_of(count, "number") + "; the " + what +
               " line holds four offsets: left deck 1 and 2, right deck 1 and 2");
  const std::vector<std::string> fields = split_fields(text);
  const std::string offset = std::string(what) + " offset";
  std::array<double, 4> offsets{};
  for (std::size_t k = 0; k < 4; ++k) offsets[k] = strict_field(file, line, fields[k], offset.c_str());
  return offsets;
}

// The edge-girder edge lines are laid out as two more girders of each deck.
void read_edge_girder_line(const TextFile& file, GirderData& data) {
  const auto [l1, l2, r1, r2] = read_edge_line(file, 4, "edge-girder edge line");
  data.edge_girder_offset_l1 = l1;
  data.edge_girder_offset_l2 = l2;
  data.edge_girder_offset_r1 = r1;
  data.edge_girder_offset_r2 = r2;
  data.girder_offset_l.insert(data.girder_offset_l.end(), {l1, l2});
  data.girder_offset_r.insert(data.girder_offset_r.end(), {r1, r2});
  data.girder_count_l += 2;
  data.girder_count_r += 2;
}

void read_deck_edge_line(const TextFile& file, GirderData& data) {
  const auto [l1, l2, r1, r2] = read_edge_line(file, 5, "deck edge line");
  data.deck_edge_offset_l1 = l1;
  data.deck_edge_offset_l2 = l2;
  data.deck_edge_offset_r1 = r1;
  data.deck_edge_offset_r2 = r2;
}

// --- Span rows ------------------------------------------------------------------

// A station text as continuous chainage.  A station that zh_dlstr refuses (in
// a gap, or in an overlap without its chain letter) ends the reading with the
// message zh_dlstr gave.
double span_station(const TextFile& file, int line, const ChainTable& chains, const std::string& text,
                    const char* which) {
  const StationCheck check = zh_dlstr(chains, text);
  if (!check.station_ok) {
    Message message = check.message;
    if (message.detail.empty())
      message.detail = line_detail(file, line, std::string(which) + " station " + text);
    throw CheckFailed(std::move(message));
  }
  try {
    return require_finite(zx_parse_station(chains, check.zhdlstr), which);
  } catch (const ComputeError& error) {
    throw ComputeError(line_detail(file, line, std::string(which) + " station " + text + ": " +
                                                   error.what()));
  }
}

// The deck of a span: Z left, Y right, ZY both; L, R and LR are the same in
// Latin letters, in either case.
std::string side_flag_of(const TextFile& file, int line, const std::string& field) {
  std::string flag = field;
  for (char& c : flag)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (flag == "LR") flag = "ZY";
  if (flag == "L") flag = "Z";
  if (flag == "R") flag = "Y";
  if (flag != "ZY" && flag != "Z" && flag != "Y")
    refuse(file, line, side_flag_message(line),
           "deck '" + field + "' is none of Z (L) left, Y (R) right, ZY (LR) both");
  return flag;
}

// The fields are counted before they are split: a row of millions of them is
// refused without building them.
void read_span_row(const TextFile& file, int line, const std::string& text, const ChainTable& chains,
                   std::string_view text10, GirderData& data) {
  const std::size_t count = count_fields(text);
  if (count < 3 || count > 6)
    refuse(file, line, field_count_message(line),
           count_of(count, "field") +
               "; a span row holds 3 to 6: name, start station, end station, "
               "[length deduction, [segment length, [deck Z, Y or ZY]]]");
  const std::vector<std::string> fields = split_fields(text);
  data.span_name.push_back(fields[0]);
  data.span_start_text.push_back(fields[1]);
  data.span_start.push_back(span_station(file, line, chains, fields[1], "start"));
  data.span_end_text.push_back(fields[2]);
  data.span_end.push_back(span_station(file, line, chains, fields[2], "end"));
  data.length_deduction.push_back(fields.size() >= 4 ? lenient_number(fields[3]) : 0.0);
  // lenient_number passes over the leading blanks of the box's text itself.
  data.segment_length.push_back(lenient_number(fields.size() >= 5 ? std::string_view(fields[4]) : text10));
  data.side_flag.push_back(fields.size() == 6 ? side_flag_of(file, line, fields[5]) : "ZY");
  ++data.span_count;
}

// Span row i is line i + 5; the rows end at the end of the file or at the
// first empty line, and whatever follows that is not read.  A bridge needs at
// least one span.
void read_span_rows(const TextFile& file, const ChainTable& chains, std::string_view text10,
                    GirderData& data) {
  constexpr int kFirstRowLine = 6;
  for (int line = kFirstRowLine; line <= static_cast<int>(file.lines.size()); ++line) {
    const std::string& text = file.lines[static_cast<std::size_t>(line - 1)];
    if (count_fields(text) == 0) break;
    if (data.span_count == kSpanCapacity)
      throw ComputeError(line_detail(file, line, "more than " + std::to_string(kSpanCapacity) + " spans"));
    read_span_row(file, line, text, chains, text10, data);
  }
  if (data.span_count == 0)
    refuse(file, kFirstRowLine, field_count_message(kFirstRowLine), "no span row after line 5");
}

}  // namespace

GirderData read_girder_data(const TextFile& file, const ChainTable& chains, std::string_view text10) {
  GirderData data;
  read_layout_line(file, data);
  data.girder_spacing_l = read_girder_steps(file, 2, "left deck girder line");
  data.girder_spacing_r = read_girder_steps(file, 3, "right deck girder line");
  data.girder_offset_l = girder_offsets(data.girder_spacing_l, "offset of a left deck girder");
  data.girder_offset_r = girder_offsets(data.girder_spacing_r, "offset of a right deck girder");
  data.girder_count_l = static_cast<int>(data.girder_spacing_l.size());
  data.girder_count_r = static_cast<int>(data.girder_spacing_r.size());
  read_edge_girder_line(file, data);
  read_deck_edge_line(file, data);
  read_span_rows(file, chains, text10, data);
  return data;
}

}  // namespace kelvarn::stationing
