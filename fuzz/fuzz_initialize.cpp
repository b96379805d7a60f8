// Fuzz target: the whole Initialize command on three input files, then both
// tables and the plan drawing written from its result.
//
// The input is split at form feeds into four parts: the settings, the
// alignment file, the broken-chain file and the girder data file (a part
// that is absent is an empty file).  The settings part reads
//   engine|step|segment|design line colour|label height|check boxes
// with engine "I" for an interchange ramp (anything else is the main line),
// the step and segment texts as the setting boxes hold them, and the check
// boxes as two characters "1" ticked: "M|0.1|2|1|1|11" is the default.
//
// Two oracles watch a run.  The stages are run once directly, so that a
// failure that is not a typed kelvarn::Failure escapes as a finding (the
// command's own handler would catch it), and once through the command
// itself with a scripted user interface: both must agree, a failed run must
// show exactly one message with its detail, and a failed output command
// must leave no file behind.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "alignment/interchange.h"
#include "alignment/mainline.h"
#include "app/initialize.h"
#include "common/fp_net.h"
#include "fuzz_support.h"
#include "layout/girder_layout.h"
#include "output/cad/plan_drawing.h"
#include "output/spreadsheet/cantilever_table.h"
#include "output/spreadsheet/girder_length_table.h"

namespace {

namespace fs = std::filesystem;
using namespace kelvarn;

struct Parts {
  std::string settings, alignment, chains, girders;
};

Parts split_parts(std::string_view bytes) {
  std::vector<std::string> parts;
  for (std::size_t k = 0; k < 4; ++k) {
    const std::size_t feed = k < 3 ? bytes.find('\f') : std::string_view::npos;
    parts.emplace_back(bytes.substr(0, feed));
    bytes.remove_prefix(feed == std::string_view::npos ? bytes.size() : feed + 1);
  }
  return {parts[0], parts[1], parts[2], parts[3]};
}

std::vector<std::string> setting_fields(const std::string& settings) {
  std::vector<std::string> fields;
  std::string_view rest = settings;
  while (true) {
    const std::size_t bar = rest.find('|');
    fields.emplace_back(rest.substr(0, bar));
    if (bar == std::string_view::npos) break;
    rest.remove_prefix(bar + 1);
  }
  return fields;
}

struct Settings {
  app::InitializeSettings run;
  cad::PlanSettings plan;
};

double setting_number(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  return first == std::string::npos ? 0.0 : lenient_number(std::string_view(text).substr(first));
}

Settings read_settings(const std::string& settings) {
  const std::vector<std::string> f = setting_fields(settings);
  const auto field = [&f](std::size_t k, const char* otherwise) { return k < f.size() ? f[k] : std::string(otherwise); };
  Settings s;
  s.run.engine = !f[0].empty() && (f[0][0] == 'I' || f[0][0] == 'i') ? app::Engine::interchange : app::Engine::mainline;
  s.run.step_text = field(1, "0.1");
  s.run.segment_text = field(2, "2");
  s.plan.design_line_color = setting_number(field(3, "1"));
  s.plan.label_height = setting_number(field(4, "1"));
  const std::string checks = field(5, "11");
  s.plan.labels = checks.size() > 0 && checks[0] == '1';
  s.plan.cantilever_lines = checks.size() > 1 && checks[1] == '1';
  return s;
}

// The files of one run, in a folder of this process.
struct Folder {
  fs::path root;
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "kelvarn-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) fuzz::finding("no temporary folder");
    root = pattern;
  }
  ~Folder() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  fs::path operator/(const char* name) const { return root / name; }
};

const Folder& folder() {
  static const Folder f;
  return f;
}

void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) fuzz::finding("cannot write " + path.string());
}

