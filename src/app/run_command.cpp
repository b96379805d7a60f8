// kelvarn run: Initialize from the command line, the result as JSON.
//
// The file prompts of the window become options: the driver asks for its
// files in its own order and gets the paths given here.  Its messages go to
// stderr, its progress to a one-line bar on stderr when that is a terminal.
#include <unistd.h>

#include <QCommandLineParser>
#include <chrono>
#include <cmath>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/bearing_run.h"
#include "app/commands.h"
#include "app/deferred_text.h"
#include "app/initialize.h"
#include "app/messages.h"
#include "app/output_commands.h"
#include "app/result_json.h"
#include "app/route_source.h"
#include "layout/setting_out.h"
#include "app/table_language_option.h"
#include "common/number_text.h"
#include "common/output_transaction.h"
#include "common/text_input.h"

namespace kelvarn::app {

std::string run_usage() { return say(MessageId::run_usage); }

std::string run_help() { return say(MessageId::run_help); }

namespace {

// What --out writes, in this order.
constexpr OutputKind kOutputs[] = {OutputKind::girder_lengths, OutputKind::cantilevers,
                                    OutputKind::plan_drawing, OutputKind::setting_out, OutputKind::ifc};

std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The stages of a run and how long each took, for --verbose.
class StageClock {
 public:
  void stage(MessageId name) {
    const auto now = std::chrono::steady_clock::now();
    stages_.emplace_back(std::move(name), std::chrono::duration<double>(now - last_).count());
    last_ = now;
  }

  // "stage: read the alignment: 0.004 s", one line each, and the total.
  std::string report() const {
    std::string out;
    double total = 0;
    for (const auto& [name, seconds] : stages_) {
      out += say(MessageId::stage_line, {say(name), fixed_text(seconds, 3)}) + '\n';
      total += seconds;
    }
    return out + say(MessageId::stage_line, {say(MessageId::stage_total), fixed_text(total, 3)}) + '\n';
  }

 private:
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
  std::vector<std::pair<MessageId, double>> stages_;
};

// The driver's view of the command line: the prompts answer with the paths
// given, in whatever order the driver asks.
class CommandLineUi : public InitializeUi {
 public:
  CommandLineUi(const BridgeRun& run, bool progress_bar, StageClock& clock)
      : run_(run), progress_bar_(progress_bar), clock_(clock) {}
  ~CommandLineUi() override { end_bar(); }

  // Each prompt ends the stage before it: the driver asks for a file just
  // before it reads it.
  std::optional<std::string> prompt(Dialog which, const std::string&, const std::string&) override {
    switch (which) {
      case Dialog::alignment:
      case Dialog::landxml: break;
      case Dialog::chains: clock_.stage(MessageId::stage_read_alignment); break;
      case Dialog::girders:
        clock_.stage(run_.engine == Engine::mainline ? MessageId::stage_read_chains : MessageId::stage_read_alignment);
        break;
    }
    switch (which) {
      case Dialog::alignment: return run_.alignment;
      case Dialog::chains: return run_.chains;  // empty: no broken chains
      case Dialog::girders: return run_.girders;
      case Dialog::landxml: return run_.alignment;
    }
    return std::nullopt;
  }

  void show_message(const Message& message) override {
    end_bar();
    std::cout.flush();
    std::cerr << message.text << '\n';
    if (!message.detail.empty()) std::cerr << message.detail << '\n';
  }

  void show_progress(const layout::LayoutProgress& event) override {
    if (event.stage == layout::LayoutStage::started) clock_.stage(MessageId::stage_read_girders);
    if (event.stage == layout::LayoutStage::complete) clock_.stage(MessageId::stage_lay_out);
    if (!progress_bar_) return;
    std::cerr << '\r' << bar_line(event) << "\x1b[K";
    bar_open_ = true;
    std::cerr.flush();
  }

