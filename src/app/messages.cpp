#include "app/messages.h"

#include <array>

namespace kelvarn::app {

namespace {

using enum MessageId;

constexpr CatalogueEntry kCatalogue[] = {
    {error_title, "error_title", "错误", "", 0},
    {data_error_title, "data_error_title", "数据有误", "", 0},
    {data_format_text, "data_format_text", "数据文件格式有误！", "", 0},
    {cancelled_text, "cancelled_text", "读取文件被取消！", "", 0},
    {girder_line_text, "girder_line_text", "梁长资料第%1行数据有误！", "", 1},
    {girder_field_count_text, "girder_field_count_text", "梁长资料第 %1 行数据有误，数据过多或过少！", "", 1},
    {girder_deck_letters_text, "girder_deck_letters_text", "梁长资料第 %1 行数据中左右标识标识有误！", "", 1},
    {station_in_gap_text, "station_in_gap_text", "桩号%1不应存在%2和%3之间，请修改！", "", 3},
    {station_in_overlap_text, "station_in_overlap_text", "程序不能判断桩号%1所属的断链区间，需添加断链标识A、B、C...",
     "", 1},
    {plan_done_text, "plan_done_text", "======平面布置图完成======", "", 0},
    {girder_lengths_done_text, "girder_lengths_done_text", "======梁长表完成======", "", 0},
    {cantilevers_done_text, "cantilevers_done_text", "======边梁悬臂表完成======", "", 0},
    {step_too_small_text, "step_too_small_text", "增大步长重新初始化，再试试！", "", 0},
    {output_failed_text, "output_failed_text", "操作不当或其它错误！", "", 0},
    {progress_started, "progress_started", "  开始初始化", "", 0},
    {progress_span, "progress_span", "  正在初始化 %1/%2", "", 2},
    {progress_complete, "progress_complete", "  初始化完毕", "", 0},
    {progress_bar, "progress_bar", "正在初始化 [%1] %2/%3", "", 3},
    {girder_layout_line_count_detail, "girder_layout_line_count_detail", "",
     "%1, line %2: %3 numbers; the layout line holds the skew angle alone (mode JX) or the skew angle and the "
     "reference-line offsets of the left and right deck (mode PX)",
     3, 3,
     "%1, line %2: %3 number; the layout line holds the skew angle alone (mode JX) or the skew angle and the "
     "reference-line offsets of the left and right deck (mode PX)"},
    {girder_repeat_count_detail, "girder_repeat_count_detail", "",
     "%1, line %2: repeat count of '%3' is not a whole number of girders (0 or more)", 3},
    {girder_edge_girder_line_count_detail, "girder_edge_girder_line_count_detail", "",
     "%1, line %2: %3 numbers; the edge-girder edge line line holds four offsets: left deck 1 and 2, right deck 1 "
     "and 2",
     3, 3,
     "%1, line %2: %3 number; the edge-girder edge line line holds four offsets: left deck 1 and 2, right deck 1 "
     "and 2"},
    {girder_deck_edge_line_count_detail, "girder_deck_edge_line_count_detail", "",
     "%1, line %2: %3 numbers; the deck edge line line holds four offsets: left deck 1 and 2, right deck 1 and 2", 3,
     3, "%1, line %2: %3 number; the deck edge line line holds four offsets: left deck 1 and 2, right deck 1 and 2"},
    {girder_span_field_count_detail, "girder_span_field_count_detail", "",
     "%1, line %2: %3 fields; a span row holds 3 to 6: name, start station, end station, [length deduction, "
     "[segment length, [deck Z, Y or ZY]]]",
     3, 3,
     "%1, line %2: %3 field; a span row holds 3 to 6: name, start station, end station, [length deduction, "
     "[segment length, [deck Z, Y or ZY]]]"},
    {girder_no_span_rows_detail, "girder_no_span_rows_detail", "", "%1, line %2: no span row after line 5", 2},
    {girder_deck_letters_detail, "girder_deck_letters_detail", "",
     "%1, line %2: deck '%3' is none of Z (L) left, Y (R) right, ZY (LR) both", 3},
    {station_in_gap_detail, "station_in_gap_detail", "",
     "station %1 does not exist: broken chain %2 jumps forward from back station %3 to ahead station %4", 4},
    {station_in_overlap_detail, "station_in_overlap_detail", "",
     "station %1 occurs twice: broken chain %2 jumps back from back station %3 to ahead station %4; a chain letter "
     "must name its segment",
     4},
    {cause_detail, "cause_detail", "", "%1", 1},
    {warning_text_not_a_number, "warning_text_not_a_number", "", "text not wholly a number, read as %2: '%1'", 2},
    {warning_level_cross_section, "warning_level_cross_section", "",
     "no crossfall given: the cross-section is taken as level", 0},
    {warning_station_before_route, "warning_station_before_route", "",
     "station %1 lies before the route's start %2: the girders there lie on the extended start tangent", 2},
    {warning_station_beyond_route, "warning_station_beyond_route", "",
     "station %1 lies beyond the route's end %2: the girders there lie on the extended end tangent", 2},
    {warning_chain_letter_without_chains, "warning_chain_letter_without_chains", "",
     "station %1 carries a chain letter but no broken chain is in force: taken at face value", 1},
    {warning_chain_letter_past_last, "warning_chain_letter_past_last", "",
     "station %1 carries a chain letter past the last chain (%2): taken in the last chain's segment", 2},
    {warning_chains_out_of_order, "warning_chains_out_of_order", "",
     "broken chain %1 lies before broken chain %2 along the route", 2},
    {warning_spans_overlap, "warning_spans_overlap", "", "span %1 overlaps span %2 on the same deck", 2},
    {warning_span_reversed, "warning_span_reversed", "", "span %1 ends at a lower station than it starts", 1},
    {warning_rows_after_blank_line, "warning_rows_after_blank_line", "",
     "the table ends at this blank line; %1 rows after it are not read", 1, 1,
     "the table ends at this blank line; 1 row after it is not read"},
    {warning_dms_minutes_seconds, "warning_dms_minutes_seconds", "",
     "%1 read as degrees.minutes-seconds has 60 or more minutes or seconds", 1},
    {warning_dms_looks_decimal, "warning_dms_looks_decimal", "",
     "%1 looks like decimal degrees but is read as degrees.minutes-seconds (%2 degrees)", 2},
    {warning_landxml, "warning_landxml", "", "%2 (%1)", 2},
    {warning_ambiguous_foot, "warning_ambiguous_foot", "",
     "two feet at nearly the same distance: station %1 taken, also %2", 2},
    {warning_point_at_arc_centre, "warning_point_at_arc_centre", "",
     "the point lies at the centre of the arc from %1 to %2: every point of the arc is a foot", 2},
    {warning_beyond_route_end, "warning_beyond_route_end", "",
     "the point lies beyond the route's end: located on the extended end tangent at %1", 1},
    {warning_profile_overridden, "warning_profile_overridden", "",
     "the vertical profile of %1 replaces the profile of the alignment file", 1},
    {warning_place, "warning_place", "", "%1, line %2, %3", 3},
    {warning_place_file, "warning_place_file", "", "%1", 1},
    // The setting-out table.
    {setting_out_done_text, "setting_out_done_text", "======墩台放样表完成======",
     "====== setting-out table done ======", 0},
};

static_assert(std::size(kCatalogue) == static_cast<std::size_t>(entry_count_),
              "one catalogue entry per MessageId");

constexpr bool in_order() {
  for (std::size_t k = 0; k < std::size(kCatalogue); ++k)
    if (static_cast<std::size_t>(kCatalogue[k].id) != k) return false;
  return true;
}
static_assert(in_order(), "the catalogue lists the entries in the order of MessageId");

// How a coded failure is shown: its box and the detail beneath, and which
// values each of them takes.
struct Shown {
  MessageId title, text;
  Icon icon;
  std::vector<std::string> text_args;
  MessageId detail;
  std::vector<std::string> detail_args;
};

std::string arg(const Failure& failure, std::size_t k) {
  return k < failure.args().size() ? failure.args()[k] : std::string();
}

Shown shown(const Failure& failure) {
  const Where& where = failure.where();
  const std::string line = std::to_string(where.line);
  // The girder file's checks: the file and line, then the values.
  const auto girder = [&](MessageId text, MessageId detail) {
    std::vector<std::string> values{where.file, line};
    values.insert(values.end(), failure.args().begin(), failure.args().end());
    return Shown{error_title, text, Icon::critical, {line}, detail, std::move(values)};
  };
  switch (failure.problem()) {
    case Problem::girder_layout_line_count: return girder(girder_line_text, girder_layout_line_count_detail);
    case Problem::girder_repeat_count: return girder(girder_line_text, girder_repeat_count_detail);
    case Problem::girder_edge_girder_line_count:
      return girder(girder_line_text, girder_edge_girder_line_count_detail);
    case Problem::girder_deck_edge_line_count: return girder(girder_line_text, girder_deck_edge_line_count_detail);
    case Problem::girder_span_field_count: return girder(girder_field_count_text, girder_span_field_count_detail);
    case Problem::girder_no_span_rows: return girder(girder_field_count_text, girder_no_span_rows_detail);
    case Problem::girder_deck_letters: return girder(girder_deck_letters_text, girder_deck_letters_detail);
    case Problem::station_in_gap:
      return {data_error_title, station_in_gap_text,   Icon::none, {arg(failure, 0), arg(failure, 2), arg(failure, 3)},
              station_in_gap_detail, failure.args()};
    case Problem::station_in_overlap:
      return {data_error_title, station_in_overlap_text, Icon::none, {arg(failure, 0)}, station_in_overlap_detail,
              failure.args()};
    case Problem::plan_step_too_small:
      return {error_title, step_too_small_text, Icon::critical, {}, cause_detail, {arg(failure, 0)}};
    case Problem::plan_output_failed:
      return {error_title, output_failed_text, Icon::critical, {}, cause_detail, {arg(failure, 0)}};
    case Problem::none: break;
  }
  return {error_title, output_failed_text, Icon::critical, {}, cause_detail, {failure.what()}};
}

}  // namespace

std::span<const CatalogueEntry> catalogue() { return kCatalogue; }

const CatalogueEntry& entry(MessageId id) { return kCatalogue[static_cast<std::size_t>(id)]; }

std::string fill(std::string_view pattern, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(pattern.size());
  for (std::size_t at = 0; at < pattern.size(); ++at) {
    const char c = pattern[at];
    if (c == '%' && at + 1 < pattern.size()) {
      const char next = pattern[at + 1];
      if (next == '%') {
        out += '%';
        ++at;
        continue;
      }
      if (next >= '1' && next <= '9') {
        const auto k = static_cast<std::size_t>(next - '1');
        if (k < args.size()) out += args[k];
        ++at;
        continue;
      }
    }
    out += c;
  }
  return out;
}

std::string text(MessageId id, const std::vector<std::string>& args, Language language) {
  const CatalogueEntry& e = entry(id);
  const char* english = e.en;
  if (e.en_one != nullptr && e.plural_arg > 0 && static_cast<std::size_t>(e.plural_arg) <= args.size() &&
      args[static_cast<std::size_t>(e.plural_arg - 1)] == "1")
    english = e.en_one;
  const char* pattern = language == Language::zh ? (*e.zh ? e.zh : english) : (*english ? english : e.zh);
  return fill(pattern, args);
}

std::string say(MessageId id, const std::vector<std::string>& args) { return text(id, args, Language::zh); }

std::string detail_of(const Failure& failure) {
  if (failure.problem() == Problem::none) return failure.what();
  const Shown box = shown(failure);
  return say(box.detail, box.detail_args);
}

Message check_message(const Failure& failure) {
  const Shown box = shown(failure);
  return Message{say(box.title), say(box.text, box.text_args), box.icon, say(box.detail, box.detail_args)};
}

Message error_message(MessageId text_id, const std::string& detail) {
  return Message{say(error_title), say(text_id), Icon::critical, detail};
}

std::string progress_caption(const layout::LayoutProgress& event) {
  switch (event.stage) {
    case layout::LayoutStage::started: return say(progress_started);
    case layout::LayoutStage::span_done:
      return say(progress_span, {std::to_string(event.span), std::to_string(event.span_count)});
    case layout::LayoutStage::complete: return say(progress_complete);
  }
  return {};
}

std::string warning_text(const Warning& warning, Language language) {
  const std::string key = std::string("warning_") + warning_name(warning.code);
  MessageId id = MessageId::entry_count_;
  for (const CatalogueEntry& e : kCatalogue)
    if (key == e.key) id = e.id;
  if (id == MessageId::entry_count_) return key;  // a code without its entry: the tests catch it
  std::string place;
  if (warning.where.line > 0) {
    place = text(MessageId::warning_place,
                 {warning.where.file, std::to_string(warning.where.line), warning.where.field}, language);
    if (warning.where.field.empty()) place.resize(place.size() - 2);  // no ", " before an empty field
  } else if (!warning.where.file.empty()) {
    place = text(MessageId::warning_place_file, {warning.where.file}, language);
  }
  const std::string said = text(id, warning.args, language);
  return place.empty() ? said : place + ": " + said;
}

}  // namespace kelvarn::app
