// The main window (Form1): the choice of alignment form, the Initialize
// command, the three output commands with their two drawing options, the ten
// setting boxes, and the commands for more software, help and exit.
//
// Beside the controls, a plan view (a dock, "平面布置图") shows the plan
// layout drawing of the last successful Initialize, redrawn whenever a check
// box or a colour or label-height setting changes.
//
// The window owns the program's state for the whole run: the Initialize
// driver (initialize.h) keeps the result of the last successful run, and the
// output commands write that result to the files the user names.  Every
// setting is read from its box at the moment a command needs it.  Dialogs,
// message boxes and the desktop are reached through WindowServices, so the
// window can be driven headless.
#pragma once

#include <QMainWindow>
#include <QString>

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/about_window.h"
#include "app/initialize.h"
#include "app/output_commands.h"
#include "app/version.h"
#include "output/cad/plan_drawing.h"

class QCheckBox;
class QDockWidget;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kelvarn::app {

class PlanView;
class WindowServices;

inline constexpr const char* kWindowTitle = "Kelvarn V" KELVARN_VERSION;
// The help manual in Chinese and in English.
inline constexpr const char* kHelpFileName = "kelvarn.html";
inline constexpr const char* kEnglishHelpFileName = "kelvarn.en.html";
inline const char* help_file_name(Language language) {
  return language == Language::en ? kEnglishHelpFileName : kHelpFileName;
}

// The light green of the setting box that has the focus.
inline constexpr int kFocusRed = 192, kFocusGreen = 255, kFocusBlue = 192;

// The help file of `language` in a folder: the folder, the separator, the
// file name; a folder that already ends with the separator (the root "/")
// gets no second one.
QString help_file_path(const QString& folder, Language language = Language::zh);

// The number a setting box holds: the leading decimal number of its trimmed
// text, 0 when it does not begin with one ("2.5m" is 2.5, "abc" 0).
double setting_number(const QString& text);

struct WindowOptions {
  MakerInfo maker;
  // The program's folder, from which the help file is found (help_folder);
  // empty: the folder of the running program.
  QString program_folder;
};

class Form1 : public QMainWindow, public InitializeUi {
 public:
  explicit Form1(WindowServices& services, WindowOptions options = {}, QWidget* parent = nullptr);

  // The commands, as their buttons run them.
  void initialize_command();     // Command4 "  初始化"
  void plan_drawing_command();   // xpcmdbutton1 "  平面布置图"
  void girder_length_command();  // xpcmdbutton2 "  梁长表"
  void cantilever_command();     // xpcmdbutton3 "  边梁悬臂表"
  void bearing_command();        // the fourth output button "  支座标高表"
  void setting_out_command();    // xpcmdbutton8 "  墩台放样表" (and the .csv beside it), the fifth
  void more_software_command();  // xpcmdbutton4 "  更多软件"
  void exit_command();           // xpcmdbutton5 "  退  出"
  void help_command();           // xpcmdbutton6 "  帮  助"

  // The settings as the commands read them, from the boxes' current texts.
  InitializeSettings initialize_settings() const;
  cad::PlanSettings plan_settings() const;

  // The result of the last successful Initialize; nullptr before the first.
  const ProgramState* state() const { return initialize_.state(); }

  // The plan view and its dock; the dock is hidden until the first
  // successful Initialize.
  PlanView* plan_view() const { return plan_view_; }
  QDockWidget* plan_dock() const { return plan_dock_; }

  // Places the window by center_form on its screen.
  void place_on_screen();

  // InitializeUi: the three file prompts, the message boxes and the progress
  // caption on Command4.
  std::optional<std::string> prompt(Dialog which, const std::string& title, const std::string& filter) override;
  void show_message(const Message& message) override;
  void show_progress(const layout::LayoutProgress& event) override;
  // The LandXML form: the choice among the alignments of the file.
  std::optional<std::string> choose_alignment(const std::vector<std::string>& names) override;

  // The warnings of a successful Initialize: one non-modal box, the list as
  // its detail.
  void show_warnings(const Warnings& warnings) override;

 private:
  // One output command: its save dialog, the name it derives from the girder
  // data file, the writer and the text that reports its completion.
  struct Output {
    MessageId title;
    MessageId filter;
    MessageId suffix;
    OutputKind kind;
  };

  QWidget* initialize_frame();
  QWidget* output_frame();
  QWidget* settings_frame();
  QWidget* bottom_row();
  void run_output(const Output& output);
  QString proposed_output(MessageId suffix) const;
  // "Kelvarn V2.0", with " — bridge.txt" once a bridge is loaded.
  QString window_title() const;
  void set_outputs_enabled(bool enabled);
  QDockWidget* make_plan_dock();
  void show_plan_dock();
  void refresh_plan(bool fit);

  WindowServices& services_;
  WindowOptions options_;
  Initialize initialize_{*this};

  // CommonDialog1 (alignment), CommonDialog3 (broken chains) and
  // CommonDialog2 (girder data) remember the file chosen last, by Dialog.
  // The LandXML file's prompt remembers its own.
  std::array<QString, 4> remembered_;
  // The elevation data file (读取标高资料) chosen last, and the bearings
  // computed from it on the current result: drawn in the preview until the
  // next successful Initialize.
  QString remembered_elevations_;
  std::optional<layout::BridgeBearings> bearings_;
  // The girder data file of the run in progress and of the last successful
  // one: the outputs propose its folder and name.
  QString girder_file_in_run_;
  // The folder of the file chosen last in the Initialize in progress.
  QString folder_in_run_;
  QString girder_file_;

  // The window's controls by what they set; their object names (Option3,
  // Check1, Command4, Text1 ..) stay those of the original form.
  QRadioButton* mainline_option_ = nullptr;
  QRadioButton* interchange_option_ = nullptr;
  QRadioButton* landxml_option_ = nullptr;  // Option5: the alignment, its equations and profile from LandXML
  QPushButton* initialize_button_ = nullptr;
  QCheckBox* girder_labels_box_ = nullptr;
  QCheckBox* cantilever_lines_box_ = nullptr;
  QCheckBox* english_tables_box_ = nullptr;  // the tables' and the drawing's texts in English
  std::array<QPushButton*, 5> output_buttons_{};  // xpcmdbutton1 .. xpcmdbutton3, bearings, xpcmdbutton8
  std::array<QLineEdit*, 10> setting_boxes_{};     // Text1 .. Text10
  PlanView* plan_view_ = nullptr;
  QDockWidget* plan_dock_ = nullptr;
};

// The window's program: a QApplication, Form1 on the real desktop, the event
// loop.  Needs a display; returns the exit status.
int run_main_window();

}  // namespace kelvarn::app