 private:
  // The caption, and for a finished span a bar of its share of the spans:
  // "正在初始化 [#####.....] 3/12".
  static std::string bar_line(const layout::LayoutProgress& event) {
    if (event.stage != layout::LayoutStage::span_done || event.span_count <= 0) return trimmed(progress_caption(event));
    constexpr int kWidth = 30;
    const int filled = static_cast<int>(static_cast<long long>(kWidth) * event.span / event.span_count);
    const int clamped = filled < 0 ? 0 : filled > kWidth ? kWidth : filled;
    const std::string bar =
        std::string(static_cast<std::size_t>(clamped), '#') + std::string(static_cast<std::size_t>(kWidth - clamped), '.');
    return say(MessageId::progress_bar, {bar, std::to_string(event.span), std::to_string(event.span_count)});
  }

  void end_bar() {
    if (!bar_open_) return;
    std::cerr << '\n';
    bar_open_ = false;
  }

  const BridgeRun& run_;
  bool progress_bar_ = false;
  bool bar_open_ = false;
  StageClock& clock_;
};

// How an output is named in the summary and the messages.
std::string output_name(const std::string& path) {
  return path == kStandardOutput ? say(MessageId::standard_output_name) : path;
}

// A failed output on stderr: its message and detail, then what became of
// the files.
int report_output_failure(const Message& message, const std::vector<std::filesystem::path>& replaced) {
  std::cout.flush();
  std::cerr << message.text << '\n';
  if (!message.detail.empty()) std::cerr << message.detail << '\n';
  if (replaced.empty()) {
    std::cerr << say(MessageId::output_nothing_written) << '\n';
  } else {
    std::string files;
    for (const std::filesystem::path& file : replaced) files += (files.empty() ? "" : ", ") + file.string();
    std::cerr << say(MessageId::output_replaced_before_failure, {files}) << '\n';
  }
  return kExitFailed;
}

// The route's facts of the JSON result.
RouteFacts route_facts(const ProgramState& state) {
  RouteFacts facts;
  facts.linear_unit = alignment::landxml::unit_name(state.unit);
  facts.form = state.engine == Engine::mainline ? "mainline" : state.engine == Engine::interchange ? "interchange" : "landxml";
  facts.alignment_name = state.alignment_name;
  facts.station_equations = state.chains().chain_count;
  if (state.landxml_consistency) {
    const alignment::landxml::Consistency& c = *state.landxml_consistency;
    facts.landxml_check = {c.largest_deviation, c.deviation_element, c.largest_gap,
                           c.gap_element, c.chained_drift, c.length_difference};
  }
  return facts;
}

// The route's lines of the summary: the unit of a run not in metres, and
// for a LandXML alignment its name and the largest figures of its check.
std::string route_summary(const ProgramState& state) {
  std::string out;
  if (state.unit != LinearUnit::meter)
    out += say(MessageId::run_linear_unit, {alignment::landxml::unit_name(state.unit)}) + "\n";
  if (state.engine == Engine::landxml) {
    const std::string name = state.alignment_name.empty() ? say(MessageId::run_unnamed_alignment) : state.alignment_name;
    out += say(state.profile ? MessageId::run_landxml_alignment : MessageId::run_landxml_alignment_no_profile,
               {name, std::to_string(state.chains().chain_count)}) +
           "\n";
    if (state.landxml_consistency) {
      const alignment::landxml::Consistency& c = *state.landxml_consistency;
      out += say(MessageId::run_landxml_check, {shortest_text(c.largest_deviation), shortest_text(c.largest_gap),
                                                shortest_text(c.chained_drift), unit_symbol(state.unit)}) +
             "\n";
    }
  }
  return out;
}

// One girder of the bridge, for the summary.
struct GirderPick {
  double length = 0;
  std::size_t span = 0, girder = 0;  // 0-based
  Deck deck = Deck::left;
};

struct Extremes {
  std::optional<GirderPick> shortest, longest;

