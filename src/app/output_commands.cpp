#include "app/output_commands.h"

#include <exception>

#include "app/messages.h"
#include "output/cad/plan_painter.h"
#include "output/cad/plan_picture.h"
#include "output/spreadsheet/cantilever_table.h"
#include "output/spreadsheet/girder_length_table.h"

namespace kelvarn::app {

std::string output_done_text(OutputKind kind) {
  switch (kind) {
    case OutputKind::plan_drawing: return say(MessageId::plan_done_text);
    case OutputKind::girder_lengths: return say(MessageId::girder_lengths_done_text);
    case OutputKind::cantilevers: return say(MessageId::cantilevers_done_text);
  }
  return "";
}

const char* output_file_name(OutputKind kind) {
  switch (kind) {
    case OutputKind::plan_drawing: return "plan.dxf";
    case OutputKind::girder_lengths: return output::kGirderLengthFile;
    case OutputKind::cantilevers: return output::kCantileverFile;
  }
  return "";
}

std::optional<Message> write_output(OutputKind kind, const ProgramState& state,
                                    const cad::PlanSettings& plan, const std::filesystem::path& path) {
  // The tables name the bridge by its girder file.
  const std::string bridge = std::filesystem::path(state.girder_file).filename().string();
  // The one error trap of an output command.
  try {
    switch (kind) {
      case OutputKind::plan_drawing:
        cad::write_plan_dxf(state.girders, state.layout, state.route(), plan, path);
        break;
      case OutputKind::girder_lengths:
        output::girder_length_table(state.girders, state.layout, path, bridge);
        break;
      case OutputKind::cantilevers:
        output::cantilever_table(state.girders, state.layout, path, bridge);
        break;
    }
  } catch (const CheckFailed& failure) {
    return check_message(failure);
  } catch (const Failure& failure) {
    return error_message(MessageId::output_failed_text, detail_of(failure));
  } catch (const std::exception& failure) {
    return error_message(MessageId::output_failed_text, failure.what());
  }
  return std::nullopt;
}

std::optional<Message> write_plan_picture(PictureKind kind, const ProgramState& state, const cad::PlanSettings& plan,
                                          const std::filesystem::path& path, int png_width) {
  try {
    const cad::Drawing drawing = cad::plan_drawing(state.girders, state.layout, state.route(), plan);
    if (kind == PictureKind::svg)
      cad::write_svg(drawing, path);
    else
      cad::write_png(drawing, path, png_width);
  } catch (const CheckFailed& failure) {
    return check_message(failure);
  } catch (const Failure& failure) {
    return error_message(MessageId::output_failed_text, detail_of(failure));
  } catch (const std::exception& failure) {
    return error_message(MessageId::output_failed_text, failure.what());
  }
  return std::nullopt;
}

}  // namespace kelvarn::app