// The stages of Initialize, run directly on the parts.
bool run_stages(const Parts& parts, const Settings& settings) {
  return fuzz::typed([&] {
    const FloatingPointNet net;
    const std::unique_ptr<const alignment::Route> route =
        app::build_route(settings.run.engine, decode_text("a", parts.alignment));
    const stationing::ChainTable chains =
        settings.run.engine == app::Engine::mainline
            ? stationing::read_broken_chains(decode_text("c", parts.chains), route->end_station())
            : stationing::no_broken_chains(route->end_station());
    const stationing::GirderData girders =
        stationing::read_girder_data(decode_text("g", parts.girders), chains, settings.run.segment_text);
    layout::compute_layout(girders, *route, setting_number(settings.run.step_text), {});
    net.check("Initialize");
  });
}

// Answers the three prompts with the files of the run and records what the
// command shows.
class ScriptedUi : public app::InitializeUi {
 public:
  std::optional<std::string> prompt(app::Dialog which, const std::string&, const std::string&) override {
    switch (which) {
      case app::Dialog::alignment: return (folder() / "alignment.txt").string();
      case app::Dialog::chains: return (folder() / "chains.dl").string();
      case app::Dialog::girders: return (folder() / "girders.txt").string();
      case app::Dialog::landxml: return std::nullopt;
    }
    return std::nullopt;
  }
  void show_message(const app::Message& message) override { messages.push_back(message); }
  void show_progress(const layout::LayoutProgress& event) override { last_stage = event.stage; }

  std::vector<app::Message> messages;
  std::optional<layout::LayoutStage> last_stage;
};

void check_message(const ScriptedUi& ui) {
  if (ui.messages.size() != 1) fuzz::finding("a failed Initialize shows " + std::to_string(ui.messages.size()) + " messages");
  const app::Message& m = ui.messages.front();
  if (m.text.empty() || m.detail.empty()) fuzz::finding("a message without its text or detail");
  if (m.text == app::say(app::MessageId::cancelled_text)) fuzz::finding("a readable file taken for a cancelled prompt: " + m.detail);
  if (m.text == app::say(app::MessageId::data_format_text) && m.title != app::say(app::MessageId::error_title)) fuzz::finding("the data-format message without its title");
}

// One output command: written, or failed as a typed failure with no file left.
template <class Write>
void output(const fs::path& path, Write&& write) {
  std::error_code ignored;
  fs::remove(path, ignored);
  const bool written = fuzz::typed([&] { write(path); });
  if (written && !fs::exists(path)) fuzz::finding("an output command succeeded without its file " + path.string());
  if (!written && fs::exists(path)) fuzz::finding("a failed output command left " + path.string());
}

void write_outputs(const app::ProgramState& state, Settings settings) {
  settings.plan.step_len = state.step_len;
  output(folder() / "lengths.xlsx", [&](const fs::path& p) { output::girder_length_table(state.girders, state.layout, p); });
  output(folder() / "cantilevers.xlsx", [&](const fs::path& p) { output::cantilever_table(state.girders, state.layout, p); });
  output(folder() / "plan.dxf",
         [&](const fs::path& p) { cad::write_plan_dxf(state.girders, state.layout, state.route(), settings.plan, p); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Parts parts = split_parts(std::string_view(reinterpret_cast<const char*>(data), size));
  const Settings settings = read_settings(parts.settings);
  const bool stages_ok = run_stages(parts, settings);

  write_file(folder() / "alignment.txt", parts.alignment);
  write_file(folder() / "chains.dl", parts.chains);
  write_file(folder() / "girders.txt", parts.girders);
  ScriptedUi ui;
  const std::unique_ptr<app::ProgramState> state = app::initialize(ui, settings.run);
  if (!state) {
    if (stages_ok) fuzz::finding("Initialize failed where its stages succeeded: " + ui.messages.at(0).detail);
    check_message(ui);
    return 0;
  }
  if (!stages_ok) fuzz::finding("Initialize succeeded where its stages failed");
  if (!ui.messages.empty()) fuzz::finding("a successful Initialize showed a message");
  if (ui.last_stage != layout::LayoutStage::complete) fuzz::finding("a successful Initialize without its completion");
  write_outputs(*state, settings);
  return 0;
}