  void take(const GirderPick& pick) {
    if (!shortest || pick.length < shortest->length) shortest = pick;
    if (!longest || pick.length > longest->length) longest = pick;
  }
};

// The real girders of one deck (not its edge-girder edge lines).
void deck_extremes(Extremes& extremes, const ProgramState& state, Deck deck) {
  const std::vector<layout::SpanLayout>& spans = state.layout.spans;
  for (std::size_t i = 0; i < spans.size(); ++i) {
    const std::optional<layout::DeckSpanLayout>& layout = spans[i].deck(deck);
    if (!layout) continue;
    for (std::size_t j = 0; j < layout->girders.size(); ++j)
      extremes.take({layout->girders[j].length, i, j, deck});
  }
}

std::string girder_text(const ProgramState& state, const std::optional<GirderPick>& pick) {
  if (!pick) return say(MessageId::summary_none);
  return say(MessageId::summary_girder,
             {fixed_text(pick->length, 3), state.girders.spans[pick->span].name,
              say(pick->deck == Deck::left ? MessageId::deck_left : MessageId::deck_right),
              std::to_string(pick->girder + 1), unit_symbol(state.unit)});
}

std::string summary(const ProgramState& state, const BridgeRun& run) {
  const layout::LayoutResult& result = state.layout;
  Extremes extremes;
  for (Deck deck : kDecks) deck_extremes(extremes, state, deck);
  std::string out = say(MessageId::summary_spans, {std::to_string(state.girders.span_count()),
                                                    layout_mode_code(result.layout_mode),
                                                    fixed_text(state.girders.skew_angle, 3) + "°"}) + "\n";
  out += say(MessageId::summary_girders_per_deck,
             {std::to_string(result.girders_of(Deck::left)), std::to_string(result.girders_of(Deck::right))}) + "\n";
  out += route_summary(state);
  out += say(MessageId::summary_shortest, {girder_text(state, extremes.shortest)}) + "\n";
  out += say(MessageId::summary_longest, {girder_text(state, extremes.longest)}) + "\n";
  std::string written = run.json.empty() ? std::string() : output_name(run.json);
  if (!run.out_dir.empty()) {
    for (const OutputKind kind : kOutputs) {
      const std::filesystem::path file = std::filesystem::path(run.out_dir) / output_file_name(kind);
      written += (written.empty() ? "" : ", ") + file.string();
      // The setting-out table's CSV for total stations goes beside it.
      if (kind == OutputKind::setting_out) written += ", " + setting_out_csv_path(file).string();
    }
    if (state.bearings)
      written += ", " + (std::filesystem::path(run.out_dir) / output_file_name(OutputKind::bearings)).string();
  }
  for (const std::string* picture : {&run.svg, &run.png, &run.ifc})
    if (!picture->empty()) written += (written.empty() ? "" : ", ") + output_name(*picture);
  out += (written.empty() ? say(MessageId::summary_nothing_written) : say(MessageId::summary_written, {written})) +
         "\n";
  out += say(MessageId::summary_warnings, {std::to_string(state.warnings.size())}) + "\n";
  return out;
}

// The thread count of --jobs: digits only, at least 1; a count beyond what
// an unsigned holds is held at its largest (the layout uses no more threads
// than it has work for).
std::optional<unsigned> job_count(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  unsigned long long count = 0;
  for (const QChar c : text) {
    if (c < QChar('0') || c > QChar('9')) return std::nullopt;
    count = std::min<unsigned long long>(count * 10 + static_cast<unsigned>(c.unicode() - '0'), UINT_MAX);
  }
  if (count < 1) return std::nullopt;
  return static_cast<unsigned>(count);
}

// The seven colour numbers of --colors: whole numbers from 0 to 256 (the
// drawing's colour index, 256 "by layer"), read strictly.
std::optional<std::vector<double>> colour_list(const QString& text) {
  const QStringList parts = text.split(',');
  if (parts.size() != 7) return std::nullopt;
  std::vector<double> colours;
  for (const QString& part : parts) {
    const std::optional<double> colour = argument_number(part.trimmed());
    if (!colour || *colour != std::floor(*colour) || *colour < 0 || *colour > 256) return std::nullopt;
    colours.push_back(*colour);
  }
  return colours;
}

// A length option's value: a finite number greater than 0, read strictly.
std::optional<double> positive_length(const QString& text) {
  const std::optional<double> value = argument_number(text.trimmed());
  if (!value || !(*value > 0)) return std::nullopt;
  return value;
}

void set_colours(cad::PlanSettings& plan, const std::vector<double>& c) {
  plan.design_line_color = c[0];
  plan.reference_line_color = c[1];
  plan.deck_edge_color = c[2];
  plan.label_color = c[3];
  plan.pier_line_color = c[4];
  plan.girder_color = c[5];
  plan.cantilever_color = c[6];
}

struct RunOptions {
  RouteOptions route;
  QCommandLineOption girders{"girders", "girder data file", "FILE"};
  QCommandLineOption step{"step", "sampling step", "M"};
  QCommandLineOption segment{"segment", "default cantilever segment length", "M"};
  QCommandLineOption json{"json", "result file", "FILE"};
  QCommandLineOption out{"out", "output folder", "DIR"};
  QCommandLineOption no_labels{"no-labels", "no girder labels"};
  QCommandLineOption no_cantilever_lines{"no-cantilever-lines", "no cantilever lines"};
  QCommandLineOption text_height{"text-height", "label text height", "H"};
  QCommandLineOption colors{"colors", "colour numbers", "C1,...,C7"};
  QCommandLineOption svg{"svg", "plan picture (SVG)", "FILE"};
  QCommandLineOption png{"png", "plan picture (PNG)", "FILE"};
  QCommandLineOption png_width{"png-width", "PNG width in pixels", "PX"};
  QCommandLineOption elevations{"elevations", "elevation data file", "FILE"};
  QCommandLineOption strict{"strict", "any warning fails the run"};
  QCommandLineOption quiet{QStringList{"q", "quiet"}, "only warnings and errors"};
  QCommandLineOption verbose{QStringList{"v", "verbose"}, "the stages and their times"};
  QCommandLineOption jobs{"jobs", "threads of the layout", "N"};
  QCommandLineOption table_lang{"table-lang", "language of the tables and the drawing", "zh|en"};
  QCommandLineOption ifc{"ifc", "IFC 4.3 model", "FILE"};
  QCommandLineOption help{QStringList{"h", "help"}, "this help"};

