#include "app/initialize.h"

#include <cerrno>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

#include "common/fp_net.h"
#include "common/text_input.h"
#include "layout/girder_layout.h"
#include "layout/span_pool.h"

namespace kelvarn::app {

DialogText dialog_text(Dialog which) {
  switch (which) {
    case Dialog::alignment: return {"读取平面资料", "文本文件(*.txt;*.jdx)|*.txt;*.jdx|所有文件（*.*)|*.*"};
    case Dialog::chains: return {"读取断链资料", "文本文件(*.txt;*.dl)|*.txt;*.dl|所有文件（*.*)|*.*"};
    case Dialog::girders: return {"读取梁长资料", "文本文件(*.txt)|*.txt|所有文件（*.*)|*.*"};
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
  if (!path) throw Cancelled(std::string("the prompt \"") + text.title + "\" was cancelled");
  return std::move(*path);
}

// The chosen file, opened, read whole and closed again, so that no stage
// leaves a file open whichever way the run ends.  A file the system refuses
// to open for us counts as a cancelled prompt, like a dialog that cannot
// hand the file over; a missing or unreadable one is a data-format failure.
TextFile read_chosen(const std::string& path) {
  if (path.empty()) return TextFile{};  // no file: an empty one
  // A pipe or a device is not opened at all (a pipe would wait for a
  // writer): read_text_file refuses it as no file.
  std::error_code ignored;
  const std::filesystem::file_status status = std::filesystem::status(path, ignored);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) return read_text_file(path);
  errno = 0;
  std::FILE* probe = std::fopen(path.c_str(), "rb");
  if (probe == nullptr && (errno == EACCES || errno == EPERM)) {
    throw Cancelled(path + ": " + std::generic_category().message(errno));
  }
  if (probe != nullptr) std::fclose(probe);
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
std::unique_ptr<const stationing::StationedRoute> read_route(InitializeUi& ui, Engine engine) {
  std::unique_ptr<const alignment::Route> route = build_route(engine, read_chosen(ask(ui, Dialog::alignment)));
  const double route_end = route->end_station();
  stationing::ChainTable chains = engine == Engine::mainline
                                      ? stationing::read_broken_chains(read_chosen(ask(ui, Dialog::chains)), route_end)
                                      : stationing::no_broken_chains(route_end);
  return std::make_unique<const stationing::StationedRoute>(std::move(route), std::move(chains));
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
  state->stationed = read_route(ui, settings.engine);
  state->girder_file = ask(ui, Dialog::girders);
  state->girders = stationing::read_girder_data(read_chosen(state->girder_file), state->chains(),
                                                settings.segment_text);
  state->layout =
      layout::compute_layout(state->girders, state->route(), state->step_len,
                             [&](const layout::LayoutProgress& event) { forward_progress(ui, event, done); },
                             settings.jobs != 0 ? settings.jobs : layout::available_cores());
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
