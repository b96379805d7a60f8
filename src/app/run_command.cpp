// kelvarn run: Initialize from the command line, the result as JSON.
//
// The file prompts of the window become options: the driver asks for its
// files in its own order and gets the paths given here.  Its messages go to
// stderr, its progress to a one-line bar on stderr when that is a terminal.
#include <unistd.h>

#include <QCommandLineParser>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/commands.h"
#include "app/initialize.h"
#include "app/messages.h"
#include "app/output_commands.h"
#include "app/result_json.h"
#include "layout/setting_out.h"
#include "common/number_text.h"
#include "common/output_transaction.h"
#include "common/text_input.h"

namespace kelvarn::app {

const char* run_usage() {
  return R"(Usage: kelvarn run --mainline FILE [--chains FILE] --girders FILE [OPTIONS]
       kelvarn run --interchange FILE --girders FILE [OPTIONS]
)";
}

const char* run_help() {
  return R"(
Reads the alignment, the broken chains (main line only) and the girder data,
lays out the piers and girders of every span and measures the girders and
the edge-girder cantilevers.  Prints a short summary; with --json it writes
the whole result as one JSON object.

Options:
  --mainline FILE     a main-line alignment file (points of intersection)
  --chains FILE       its broken-chain file (back and ahead station per line);
                      without it the main line has no broken chains
  --interchange FILE  an interchange alignment file (chained elements); a ramp
                      has no broken chains
  --girders FILE      the girder data file
  --step M            sampling step along the curved deck edge lines, metres
                      (default 0.1); read like the window's box: its leading
                      number, 0 when there is none
  --segment M         cantilever segment length for span rows that give
                      none, metres (default 2), read the same way
  --json FILE         write the result there; - writes it to the standard
                      output (every other line then goes to stderr)
  --out DIR           write the girder length table (girder-lengths.xlsx), the
                      edge-girder cantilever table (cantilevers.xlsx), the
                      plan layout drawing (plan.dxf) and the setting-out
                      table of the pier lines (setting-out.xlsx, with
                      setting-out.csv for total stations) into DIR; the
                      setting-out points carry their true station and
                      offset: in JX a girder end lies at its offset from the
                      route's tangent at the pier station, not from the
                      curved route
  --svg FILE          write the plan layout as an SVG picture (north up, the
                      entities of the drawing with their colours, a scale
                      bar and a north arrow); - for the standard output
  --png FILE          write the same picture as a PNG image; needs no display
  --png-width PX      the PNG's width in pixels (default 2000, 16 to 20000)
  --no-labels         the drawing without girder labels
  --no-cantilever-lines
                      the drawing without edge-girder edge lines and
                      cantilever lines
  --text-height H     label text height (default 1)
  --colors C1,...,C7  colour numbers of the design line, reference lines,
                      deck edge lines, labels, pier lines, girders and
                      cantilever lines (default 1,2,3,4,5,6,8)
  -h, --help          this help

The outputs of a run are written all or nothing: each file goes to a
temporary file beside it and is renamed into place only when every output
succeeded, so a failed run leaves every earlier file as it was.  Missing
folders are created.  A symbolic link is followed (the file it points to is
replaced); a FIFO or a device is written directly.  A replaced file keeps its
permissions.

The JSON keys are the names of the girder data and of the layout result.
Per-span arrays hold one entry per span; a girder table holds one row per
span with the deck's girders followed by its two edge-girder edge lines; a
cantilever table holds, per span, the four edge lines (left 1, left 2,
right 1, right 2) with cantilever_seg_max points each.  Entries the layout
does not use are 0.

Example:
  kelvarn run --mainline examples/mainline.jdx --chains examples/mainline.dl \
              --girders examples/mainline_girders.txt --json bridge.json
  kelvarn run --interchange examples/interchange.txt \
              --girders examples/interchange_girders.txt --png ramp.png --png-width 1200

Exit status: 0 done; 1 an input file could not be read, failed a check or
gave no layout (the message and its detail on stderr), or an output could
not be written (then none was); 2 a usage error.
)";
}

namespace {

// What --out writes, in this order.
constexpr OutputKind kOutputs[] = {OutputKind::girder_lengths, OutputKind::cantilevers,
                                    OutputKind::plan_drawing, OutputKind::setting_out};

std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The driver's view of the command line: the prompts answer with the paths
// given, in whatever order the driver asks.
class CommandLineUi : public InitializeUi {
 public:
  CommandLineUi(const BridgeRun& run, bool progress_bar) : run_(run), progress_bar_(progress_bar) {}
  ~CommandLineUi() override { end_bar(); }