  QList<QCommandLineOption> all() const {
    return route.all() + QList<QCommandLineOption>{girders, step, segment, json, out, no_labels, no_cantilever_lines,
                                                   text_height, colors, svg, png, png_width, elevations, jobs, strict,
                                                   quiet, verbose, table_lang, ifc,
                                                   help};
  }
};

// The run, or the usage error to report.
std::variant<BridgeRun, QString> read_run(const QCommandLineParser& parser, const RunOptions& options) {
  const auto source = route_source_from(parser, options.route);
  if (const auto* error = std::get_if<QString>(&source)) return *error;
  if (!parser.isSet(options.girders)) return QString::fromStdString(say(MessageId::run_no_girders));
  if (!parser.positionalArguments().isEmpty()) {
    return QString::fromStdString(
        say(MessageId::run_unexpected_argument, {parser.positionalArguments().first().toStdString()}));
  }
  BridgeRun run;
  const RouteSource& route = std::get<RouteSource>(source);
  run.engine = route.engine;
  run.alignment = route.alignment;
  run.chains = route.chains;
  run.alignment_name = route.alignment_name;
  run.girders = parser.value(options.girders).toStdString();
  // The command line checks its values strictly, before any file is read
  // (the window's boxes keep their lenient reading).
  for (const auto& [option, text] : {std::pair{&options.step, &run.step_text}, std::pair{&options.segment, &run.segment_text}}) {
    if (!parser.isSet(*option)) continue;
    const QString value = parser.value(*option);
    if (!positive_length(value))
      return QString::fromStdString(
          say(MessageId::run_length_positive, {"--" + option->names().first().toStdString(), value.toStdString()}));
    *text = value.trimmed().toStdString();
  }
  run.json = parser.value(options.json).toStdString();
  if (parser.isSet(options.json) && run.json.empty()) return QString::fromStdString(say(MessageId::run_needs_file, {"--json"}));
  run.out_dir = parser.value(options.out).toStdString();
  if (parser.isSet(options.out) && run.out_dir.empty()) return QString::fromStdString(say(MessageId::run_out_needs_folder));
  run.svg = parser.value(options.svg).toStdString();
  if (parser.isSet(options.svg) && run.svg.empty()) return QString::fromStdString(say(MessageId::run_needs_file, {"--svg"}));
  run.png = parser.value(options.png).toStdString();
  if (parser.isSet(options.png) && run.png.empty()) return QString::fromStdString(say(MessageId::run_needs_file, {"--png"}));
  if (parser.isSet(options.png_width)) {
    if (!parser.isSet(options.png)) return QString::fromStdString(say(MessageId::run_png_width_without_png));
    bool whole = false;
    run.png_width = parser.value(options.png_width).trimmed().toInt(&whole);
    if (!whole || run.png_width < 16 || run.png_width > 20000)
      return QString::fromStdString(say(MessageId::run_png_width_range));
  }
  run.elevations = parser.value(options.elevations).toStdString();
  if (parser.isSet(options.elevations) && run.elevations.empty()) return QString::fromStdString(say(MessageId::run_needs_file, {"--elevations"}));
  if (parser.isSet(options.jobs)) {
    const std::optional<unsigned> jobs = job_count(parser.value(options.jobs));
    if (!jobs) return QString::fromStdString(say(MessageId::run_jobs_count));
    run.jobs = *jobs;
  }
  if (parser.isSet(options.table_lang)) {
    const QString value = parser.value(options.table_lang);
    const auto language = table_language_named(value);
    if (!language) return QString::fromStdString(say(MessageId::table_lang_unknown, {value.toStdString()}));
    run.plan.language = *language;
  }
  run.ifc = parser.value(options.ifc).toStdString();
  if (parser.isSet(options.ifc) && run.ifc.empty()) return QString::fromStdString(say(MessageId::run_needs_file, {"--ifc"}));
  run.plan.labels = !parser.isSet(options.no_labels);
  run.plan.cantilever_lines = !parser.isSet(options.no_cantilever_lines);
  if (parser.isSet(options.text_height)) {
    const std::optional<double> height = positive_length(parser.value(options.text_height));
    if (!height)
      return QString::fromStdString(
          say(MessageId::run_text_height_positive, {parser.value(options.text_height).toStdString()}));
    run.plan.label_height = *height;
  }
  if (parser.isSet(options.colors)) {
    const auto colours = colour_list(parser.value(options.colors));
    if (!colours) return QString::fromStdString(say(MessageId::run_colors_count));
    set_colours(run.plan, *colours);
  }
  run.strict = parser.isSet(options.strict);
  run.quiet = parser.isSet(options.quiet);
  run.verbose = parser.isSet(options.verbose);
  if (run.quiet && run.verbose) return QString::fromStdString(say(MessageId::run_quiet_or_verbose));
  return run;
}

const char* input_role(Dialog which) {
  switch (which) {
    case Dialog::alignment: return "alignment";
    case Dialog::chains: return "chains";
    case Dialog::girders: return "girders";
    case Dialog::landxml: return "alignment";
  }
  return "";
}

// The inputs and settings the result names: every file read, by the name
// given (or relative to the run's input_names_from), with the SHA-256 of the
// very bytes the run read; the settings as the run read them; the run's
// warnings, their files named like the inputs.
ResultHeader result_header(const BridgeRun& run, const ProgramState& state) {
  const auto name_of = [&](const std::string& path) {
    if (run.input_names_from.empty()) return path;
    const std::filesystem::path relative = std::filesystem::path(path).lexically_relative(run.input_names_from);
    return relative.empty() ? path : relative.generic_string();
  };
  ResultHeader header;
  for (const InputRead& input : state.inputs) header.inputs.push_back({input_role(input.role), name_of(input.name), input.sha256});
  header.alignment = run.engine == Engine::mainline      ? "mainline"
                     : run.engine == Engine::interchange ? "interchange"
                                                         : "landxml";
  header.step = state.step_len;
  const std::size_t first = run.segment_text.find_first_not_of(" \t");
  header.segment_length =
      first == std::string::npos ? 0.0 : lenient_number(std::string_view(run.segment_text).substr(first));
  header.warnings = state.warnings;
  for (Warning& warning : header.warnings)
    for (const InputRead& input : state.inputs)
      if (warning.where.file == input.name) {
        warning.where.file = name_of(input.name);
        break;
      }
  return header;
}

// The elevation data file of the run: its bearings handed to the state and
// its warnings on stderr; false, after the message and its detail on
// stderr, when it is refused.
bool add_elevations(ProgramState& state, const std::string& path) {
  Message refusal;
  try {
    ElevationRun elevations = elevation_run(state, path);
    attach_elevations(state, std::move(elevations));
    return true;
  } catch (const CheckFailed& failure) {
    refusal = check_message(failure);
  } catch (const Failure& failure) {
    refusal = error_message(MessageId::data_format_text, detail_of(failure));
  } catch (const std::exception& failure) {
    refusal = error_message(MessageId::data_format_text, failure.what());
  }
  std::cout.flush();
  std::cerr << refusal.text << '\n';
  if (!refusal.detail.empty()) std::cerr << refusal.detail << '\n';
  return false;
}

}  // namespace

namespace {

// The warnings of the run on stderr, one line each, in the order found.
void print_warnings(const Warnings& warnings) {
  std::cout.flush();
  for (const Warning& warning : warnings) std::cerr << say(MessageId::run_warning, {warning_text(warning, interface_language())}) << '\n';
  std::cerr.flush();
}

// The smallest step of the 1-2-5 series above the run's step with which the
// drawing's curves fit their step count; nothing when none up to 1 km does.
std::optional<double> step_that_fits(const ProgramState& state, const cad::PlanSettings& plan) {
  constexpr double kSeries[] = {1, 2, 5};
  for (double decade = std::pow(10.0, std::floor(std::log10(plan.step_len))); decade <= 1000; decade *= 10)
    for (const double m : kSeries) {
      const double step = m * decade;
      if (!(step > plan.step_len)) continue;
      cad::PlanSettings tried = plan;
      tried.step_len = step;
      try {
        cad::plan_drawing(state.girders, state.layout, state.route(), tried);
        return step;
      } catch (const CheckFailed& failure) {
        if (failure.problem() != Problem::plan_step_too_small) return std::nullopt;
      } catch (const std::exception&) {
        return std::nullopt;
      }
    }
  return std::nullopt;
}

}  // namespace

int run_bridge(const BridgeRun& run) {
  StageClock clock;
  std::unique_ptr<ProgramState> state;
  {
    CommandLineUi ui(run, !run.quiet && ::isatty(STDERR_FILENO) == 1, clock);
    state = initialize(ui, InitializeSettings{run.engine, run.step_text, run.segment_text, run.alignment_name, run.jobs});
  }
  if (!state) return kExitFailed;
  if (!run.elevations.empty() && !add_elevations(*state, run.elevations)) return kExitFailed;
  if (run.strict && !state->warnings.empty()) {
    print_warnings(state->warnings);
    std::cerr << say(MessageId::strict_failed, {std::to_string(state->warnings.size())}) << '\n';
    return kExitFailed;
  }
  cad::PlanSettings plan = run.plan;
  plan.step_len = state->step_len;
  // One transaction for every output of the run: all written, or none.
  OutputTransaction outputs(OutputTransaction::Folders::create);
  bool to_standard_output = false;
  // The setting-out lines, computed once for the result and the tables;
  // they outlive the texts made from them.
  std::vector<layout::SettingOutLine> setting_out;
  ResultHeader header;
  RouteFacts facts;
  // The result, the drawing's text, the setting-out workbook and the IFC
  // model are made while the other outputs are registered and written.
  DeferredTexts deferred;
  try {
    const layout::BridgeBearings* bearings = state->bearings ? &*state->bearings : nullptr;
    header = result_header(run, *state);
    header.bearings = bearings;
    header.chains = &state->chains();
    facts = route_facts(*state);
    header.route = &facts;
    setting_out = setting_out_of(*state);
    header.setting_out = &setting_out;
    // A failure met while registering gives way to that of a deferred text
    // registered before it, as a run making each output in turn would meet.
    deferred.settle([&] {
      if (!run.json.empty())
        deferred.add_pieces(outputs, run.json,
                            [&] { return result_json_pieces(state->girders, state->layout, header, state->pool.get()); });
      if (!run.out_dir.empty()) {
        for (const OutputKind kind : kOutputs)
          add_output(outputs, kind, *state, plan, std::filesystem::path(run.out_dir) / output_file_name(kind),
                     &deferred, &setting_out);
        if (bearings)
          add_output(outputs, OutputKind::bearings, *state, plan,
                     std::filesystem::path(run.out_dir) / output_file_name(OutputKind::bearings));
      }
      if (!run.svg.empty() || !run.png.empty()) {
        const cad::Drawing drawing = cad::plan_drawing(state->girders, state->layout, state->route(), plan, bearings);
        if (!run.svg.empty()) add_plan_picture(outputs, PictureKind::svg, drawing, run.svg);
        if (!run.png.empty()) add_plan_picture(outputs, PictureKind::png, drawing, run.png, run.png_width);
      }
      if (!run.ifc.empty()) add_output(outputs, OutputKind::ifc, *state, plan, run.ifc, &deferred);
      to_standard_output = outputs.writes_standard_output();
      outputs.commit();
    });
  } catch (const OutputFailure& failure) {
    print_warnings(state->warnings);
    return report_output_failure(output_failure_message(failure), failure.replaced());
  } catch (const std::exception& failure) {
    print_warnings(state->warnings);
    Message message = output_failure_message(failure);
    // Too many curve steps: the command line names the step that would do.
    if (const auto* check = dynamic_cast<const CheckFailed*>(&failure);
        check != nullptr && check->problem() == Problem::plan_step_too_small)
      if (const std::optional<double> step = step_that_fits(*state, plan))
        message.text += "\n" + say(MessageId::step_that_fits_text, {shortest_text(*step)});
    return report_output_failure(message, {});
  }
  clock.stage(MessageId::stage_write_outputs);
  print_warnings(state->warnings);
  // The output on the standard output stays what it is: every other line
  // goes to stderr then.
  std::ostream& out = to_standard_output ? std::cerr : std::cout;
  if (run.verbose) {
    if (!run.out_dir.empty()) std::cerr << output_done_text(OutputKind::plan_drawing) << '\n';
    if (!run.out_dir.empty() && state->bearings) std::cerr << output_done_text(OutputKind::bearings) << '\n';
    std::cerr << clock.report();
    std::cerr.flush();
  }
  if (!run.quiet) out << summary(*state, run);
  out.flush();
  return kExitDone;
}

int run_command(const QStringList& arguments) {
  const RunOptions options;
  QCommandLineParser parser;
  parser.addOptions(options.all());
  if (!parser.parse(arguments)) return usage_error("run", parser.errorText(), run_usage());
  if (parser.isSet(options.help)) {
    std::cout << run_usage() << run_help();
    return kExitDone;
  }
  const auto run = read_run(parser, options);
  if (const auto* error = std::get_if<QString>(&run)) return usage_error("run", *error, run_usage());
  return run_bridge(std::get<BridgeRun>(run));
}

}  // namespace kelvarn::app
