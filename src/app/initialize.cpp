#include "app/initialize.h"

#include <algorithm>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <system_error>
#include <utility>

#include "app/messages.h"
#include "common/fp_net.h"
#include "common/sha256.h"
#include "common/text_input.h"
#include "layout/girder_layout.h"
#include "layout/span_pool.h"

namespace kelvarn::app {

DialogText dialog_text(Dialog which) {
  switch (which) {
    case Dialog::alignment: return {say(MessageId::prompt_alignment_title), say(MessageId::prompt_alignment_filter)};
    case Dialog::chains: return {say(MessageId::prompt_chains_title), say(MessageId::prompt_chains_filter)};
    case Dialog::girders: return {say(MessageId::prompt_girders_title), say(MessageId::prompt_girders_filter)};
    case Dialog::landxml: return {say(MessageId::prompt_landxml_title), say(MessageId::prompt_landxml_filter)};
  }
  return {"", ""};
}

namespace {

// The file name chosen in one prompt; a cancelled prompt ends the run.
std::string ask(InitializeUi& ui, Dialog which) {
  const DialogText text = dialog_text(which);
  std::optional<std::string> path;
  {
    const FloatingPointFlagsKept kept;
    path = ui.prompt(which, text.title, text.filter);
  }
  if (!path) throw Cancelled(say(MessageId::prompt_cancelled, {text.title}));
  return std::move(*path);
}

// A chosen file the system refuses to open for us counts as a cancelled
// prompt, like a dialog that cannot hand the file over.  A pipe or a device
// is not opened at all (a pipe would wait for a writer): its reader refuses
// it as no file.
void refuse_unopenable(const std::string& path) {
  std::error_code ignored;
  const std::filesystem::file_status status = std::filesystem::status(path, ignored);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) return;
  errno = 0;
  std::FILE* probe = std::fopen(path.c_str(), "rb");
  if (probe == nullptr && (errno == EACCES || errno == EPERM)) {
    throw Cancelled(path + ": " + std::generic_category().message(errno));
  }
  if (probe != nullptr) std::fclose(probe);
}

// The chosen file, opened, read whole and closed again, so that no stage
// leaves a file open whichever way the run ends; a missing or unreadable one
// is a data-format failure.
TextFile read_chosen(const std::string& path) {
  if (path.empty()) return TextFile{};  // no file: an empty one
  refuse_unopenable(path);
  return read_text_file(path);
}

// The leading number of a setting box's text, blanks at its ends ignored; 0
// when it does not begin with a number (the text abc).
double setting_number(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  return first == std::string::npos ? 0.0 : lenient_number(std::string_view(text).substr(first));
}

// The route of the alignment file, built by its engine's factory, and its
// stationing.  Main line: then the broken chains, which close at the route's
// end, the continuous chainage of its last PI.  Interchange ramp: a ramp's
// stations are continuous, so no chain file is asked for.
std::unique_ptr<const stationing::StationedRoute> read_route(const std::function<TextFile(Dialog)>& read,
                                                             Engine engine, Warnings& warnings) {
  std::unique_ptr<const alignment::Route> route = build_route(engine, read(Dialog::alignment), &warnings);
  const double route_end = route->end_station();
  stationing::ChainTable chains = engine == Engine::mainline
                                      ? stationing::read_broken_chains(read(Dialog::chains), route_end, &warnings)
                                      : stationing::no_broken_chains(route_end);
  return std::make_unique<const stationing::StationedRoute>(std::move(route), std::move(chains));
}

// The LandXML form: the file, the alignment (asked for only when the file
// holds several and the settings name none), laid by the element engine with
// the file's station equations as its chains; no chain file is asked for.
SourcedRoute read_landxml_route(InitializeUi& ui, const InitializeSettings& settings, std::vector<InputRead>& inputs) {
  const std::string path = ask(ui, Dialog::landxml);
  refuse_unopenable(path);
  const std::string text = alignment::landxml::read_landxml_text(path);
  inputs.push_back({Dialog::landxml, path, sha256_hex(text)});
  std::string name = settings.alignment_name;
  if (name.empty()) {
    const std::vector<std::string> names = alignment::landxml::landxml_alignment_names(text, path);
    if (names.size() > 1) {
      std::optional<std::string> chosen;
      {
        const FloatingPointFlagsKept kept;
        chosen = ui.choose_alignment(names);
      }
      if (!chosen) throw Cancelled("the choice of the LandXML alignment was cancelled");
      name = std::move(*chosen);
    }
  }
  return imported_route(alignment::landxml::parse_landxml(text, path, name));
}

// The progress events go to the user interface as they come, except the
// completion, which is held back until the whole run has passed its last
// check: a completion event then always means a result the outputs can use.
void forward_progress(InitializeUi& ui, const layout::LayoutProgress& event, bool& done) {
  if (event.stage == layout::LayoutStage::complete) {
    done = true;
  } else {
    const FloatingPointFlagsKept kept;
    ui.show_progress(event);
  }
}

// The stages in their order, into a state of their own.
std::unique_ptr<ProgramState> run_stages(InitializeUi& ui, const InitializeSettings& settings,
                                         bool& done) {
  auto state = std::make_unique<ProgramState>();
  state->engine = settings.engine;
  state->settings = settings;
  state->step_len = setting_number(settings.step_text);  // before any prompt
  // Each file asked for, read whole, and its digest kept from the bytes read.
  const auto read = [&](Dialog which) {
    std::string name = ask(ui, which);
    TextFile file = read_chosen(name);
    if (!name.empty()) state->inputs.push_back({which, std::move(name), file.sha256});
    return file;
  };
  if (settings.engine == Engine::landxml) {
    SourcedRoute imported = read_landxml_route(ui, settings, state->inputs);
    state->stationed = std::move(imported.stationed);
    state->unit = imported.unit;
    state->alignment_name = imported.name;
    state->profile = std::move(imported.profile);
    state->landxml_consistency = imported.imported->consistency;
    state->warnings = std::move(imported.warnings);
  } else {
    state->stationed = read_route(read, settings.engine, state->warnings);
  }
  TextFile girder_file = read(Dialog::girders);
  state->girder_file = girder_file.path;
  state->girders = stationing::read_girder_data(girder_file, state->chains(), settings.segment_text, &state->warnings);
  stationing::warn_spans_off_route(state->girders, state->girder_file, state->route().start_station(),
                                   state->route().end_station(), state->chains(), state->warnings);
  state->pool = std::make_shared<layout::SpanPool>(
      layout::layout_threads(state->girders, settings.jobs != 0 ? settings.jobs : layout::available_cores()));
  state->layout =
      layout::compute_layout(state->girders, state->route(), state->step_len,
                             [&](const layout::LayoutProgress& event) { forward_progress(ui, event, done); },
                             *state->pool);
  return state;
}

}  // namespace

