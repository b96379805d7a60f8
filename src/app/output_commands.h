// The output commands on the result of a successful Initialize: the plan
// layout drawing, the girder length table, the edge-girder cantilever
// table, the bearing table and the setting-out table, as the window's
// buttons and `kelvarn run --out` run them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/initialize.h"
#include "app/messages.h"
#include "common/failure.h"
#include "common/output_transaction.h"
#include "layout/setting_out.h"
#include "output/cad/plan_drawing.h"

namespace kelvarn::app {

// bearings: the bearing table, written only when the state has bearings
// (an elevation data file was given); setting_out: the setting-out table of
// the pier lines with its setting-out.csv beside it; ifc: the IFC 4.3 model
// of the alignment and the girders (ifc_model.h).
enum class OutputKind { plan_drawing, girder_lengths, cantilevers, bearings, setting_out, ifc };

// The setting-out lines of the state's layout; with an elevation data file
// (its cross-section) and a vertical profile, each point's road-surface
// elevation.
std::vector<layout::SettingOutLine> setting_out_of(const ProgramState& state);

// The setting-out table's companion for total stations, beside the workbook
// (setting-out.csv beside setting-out.xlsx).
std::filesystem::path setting_out_csv_path(const std::filesystem::path& workbook);

// What the user sees when the command is done ("======平面布置图完成======").
std::string output_done_text(OutputKind kind);

// The file name `kelvarn run --out DIR` writes the output to.
const char* output_file_name(OutputKind kind);

class DeferredTexts;

// Registers one output with the transaction: its content is made now, so
// that a failure of the drawing or of a table (a CheckFailed or a Failure)
// comes before any file is touched; it is written when the transaction
// commits.  With `deferred`, the drawing's text is made on a thread of its
// own meanwhile (app/deferred_text.h: the failures seen stay the same);
// `state` and `plan` must then stay unchanged until the commit.
// The tables are written in the language of the drawing's texts,
// plan.language, so that one run's files all speak one language.
// With `deferred`, the setting-out workbook and the IFC model are made on
// threads of their own too; `setting_out`, when given, are the state's
// setting-out lines already computed (setting_out_of), and must then stay
// unchanged until the commit as well.
void add_output(OutputTransaction& outputs, OutputKind kind, const ProgramState& state,
                const cad::PlanSettings& plan, const std::filesystem::path& path,
                DeferredTexts* deferred = nullptr,
                const std::vector<layout::SettingOutLine>* setting_out = nullptr);

// Writes one output as a transaction of its own; nothing when it succeeded, else the message to show:
// the writer's own (the drawing's "增大步长重新初始化，再试试！"), or
// "操作不当或其它错误！" with the failure as its detail.  A failed output
// leaves no file behind and an existing one untouched.
std::optional<Message> write_output(OutputKind kind, const ProgramState& state,
                                    const cad::PlanSettings& plan, const std::filesystem::path& path);

// The bearing table of the given bearings (computed on this state by the
// window's 支座标高表 button), written as a transaction of its own; the
// message to show when it failed, as write_output gives it.
std::optional<Message> write_bearing_table(const ProgramState& state, const layout::BridgeBearings& bearings,
                                           const std::filesystem::path& path,
                                           output::TableLanguage language = output::TableLanguage::zh);

// The plan layout drawing as a picture, north up with a scale bar and a
// north arrow: the same entities the DXF file holds.
enum class PictureKind { svg, png };

// Registers the picture of the drawing (a PNG `png_width` pixels wide) with
// the transaction, made now as add_output makes its content.
void add_plan_picture(OutputTransaction& outputs, PictureKind kind, const cad::Drawing& drawing,
                      const std::filesystem::path& path, int png_width = 2000);

// The message of a failed output: the writer's own (a CheckFailed's), or
// "操作不当或其它错误！" with the failure as its detail.
Message output_failure_message(const std::exception& failure);

// Writes the picture (a PNG `png_width` pixels wide) through a temporary
// file; nothing when it succeeded, else the message to show, as
// write_output gives it.
std::optional<Message> write_plan_picture(PictureKind kind, const ProgramState& state, const cad::PlanSettings& plan,
                                          const std::filesystem::path& path, int png_width = 2000);

}  // namespace kelvarn::app
