// The Initialize command: the whole input and computing chain in one go.
//
// It asks for the input files in a fixed order, reads them, builds the
// alignment, reads the broken chains and the girder data and runs the girder
// layout.  Main line: alignment file, broken-chain file, girder file.
// Interchange ramp: alignment file, girder file (the ramp has no broken
// chains).  LandXML: the LandXML file, the choice of its alignment when it
// holds several, girder file (the file's station equations are the chains).  The dialogs, the messages and the progress display belong to the
// user interface (the window or the command line), reached through
// InitializeUi; everything here is plain C++ on the computing core.
//
// One error handler covers the whole run.  A check of the girder or chain
// input shows its own message and nothing else; a cancelled prompt, or a file
// the system refuses to open for us, shows "读取文件被取消！"; every other
// failure (a missing file, an unreadable field, a table beyond its capacity, an
// arithmetic fault caught by the floating-point net) shows "数据文件格式有误！"
// with the file, the line and what is wrong as its detail.
//
// A run is transactional: it computes into a new ProgramState and hands it
// over only when it succeeded.  A failed or cancelled run leaves the state of
// the last successful run exactly as it was, so the outputs that run enabled
// keep working on a complete, consistent result built by one engine.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "alignment/alignment_model.h"
#include "alignment/cross_section.h"
#include "alignment/vertical_profile.h"
#include "app/messages.h"
#include "app/route_report.h"
#include "app/route_source.h"
#include "common/failure.h"
#include "common/warning.h"
#include "layout/bridge_bearings.h"
#include "layout/girder_layout.h"
#include "layout/layout_model.h"
#include "stationing/broken_chain.h"
#include "stationing/girder_data.h"

namespace kelvarn::app {

// The three file prompts, in the order of a main-line run.
enum class Dialog {
  alignment,  // "读取平面资料": the main-line or interchange alignment file
  chains,     // "读取断链资料": the broken-chain file, main line only
  girders,    // "读取梁长资料": the girder data file
  landxml,    // "读取LandXML资料": the LandXML file of the LandXML form (in place of alignment and chains)
};

struct DialogText {
  std::string title;
  std::string filter;  // description and pattern pairs separated by "|"
};

DialogText dialog_text(Dialog which);

// What the driver needs from the window or the command line.
class InitializeUi {
 public:
  virtual ~InitializeUi() = default;

  // An Open-file prompt: the chosen file name, or nothing when the user
  // cancelled.  An empty name stands for an empty file (the command line's
  // main line without a chain file: no broken chains).
  virtual std::optional<std::string> prompt(Dialog which, const std::string& title,
                                            const std::string& filter) = 0;

  // A message box: the failure or the check that ended the run.
  virtual void show_message(const Message& message) = 0;

  // A progress event of the run: started, span i of n done, and complete
  // (only once the whole run has passed its last check).  The window shows
  // progress_caption(event) on the Initialize button ("  开始初始化",
  // "  正在初始化 3/12", "  初始化完毕").
  virtual void show_progress(const layout::LayoutProgress& event) = 0;

  // The LandXML form, a file of several alignments: the name of the one to
  // lay, or nothing when the user cancelled.  An empty name is no choice
  // (the reader then refuses the file and lists the names); the default.
  virtual std::optional<std::string> choose_alignment(const std::vector<std::string>& names) {
    (void)names;
    return std::string();
  }

  // The warnings of a successful run, all at once after its completion (the
  // window: one list; the command line prints them after the run).  Called
  // only when there are any.
  virtual void show_warnings(const Warnings& warnings) { (void)warnings; }
};

// The settings the run reads: the alignment form and the current texts of the
// step box ("设计线及边线步长", --step) and the default cantilever segment
// length box ("分段长默认值", --segment).
struct InitializeSettings {
  Engine engine = Engine::mainline;
  std::string step_text = "0.1";
  std::string segment_text = "2";
  // The LandXML form: the alignment named on the command line (--alignment);
  // empty: the file's only one, or the user's choice among several.
  std::string alignment_name;
  unsigned jobs = 0;  // the layout's threads; 0: the cores of the CPU affinity set
};

// An input file the run read: the prompt it answered, its name as chosen
// (never made absolute) and the SHA-256 of the very bytes read.
struct InputRead {
  Dialog role = Dialog::alignment;
  std::string name;
  std::string sha256;
};

// Everything one successful Initialize built; the outputs only read it.
struct ProgramState {
  Engine engine = Engine::mainline;  // the engine that built the route
  // The route and its broken chains (none for an interchange ramp).
  std::unique_ptr<const stationing::StationedRoute> stationed;
  const alignment::Route& route() const { return stationed->route(); }
  const stationing::ChainTable& chains() const { return stationed->chains(); }
  stationing::GirderData girders;  // as read
  std::string girder_file;         // the girder data file as chosen, naming the bridge on paper
  layout::LayoutResult layout;     // complete
  Warnings warnings;               // what the run read and assumed, in the order found
  std::vector<InputRead> inputs;   // the files read, in the order read (an empty name reads none)
  // The linear unit of the whole run (LandXML may bring feet; every other
  // form is in metres), the alignment's name and the vertical profile its
  // file carries (LandXML's ProfAlign), and how well the LandXML file's
  // elements agreed with its own points.
  alignment::landxml::LinearUnit unit = alignment::landxml::LinearUnit::meter;
  std::string alignment_name;
  std::optional<alignment::landxml::Consistency> landxml_consistency;
  double step_len = 0;
  InitializeSettings settings;
  // The vertical profile of the run (纵断面): from the elevation data file
  // (run --elevations), or from an alignment file that carries one; an
  // elevation file's profile wins over the other.
  std::optional<alignment::VerticalProfile> profile;
  // The bearings (支座), when an elevation data file was given.
  std::optional<layout::BridgeBearings> bearings;
  layout::DeckSeats bearing_seats;  // e, D and h of each deck, as that file gives them
  std::string elevation_file;  // that file as given
  // The crossfall of that file (横坡), for the road-surface elevations of
  // the setting-out points.
  std::optional<alignment::CrossSection> cross_section;
  // The threads of the run (settings.jobs of them, the calling thread one):
  // the layout, the setting-out and the result's text share them.
  std::shared_ptr<layout::SpanPool> pool;
};

// One run.  The new state when every stage succeeded; nothing when the run
// ended early, after its one message has been shown.
std::unique_ptr<ProgramState> initialize(InitializeUi& ui, const InitializeSettings& settings);

// The program's current state across runs: empty until the first successful
// Initialize (the outputs are unavailable), then always the state of the last
// successful one.
class Initialize {
 public:
  explicit Initialize(InitializeUi& ui) : ui_(ui) {}

  // Runs once; true when it succeeded and its state replaced the old one.
  bool run(const InitializeSettings& settings);

  // The state the outputs work on; nullptr before the first success.
  const ProgramState* state() const { return state_.get(); }
  bool outputs_enabled() const { return state_ != nullptr; }

 private:
  InitializeUi& ui_;
  std::unique_ptr<const ProgramState> state_;
};

}  // namespace kelvarn::app