  std::optional<std::string> prompt(Dialog which, const std::string&, const std::string&) override {
    switch (which) {
      case Dialog::alignment: return run_.alignment;
      case Dialog::chains: return run_.chains;  // empty: no broken chains
      case Dialog::girders: return run_.girders;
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
};

// How an output is named in the summary and the messages.
std::string output_name(const std::string& path) {
  return path == kStandardOutput ? std::string("standard output") : path;
}

// A failed output on stderr: its message and detail, then what became of
// the files.
int report_output_failure(const Message& message, const std::vector<std::filesystem::path>& replaced) {
  std::cout.flush();
  std::cerr << message.text << '\n';
  if (!message.detail.empty()) std::cerr << message.detail << '\n';
  if (replaced.empty()) {
    std::cerr << "nothing was written\n";
  } else {
    std::string files;
    for (const std::filesystem::path& file : replaced) files += (files.empty() ? "" : ", ") + file.string();
    std::cerr << "already replaced before the failure: " << files << "; the other outputs were not written\n";
  }
  return kExitFailed;
}

// One girder of the bridge, for the summary.
struct GirderPick {
  double length = 0;
  std::size_t span = 0, girder = 0;  // 0-based
  const char* deck = "";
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
      extremes.take({layout->girders[j].length, i, j, deck == Deck::left ? "left" : "right"});
  }
}

std::string girder_text(const ProgramState& state, const std::optional<GirderPick>& pick) {
  if (!pick) return "none";
  return shortest_text(pick->length) + " m (span " + state.girders.spans[pick->span].name + ", " + pick->deck +
         " deck, girder " + std::to_string(pick->girder + 1) + ")";
}

std::string summary(const ProgramState& state, const BridgeRun& run) {
  const layout::LayoutResult& result = state.layout;
  Extremes extremes;
  for (Deck deck : kDecks) deck_extremes(extremes, state, deck);
  std::string out = "spans: " + std::to_string(state.girders.span_count()) + " (layout mode " +
                    layout_mode_code(result.layout_mode) + ", skew " + shortest_text(state.girders.skew_angle) + ")\n";
  out += "girders per deck: left " + std::to_string(result.girders_of(Deck::left)) + ", right " +
         std::to_string(result.girders_of(Deck::right)) + "\n";
  out += "shortest girder: " + girder_text(state, extremes.shortest) + "\n";
  out += "longest girder: " + girder_text(state, extremes.longest) + "\n";
  std::string written = run.json.empty() ? std::string() : output_name(run.json);
  if (!run.out_dir.empty()) {
    for (const OutputKind kind : kOutputs) {
      written += (written.empty() ? "" : ", ") + (std::filesystem::path(run.out_dir) / output_file_name(kind)).string();
    }
  }
  for (const std::string* picture : {&run.svg, &run.png})
    if (!picture->empty()) written += (written.empty() ? "" : ", ") + output_name(*picture);
  out += "written: " + (written.empty() ? std::string("nothing (no --json, no --out)") : written) + "\n";
  return out;
}

// The seven colour numbers of --colors, read like the window's boxes.
std::optional<std::vector<double>> colour_list(const QString& text) {
  const QStringList parts = text.split(',');
  if (parts.size() != 7) return std::nullopt;
  std::vector<double> colours;
  for (const QString& part : parts) colours.push_back(lenient_number(part.trimmed().toStdString()));
  return colours;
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
  QCommandLineOption mainline{"mainline", "main-line file", "FILE"};
  QCommandLineOption chains{"chains", "broken-chain file", "FILE"};
  QCommandLineOption interchange{"interchange", "interchange file", "FILE"};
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
  QCommandLineOption help{QStringList{"h", "help"}, "this help"};

  QList<QCommandLineOption> all() const {
    return {mainline, chains, interchange, girders, step, segment, json, out,
            no_labels, no_cantilever_lines, text_height, colors, svg, png, png_width, help};
  }
};

// The run, or the usage error to report.
std::variant<BridgeRun, QString> read_run(const QCommandLineParser& parser, const RunOptions& options) {
  const bool mainline = parser.isSet(options.mainline);
  if (mainline == parser.isSet(options.interchange)) {
    return QString("give one of --mainline FILE and --interchange FILE");
  }
  if (!mainline && parser.isSet(options.chains)) {
    return QString("--chains belongs to a main line; an interchange ramp has no broken chains");
  }
  if (!parser.isSet(options.girders)) return QString("no girder data file given (--girders FILE)");
  if (!parser.positionalArguments().isEmpty()) {
    return "unexpected argument \"" + parser.positionalArguments().first() + "\"";
  }
  BridgeRun run;
  run.engine = mainline ? Engine::mainline : Engine::interchange;
  run.alignment = parser.value(mainline ? options.mainline : options.interchange).toStdString();
  run.chains = parser.value(options.chains).toStdString();
  run.girders = parser.value(options.girders).toStdString();
  if (parser.isSet(options.step)) run.step_text = parser.value(options.step).toStdString();
  if (parser.isSet(options.segment)) run.segment_text = parser.value(options.segment).toStdString();
  run.json = parser.value(options.json).toStdString();
  if (parser.isSet(options.json) && run.json.empty()) return QString("--json needs a file name");
  run.out_dir = parser.value(options.out).toStdString();
  if (parser.isSet(options.out) && run.out_dir.empty()) return QString("--out needs a folder");
  run.svg = parser.value(options.svg).toStdString();
  if (parser.isSet(options.svg) && run.svg.empty()) return QString("--svg needs a file name");
  run.png = parser.value(options.png).toStdString();
  if (parser.isSet(options.png) && run.png.empty()) return QString("--png needs a file name");
  if (parser.isSet(options.png_width)) {
    bool whole = false;
    run.png_width = parser.value(options.png_width).toInt(&whole);
    if (!whole || run.png_width < 16 || run.png_width > 20000)
      return QString("--png-width needs a whole number of pixels from 16 to 20000");
  }
  run.plan.labels = !parser.isSet(options.no_labels);
  run.plan.cantilever_lines = !parser.isSet(options.no_cantilever_lines);
  if (parser.isSet(options.text_height))
    run.plan.label_height = lenient_number(parser.value(options.text_height).toStdString());
  if (parser.isSet(options.colors)) {
    const auto colours = colour_list(parser.value(options.colors));
    if (!colours) return QString("--colors needs seven colour numbers separated by commas");
    set_colours(run.plan, *colours);
  }
  return run;
}

}  // namespace

int run_bridge(const BridgeRun& run) {
  std::unique_ptr<ProgramState> state;
  {
    CommandLineUi ui(run, ::isatty(STDERR_FILENO) == 1);
    state = initialize(ui, InitializeSettings{run.engine, run.step_text, run.segment_text});
  }
  if (!state) return kExitFailed;
  cad::PlanSettings plan = run.plan;
  plan.step_len = state->step_len;
  // One transaction for every output of the run: all written, or none.
  OutputTransaction outputs(OutputTransaction::Folders::create);
  bool to_standard_output = false;
  try {
    if (!run.json.empty()) {
      const std::vector<layout::SettingOutLine> setting_out =
          layout::setting_out_lines(state->girders, state->layout, *state->stationed);
      outputs.add_text(run.json, result_json(state->girders, state->layout, &setting_out));
    }
    if (!run.out_dir.empty())
      for (const OutputKind kind : kOutputs)
        add_output(outputs, kind, *state, plan, std::filesystem::path(run.out_dir) / output_file_name(kind));
    if (!run.svg.empty() || !run.png.empty()) {
      const cad::Drawing drawing = cad::plan_drawing(state->girders, state->layout, state->route(), plan);
      if (!run.svg.empty()) add_plan_picture(outputs, PictureKind::svg, drawing, run.svg);
      if (!run.png.empty()) add_plan_picture(outputs, PictureKind::png, drawing, run.png, run.png_width);
    }
    to_standard_output = outputs.writes_standard_output();
    outputs.commit();
  } catch (const OutputFailure& failure) {
    return report_output_failure(output_failure_message(failure), failure.replaced());
  } catch (const std::exception& failure) {
    return report_output_failure(output_failure_message(failure), {});
  }
  // The output on the standard output stays what it is: every other line
  // goes to stderr then.
  std::ostream& out = to_standard_output ? std::cerr : std::cout;
  if (!run.out_dir.empty()) out << output_done_text(OutputKind::plan_drawing) << '\n';
  out << summary(*state, run);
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