// The one error handler of the run.  The floating-point net is cleared first
// and tested last, so an arithmetic fault that slipped past the explicit
// checks fails the run instead of leaving an infinity in the result.
std::unique_ptr<ProgramState> initialize(InitializeUi& ui, const InitializeSettings& settings) {
  try {
    const FloatingPointNet net;
    bool done = false;
    std::unique_ptr<ProgramState> state = run_stages(ui, settings, done);
    net.check("Initialize");
    if (done) ui.show_progress({layout::LayoutStage::complete, 0, 0});
    if (!state->warnings.empty()) {
      const FloatingPointFlagsKept kept;
      ui.show_warnings(state->warnings);
    }
    return state;
  } catch (const CheckFailed& failure) {
    ui.show_message(check_message(failure));
  } catch (const Cancelled& failure) {
    ui.show_message(error_message(MessageId::cancelled_text, detail_of(failure)));
  } catch (const Failure& failure) {
    ui.show_message(error_message(MessageId::data_format_text, detail_of(failure)));
  } catch (const std::exception& failure) {
    ui.show_message(error_message(MessageId::data_format_text, failure.what()));
  }
  return nullptr;
}

bool Initialize::run(const InitializeSettings& settings) {
  std::unique_ptr<ProgramState> next = initialize(ui_, settings);
  if (!next) return false;  // the previous state, and the outputs on it, stay as they were
  state_ = std::move(next);
  return true;
}

}  // namespace kelvarn::app
