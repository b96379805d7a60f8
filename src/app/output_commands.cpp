/*
 * Turns the state of an initialized program into output files: the drawing, the workbooks, the IFC
 * text and the plan pictures. The add_ functions make the content and register it with an
 * OutputTransaction, while the write_ functions open a transaction of their own, call the matching
 * add_ function and commit. Because commit comes after all the content is made, an exception while
 * making it skips the commit. The write_ functions turn such an exception into a Message and
 * return nullopt on success, whereas the add_ functions let it pass to their caller.
 */
#include "app/output_commands.h"

#include <exception>
#include <memory>

#include "app/deferred_text.h"
#include "app/ifc_model.h"
#include "app/messages.h"
#include "app/window_toolkit.h"
#include "output/cad/plan_picture.h"
#include "output/spreadsheet/bearing_table.h"
#include "output/spreadsheet/cantilever_table.h"
#include "output/spreadsheet/girder_length_table.h"
#include "output/spreadsheet/setting_out_table.h"
#include "layout/setting_out.h"
#include "layout/span_pool.h"

namespace kelvarn::app {

std::string output_done_text(OutputKind kind) {
  switch (kind) {
    case OutputKind::plan_drawing: return say(MessageId::plan_done_text);
    case OutputKind::girder_lengths: return say(MessageId::girder_lengths_done_text);
    case OutputKind::cantilevers: return say(MessageId::cantilevers_done_text);
    case OutputKind::bearings: return say(MessageId::bearings_done_text);
    case OutputKind::setting_out: return say(MessageId::setting_out_done_text);
    case OutputKind::ifc: return say(MessageId::ifc_done_text);
  }
  // Reached only by a value that is none of the enumerators. The switch has no default, so a
  // compiler that checks enum switches can point out a new kind not handled here.
  return "";
}

const char* output_file_name(OutputKind kind) {
  switch (kind) {
    case OutputKind::plan_drawing: return "plan.dxf";
    case OutputKind::girder_lengths: return output::kGirderLengthFile;
    case OutputKind::cantilevers: return output::kCantileverFile;
    case OutputKind::bearings: return output::kBearingFile;
    case OutputKind::setting_out: return output::kSettingOutFile;
    case OutputKind::ifc: return kIfcFile;
  }
  return "";
}

namespace {

// The tables name the bridge by its girder file.
std::string bridge_name(const ProgramState& state) {
  // Drops the folders: a girder file "work/bridge.txt" gives "bridge.txt".
  return std::filesystem::path(state.girder_file).filename().string();
}

// Takes the bearings as a parameter instead of reading state.bearings, so that write_bearing_table
// can pass bearings the state does not hold.
void add_bearing_table(OutputTransaction& outputs, const ProgramState& state, const layout::BridgeBearings& bearings,
                       const std::filesystem::path& path, output::TableLanguage language) {
  output::add_workbook(outputs,
                       std::make_shared<const output::Workbook>(output::bearing_workbook(
                           state.girders, bearings, state.chains(), path, bridge_name(state), language)),
                       path);
}

}  // namespace

// Needs state.stationed to be set, as it is dereferenced unchecked. An existing pool is used
// again; without one the job count of the settings applies, where 0 means as many as there are
// available cores. The surface elevations are added only when the state has both a cross section
// and a profile.
std::vector<layout::SettingOutLine> setting_out_of(const ProgramState& state) {
  std::vector<layout::SettingOutLine> lines =
      state.pool ? layout::setting_out_lines(state.girders, state.layout, *state.stationed, *state.pool)
                 : layout::setting_out_lines(state.girders, state.layout, *state.stationed,
                                             state.settings.jobs != 0 ? state.settings.jobs : layout::available_cores());
  if (state.cross_section && state.profile) layout::add_surface_elevations(lines, *state.profile, *state.cross_section);
  return lines;
}

// Works on a copy because replace_extension changes its path in place: "a/table.xlsx" gives
// "a/table.csv", in the same folder.
std::filesystem::path setting_out_csv_path(const std::filesystem::path& workbook) {
  std::filesystem::path csv = workbook;
  return csv.replace_extension(".csv");
}

// Registers one output and leaves the commit to the caller. With `deferred` the drawing, the
// setting-out workbook and the IFC text are handed over as functions to run later; the other kinds
// ignore it and are made at once. Those functions hold `state` and `plan` by reference, so both
// must outlive the deferred work and stay unchanged during it.
void add_output(OutputTransaction& outputs, OutputKind kind, const ProgramState& state,
                const cad::PlanSettings& plan, const std::filesystem::path& path, DeferredTexts* deferred,
                const std::vector<layout::SettingOutLine>* setting_out) {
  switch (kind) {
    case OutputKind::plan_drawing:
      if (deferred) {
        deferred->add(outputs, path, [&state, &plan] {
          return cad::plan_dxf_document(state.girders, state.layout, state.route(), plan,
                                       state.bearings ? &*state.bearings : nullptr);
        });
        return;
      }
      outputs.add_text(path, cad::plan_dxf_document(state.girders, state.layout, state.route(), plan,
                                       state.bearings ? &*state.bearings : nullptr));
      return;
    case OutputKind::girder_lengths:
      output::add_workbook(outputs,
                           std::make_shared<const output::Workbook>(output::girder_length_workbook(
                               state.girders, state.layout, path, bridge_name(state), plan.language)),
                           path);
      return;
    case OutputKind::cantilevers:
      output::add_workbook(outputs,
                           std::make_shared<const output::Workbook>(output::cantilever_workbook(
                               state.girders, state.layout, path, bridge_name(state), plan.language)),
                           path);
      return;
    case OutputKind::bearings:
      // Bearings are optional in the state, so their absence is a failure with a detail of its own
      // here, before the dereference below.
      if (!state.bearings) throw Failure(path.string() + ": no bearings were computed (no elevation data file)");
      add_bearing_table(outputs, state, *state.bearings, path, plan.language);
      return;
    case OutputKind::setting_out: {
      std::vector<layout::SettingOutLine> computed;
      if (!setting_out) {
        computed = setting_out_of(state);
        setting_out = &computed;
      }
      if (deferred) {
        // The largest workbook of a run: made and written in memory on a
        // thread of its own while the rest is registered and written.
        output::check_not_open(path);
        deferred->add(outputs, path, [&state, &plan, setting_out, path] {
          return output::setting_out_workbook(*setting_out, state.girders.layout_mode, path, bridge_name(state),
                                              plan.language)
              .bytes(path.string());
        });
      } else {
        output::add_workbook(outputs,
                             std::make_shared<const output::Workbook>(output::setting_out_workbook(
                                 *setting_out, state.girders.layout_mode, path, bridge_name(state),
                                 plan.language)),
                             path);
      }
      // The CSV goes into the same transaction beside the workbook, from the same lines, and is
      // made at once even when the workbook is deferred.
      outputs.add_text(setting_out_csv_path(path), output::setting_out_csv(*setting_out));
      return;
    }
    case OutputKind::ifc: {
      // The header names the file as written ("-": the standard output).
      const std::string name = path == kStandardOutput ? kIfcFile : path.filename().string();
      if (deferred) {
        // `name` is a local of this case, so the function keeps a copy of it.
        deferred->add(outputs, path, [&state, name] { return output::ifc::ifc_text(ifc_model(state), name); });
        return;
      }
      outputs.add_text(path, output::ifc::ifc_text(ifc_model(state), name));
      return;
    }
  }
}

// Only the PNG branch uses the window toolkit and `png_width`; an SVG is made without either. The
// PNG's bytes go through add_text like any text.
void add_plan_picture(OutputTransaction& outputs, PictureKind kind, const cad::Drawing& drawing,
                      const std::filesystem::path& path, int png_width) {
  if (kind == PictureKind::svg)
    outputs.add_text(path, cad::svg_document(drawing));
  else
    outputs.add_text(path, window_toolkit().png_bytes(drawing, path.string(), png_width));
}

// The order of the tests matters: a CheckFailed is also a Failure, and testing Failure first would
// replace the title and text of its own message with the general output-failed text. Any other
// exception has only its what() for a detail.
Message output_failure_message(const std::exception& failure) {
  if (const auto* check = dynamic_cast<const CheckFailed*>(&failure)) return check_message(*check);
  if (const auto* coded = dynamic_cast<const Failure*>(&failure))
    return error_message(MessageId::output_failed_text, detail_of(*coded));
  return error_message(MessageId::output_failed_text, failure.what());
}

// Passes neither deferred texts nor setting-out lines, so everything is computed on the calling
// thread before the commit.
std::optional<Message> write_output(OutputKind kind, const ProgramState& state,
                                    const cad::PlanSettings& plan, const std::filesystem::path& path) {
  // The one error trap of an output command.
  try {
    OutputTransaction output;
    add_output(output, kind, state, plan, path);
    output.commit();
  } catch (const std::exception& failure) {
    return output_failure_message(failure);
  }
  return std::nullopt;
}

// Unlike write_output with the bearings kind, this does not require state.bearings.
std::optional<Message> write_bearing_table(const ProgramState& state, const layout::BridgeBearings& bearings,
                                           const std::filesystem::path& path, output::TableLanguage language) {
  try {
    OutputTransaction output;
    add_bearing_table(output, state, bearings, path, language);
    output.commit();
  } catch (const std::exception& failure) {
    return output_failure_message(failure);
  }
  return std::nullopt;
}

std::optional<Message> write_plan_picture(PictureKind kind, const ProgramState& state, const cad::PlanSettings& plan,
                                          const std::filesystem::path& path, int png_width) {
  try {
    OutputTransaction output;
    // The drawing is built inside the try, so a failure in laying it out is reported like a
    // failure to write it.
    add_plan_picture(output, kind,
                     cad::plan_drawing(state.girders, state.layout, state.route(), plan,
                                       state.bearings ? &*state.bearings : nullptr),
                     path,
                     png_width);
    output.commit();
  } catch (const std::exception& failure) {
    return output_failure_message(failure);
  }
  return std::nullopt;
}

}  // namespace kelvarn::app
