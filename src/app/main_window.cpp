#include "app/main_window.h"

#include "app/bearing_run.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <clocale>
#include <exception>

#include "app/install_paths.h"
#include "app/language.h"
#include "app/messages.h"
#include "app/plan_view.h"
#include "app/version_info.h"
#include "app/window_services.h"
#include "common/text_input.h"

namespace kelvarn::app {

namespace {

// The ten settings of Frame3, Text1 to Text10: label and default text.
struct SettingRow {
  MessageId label;
  const char* default_text;
};

constexpr std::array<SettingRow, 10> kSettingRows = {{
    {MessageId::setting_design_line_colour, "1"},
    {MessageId::setting_reference_line_colour, "2"},
    {MessageId::setting_deck_edge_colour, "3"},
    {MessageId::setting_label_colour, "4"},
    {MessageId::setting_pier_line_colour, "5"},
    {MessageId::setting_girder_colour, "6"},
    {MessageId::setting_cantilever_colour, "8"},
    {MessageId::setting_step, "0.1"},
    {MessageId::setting_label_height, "1"},
    {MessageId::setting_segment, "2"},
}};

// Indices of the setting boxes (object names Text1 .. Text10, in this order).
enum Box { design_line_colour_box, reference_line_colour_box, deck_edge_colour_box, label_colour_box, pier_line_colour_box, girder_colour_box, cantilever_colour_box, step_box, label_height_box, segment_box };


// The text boxes' font: 宋体, else another installed Chinese font.
QFont setting_font() {
  QFont font;
  font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC"),
                    QStringLiteral("Noto Sans CJK SC")});
  return font;
}

// A setting box: on entering, its whole text is selected and its ground
// turns light green; on leaving, the ground returns to the system colour.
// Nothing else happens on a change of focus: no check, no reformatting.
class SettingBox : public QLineEdit {
 public:
  explicit SettingBox(const QString& text) : QLineEdit(text), normal_(palette()) {}

 protected:
  void focusInEvent(QFocusEvent* event) override {
    QLineEdit::focusInEvent(event);
    QPalette green = normal_;
    green.setColor(QPalette::Base, QColor(kFocusRed, kFocusGreen, kFocusBlue));
    setPalette(green);
    selectAll();
    // A click that brought the focus places the cursor after this event;
    // select again once it has.
    if (event->reason() == Qt::MouseFocusReason) QTimer::singleShot(0, this, &QLineEdit::selectAll);
  }

  void focusOutEvent(QFocusEvent* event) override {
    QLineEdit::focusOutEvent(event);
    setPalette(normal_);
  }

 private:
  QPalette normal_;
};

// A text of the catalogue in the interface language.
QString said(MessageId id, const std::vector<std::string>& args = {}) {
  return QString::fromStdString(say(id, args));
}

QPushButton* command_button(const char* object_name, MessageId caption) {
  auto* button = new QPushButton(said(caption));
  button->setObjectName(QString::fromLatin1(object_name));
  button->setMinimumWidth(132);
  button->setMinimumHeight(30);
  return button;
}

int dialog_index(Dialog which) { return static_cast<int>(which); }

std::filesystem::path file_system_path(const QString& path) {
  return std::filesystem::path(QFile::encodeName(path).toStdString());
}

}  // namespace

QString help_file_path(const QString& folder, Language language) {
  const QChar separator = QDir::separator();
  const QString name = QString::fromLatin1(help_file_name(language));
  return folder.endsWith(separator) ? folder + name : folder + separator + name;
}

double setting_number(const QString& text) { return lenient_number(text.trimmed().toStdString()); }

Form1::Form1(WindowServices& services, WindowOptions options, QWidget* parent)
    : QMainWindow(parent), services_(services), options_(std::move(options)) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(window_title());
  setWindowIcon(QIcon(program_icon(64)));

  auto* left = new QVBoxLayout;
  left->addWidget(initialize_frame());
  left->addWidget(output_frame());
  left->addStretch(1);
  auto* columns = new QHBoxLayout;
  columns->addLayout(left);
  columns->addWidget(settings_frame(), 1);
  auto* page = new QWidget;
  auto* rows = new QVBoxLayout(page);
  rows->addLayout(columns, 1);
  rows->addWidget(bottom_row());
  setCentralWidget(page);
  statusBar()->setSizeGripEnabled(false);

  // F1 opens the help, as the help button does.
  auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(f1, &QShortcut::activated, this, [this] { help_command(); });

  set_outputs_enabled(false);
  adjustSize();
  // Made after the window has its size, so that the controls keep theirs.
  plan_dock_ = make_plan_dock();
}

QDockWidget* Form1::make_plan_dock() {
  auto* dock = new QDockWidget(said(MessageId::plan_dock_title), this);
  dock->setObjectName(QStringLiteral("PlanDock"));
  dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
  plan_view_ = new PlanView(dock);
  plan_view_->on_hover([this](const QString& text) {
    if (text.isEmpty())
      statusBar()->clearMessage();
    else
      statusBar()->showMessage(text);
  });
  dock->setWidget(plan_view_);
  addDockWidget(Qt::RightDockWidgetArea, dock);
  dock->hide();
  // The check boxes and the settings the drawing reads redraw it.
  connect(girder_labels_box_, &QCheckBox::toggled, this, [this] { refresh_plan(false); });
  connect(cantilever_lines_box_, &QCheckBox::toggled, this, [this] { refresh_plan(false); });
  for (const Box box : {design_line_colour_box, reference_line_colour_box, deck_edge_colour_box, label_colour_box, pier_line_colour_box, girder_colour_box, cantilever_colour_box, label_height_box})
    connect(setting_boxes_[box], &QLineEdit::editingFinished, this, [this] { refresh_plan(false); });
  return dock;
}

// The first plan: the controls keep their width, the window grows to the
// right by the plan view (as far as the screen allows) and is placed anew.
void Form1::show_plan_dock() {
  QWidget* controls = centralWidget();
  controls->setMaximumWidth(controls->width());
  plan_dock_->show();
  QSize size(controls->width() + 860, std::max(height(), 660));
  if (const QScreen* screen = this->screen()) size = size.boundedTo(screen->availableGeometry().size());
  resize(size);
  resizeDocks({plan_dock_}, {size.width() - controls->width()}, Qt::Horizontal);
  if (isVisible()) place_on_screen();
}

// The plan of the current result with the current settings.  A drawing that
// fails (a colour that is no colour index) leaves the view empty and says
// why in the status line.
void Form1::refresh_plan(bool fit) {
  const ProgramState* current = state();
  if (current == nullptr || plan_view_ == nullptr) return;
  const cad::PlanSettings settings = plan_settings();
  try {
    const layout::BridgeBearings* bearings = bearings_ ? &*bearings_ : nullptr;
    std::vector<HoverTarget> targets = hover_targets(*current, settings.cantilever_lines);
    if (bearings) {
      std::vector<HoverTarget> crosses = bearing_hover_targets(*current, *bearings);
      targets.insert(targets.end(), crosses.begin(), crosses.end());
    }
    plan_view_->show_plan(cad::plan_drawing(current->girders, current->layout, current->route(), settings, bearings),
                          std::move(targets), fit);
  } catch (const CheckFailed& failure) {
    plan_view_->show_plan({}, {}, fit);
    const Message message = check_message(failure);
    statusBar()->showMessage(QString::fromStdString(message.text + " " + message.detail));
  }
}

QWidget* Form1::initialize_frame() {
  auto* frame = new QGroupBox(said(MessageId::frame_initialize));
  frame->setObjectName(QStringLiteral("Frame1"));
  mainline_option_ = new QRadioButton(said(MessageId::option_mainline));
  mainline_option_->setObjectName(QStringLiteral("Option3"));
  mainline_option_->setChecked(true);
  interchange_option_ = new QRadioButton(said(MessageId::option_interchange));
  interchange_option_->setObjectName(QStringLiteral("Option4"));
  landxml_option_ = new QRadioButton(QStringLiteral("LandXML"));
  landxml_option_->setObjectName(QStringLiteral("Option5"));
  initialize_button_ = command_button("Command4", MessageId::button_initialize);
  connect(initialize_button_, &QPushButton::clicked, this, [this] { initialize_command(); });
  auto* column = new QVBoxLayout(frame);
  column->addWidget(mainline_option_);
  column->addWidget(interchange_option_);
  column->addWidget(landxml_option_);
  column->addWidget(initialize_button_);
  return frame;
}

QWidget* Form1::output_frame() {
  auto* frame = new QGroupBox(said(MessageId::frame_outputs));
  frame->setObjectName(QStringLiteral("Frame2"));
  girder_labels_box_ = new QCheckBox(said(MessageId::check_girder_labels));
  girder_labels_box_->setObjectName(QStringLiteral("Check1"));
  girder_labels_box_->setChecked(true);
  cantilever_lines_box_ = new QCheckBox(said(MessageId::check_cantilever_lines));
  cantilever_lines_box_->setObjectName(QStringLiteral("Check2"));
  cantilever_lines_box_->setChecked(true);
  // The language of the written tables and drawing: Chinese unless checked.
  english_tables_box_ = new QCheckBox(said(MessageId::check_english_tables));
  english_tables_box_->setObjectName(QStringLiteral("CheckTableLang"));
  english_tables_box_->setChecked(false);
  output_buttons_ = {command_button("xpcmdbutton1", MessageId::button_plan_drawing),
                     command_button("xpcmdbutton2", MessageId::button_girder_lengths),
                     command_button("xpcmdbutton3", MessageId::button_cantilevers),
                     command_button("BearingButton", MessageId::bearings_button),
                     command_button("xpcmdbutton8", MessageId::setting_out_button)};
  connect(output_buttons_[0], &QPushButton::clicked, this, [this] { plan_drawing_command(); });
  connect(output_buttons_[1], &QPushButton::clicked, this, [this] { girder_length_command(); });
  connect(output_buttons_[2], &QPushButton::clicked, this, [this] { cantilever_command(); });
  connect(output_buttons_[3], &QPushButton::clicked, this, [this] { bearing_command(); });
  connect(output_buttons_[4], &QPushButton::clicked, this, [this] { setting_out_command(); });
  auto* column = new QVBoxLayout(frame);
  column->addWidget(girder_labels_box_);
  column->addWidget(cantilever_lines_box_);
  column->addWidget(english_tables_box_);
  for (QPushButton* button : output_buttons_) column->addWidget(button);
  return frame;
}

QWidget* Form1::settings_frame() {
  auto* frame = new QGroupBox(said(MessageId::frame_settings));
  frame->setObjectName(QStringLiteral("Frame3"));
  auto* grid = new QGridLayout(frame);
  const QFont font = setting_font();
  for (std::size_t k = 0; k < kSettingRows.size(); ++k) {
    const QString number = QString::number(k + 1);
    auto* label = new QLabel(said(kSettingRows[k].label));
    label->setObjectName(QStringLiteral("Label") + number);
    auto* box = new SettingBox(QString::fromUtf8(kSettingRows[k].default_text));
    box->setObjectName(QStringLiteral("Text") + number);
    box->setFont(font);
    box->setMinimumWidth(90);
    label->setBuddy(box);
    const int row = static_cast<int>(k);
    grid->addWidget(label, row, 0);
    grid->addWidget(box, row, 1);
    setting_boxes_[k] = box;
  }
  return frame;
}

QWidget* Form1::bottom_row() {
  auto* more = command_button("xpcmdbutton4", MessageId::button_more_software);
  auto* help = command_button("xpcmdbutton6", MessageId::button_help);
  auto* exit = command_button("xpcmdbutton5", MessageId::button_exit);
  connect(more, &QPushButton::clicked, this, [this] { more_software_command(); });
  connect(help, &QPushButton::clicked, this, [this] { help_command(); });
  connect(exit, &QPushButton::clicked, this, [this] { exit_command(); });
  auto* row_widget = new QWidget;
  auto* row = new QHBoxLayout(row_widget);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(more);
  row->addStretch(1);
  row->addWidget(help);
  row->addStretch(1);
  row->addWidget(exit);
  return row_widget;
}

void Form1::place_on_screen() {
  if (const QScreen* screen = this->screen()) {
    move(center_form(screen->geometry().size(), frameGeometry().size()));
  }
}

void Form1::set_outputs_enabled(bool enabled) {
  for (QPushButton* button : output_buttons_) button->setEnabled(enabled);
}

// --- Settings ------------------------------------------------------------------

InitializeSettings Form1::initialize_settings() const {
  InitializeSettings settings;
  settings.engine = mainline_option_->isChecked()      ? Engine::mainline
                    : interchange_option_->isChecked() ? Engine::interchange
                                                       : Engine::landxml;
  settings.step_text = setting_boxes_[step_box]->text().trimmed().toStdString();
  settings.segment_text = setting_boxes_[segment_box]->text().toStdString();
  return settings;
}

cad::PlanSettings Form1::plan_settings() const {
  const auto number = [this](Box box) { return setting_number(setting_boxes_[box]->text()); };
  cad::PlanSettings settings;
  settings.design_line_color = number(design_line_colour_box);
  settings.reference_line_color = number(reference_line_colour_box);
  settings.deck_edge_color = number(deck_edge_colour_box);
  settings.label_color = number(label_colour_box);
  settings.pier_line_color = number(pier_line_colour_box);
  settings.girder_color = number(girder_colour_box);
  settings.cantilever_color = number(cantilever_colour_box);
  settings.label_height = number(label_height_box);
  settings.labels = girder_labels_box_->isChecked();
  settings.cantilever_lines = cantilever_lines_box_->isChecked();
  settings.language = english_tables_box_->isChecked() ? output::TableLanguage::en : output::TableLanguage::zh;
  // The step the layout was sampled with, taken from Text8 at Initialize.
  settings.step_len = state() != nullptr ? state()->step_len : setting_number(setting_boxes_[step_box]->text());
  return settings;
}

// --- Initialize ------------------------------------------------------------------

QString Form1::window_title() const {
  const QString program = QString::fromLatin1(kWindowTitle);
  if (girder_file_.isEmpty()) return program;
  return said(MessageId::window_title_bridge, {program.toStdString(), QFileInfo(girder_file_).fileName().toStdString()});
}

void Form1::initialize_command() {
  girder_file_in_run_.clear();
  folder_in_run_.clear();
  // A completion or a save of the bridge before no longer holds.
  statusBar()->clearMessage();
  if (initialize_.run(initialize_settings())) {
    girder_file_ = girder_file_in_run_;
    setWindowTitle(window_title());
    bearings_.reset();  // they belong to the result they were computed on
    if (plan_dock_->isHidden()) show_plan_dock();
    refresh_plan(true);
  }
  // Enabled by the first success and never disabled again: a failed run
  // keeps the result, and the outputs, of the last successful one.
  set_outputs_enabled(initialize_.outputs_enabled());
}

std::optional<std::string> Form1::prompt(Dialog which, const std::string& title, const std::string& filter) {
  QString& remembered = remembered_[static_cast<std::size_t>(dialog_index(which))];
  FilePrompt file_prompt{QString::fromStdString(title), QString::fromStdString(filter), remembered, {}};
  // The dialogs of one Initialize follow the folder of the file chosen
  // before: a dialog offers its own last file only when that lies there.
  if (!folder_in_run_.isEmpty() && (remembered.isEmpty() || QFileInfo(remembered).absolutePath() != folder_in_run_)) {
    file_prompt.remembered.clear();
    file_prompt.folder = folder_in_run_;
  }
  const std::optional<QString> chosen = services_.open_file(this, file_prompt);
  if (!chosen) return std::nullopt;
  remembered = *chosen;
  folder_in_run_ = QFileInfo(*chosen).absolutePath();
  if (which == Dialog::girders) girder_file_in_run_ = *chosen;
  return QFile::encodeName(*chosen).toStdString();
}

void Form1::show_message(const Message& message) { services_.show_message(this, message); }

std::optional<std::string> Form1::choose_alignment(const std::vector<std::string>& names) {
  QStringList items;
  for (const std::string& name : names) items << QString::fromStdString(name);
  const QString file = remembered_[static_cast<std::size_t>(dialog_index(Dialog::landxml))];
  const std::optional<QString> chosen =
      services_.choose_item(this, QString::fromStdString(say(MessageId::landxml_choice_title)),
                            QString::fromStdString(say(MessageId::landxml_choice_label,
                                                       {QFileInfo(file).fileName().toStdString(),
                                                        std::to_string(names.size())})),
                            items);
  if (!chosen) return std::nullopt;
  return chosen->toStdString();
}

void Form1::show_warnings(const Warnings& warnings) {
  std::string list;
  for (const Warning& warning : warnings) list += warning_text(warning, interface_language()) + "\n";
  services_.show_notice(this, Message{say(MessageId::warnings_title),
                                      say(MessageId::warnings_text, {std::to_string(warnings.size())}),
                                      Icon::warning, list});
}

void Form1::show_progress(const layout::LayoutProgress& event) {
  initialize_button_->setText(QString::fromStdString(progress_caption(event)));
  initialize_button_->repaint();
}

// --- The outputs -------------------------------------------------------------------

void Form1::plan_drawing_command() {
  run_output({MessageId::save_plan_title, MessageId::drawing_filter, MessageId::plan_suffix, OutputKind::plan_drawing});
}

void Form1::girder_length_command() {
  run_output({MessageId::save_girder_lengths_title, MessageId::sheet_filter, MessageId::girder_lengths_suffix,
              OutputKind::girder_lengths});
}

void Form1::cantilever_command() {
  run_output({MessageId::save_cantilevers_title, MessageId::sheet_filter, MessageId::cantilevers_suffix,
              OutputKind::cantilevers});
}

// The bearing table: the elevation data file asked for (remembered like the
// other prompts), the bearings computed on the current result and shown in
// the preview, then the table saved like the other two.
void Form1::bearing_command() {
  const ProgramState* current = state();
  if (current == nullptr) return;
  const FilePrompt open_prompt{said(MessageId::elevation_dialog_title), said(MessageId::elevation_filter),
                               remembered_elevations_, {}};
  const std::optional<QString> elevations = services_.open_file(this, open_prompt);
  if (!elevations) return;
  remembered_elevations_ = *elevations;
  std::optional<ElevationRun> computed;
  try {
    computed = elevation_run(*current, QFile::encodeName(*elevations).toStdString());
  } catch (const CheckFailed& failure) {
    show_message(check_message(failure));
    return;
  } catch (const Failure& failure) {
    show_message(error_message(MessageId::data_format_text, detail_of(failure)));
    return;
  } catch (const std::exception& failure) {
    show_message(error_message(MessageId::data_format_text, failure.what()));
    return;
  }
  bearings_ = computed->bearings;
  refresh_plan(false);
  const FilePrompt save_prompt{said(MessageId::bearings_save_title), said(MessageId::sheet_filter),
                               proposed_output(MessageId::bearings_suffix), {}};
  const std::optional<QString> chosen = services_.save_file(this, save_prompt);
  if (!chosen) return;
  if (const auto failure = write_bearing_table(*current, *bearings_, file_system_path(*chosen), plan_settings().language)) {
    show_message(*failure);
    return;
  }
  const QString full_path = QFileInfo(*chosen).absoluteFilePath();
  const QString saved = said(MessageId::status_saved, {output_done_text(OutputKind::bearings), full_path.toStdString()});
  statusBar()->showMessage(saved);
  if (!services_.open_file_in_application(full_path))
    statusBar()->showMessage(saved + QStringLiteral("  ") + said(MessageId::status_cannot_open, {full_path.toStdString()}));
}

// The setting-out table, with its setting-out.csv for total stations beside
// the chosen workbook (bridge_墩台放样表.csv).
void Form1::setting_out_command() {
  run_output({MessageId::setting_out_save_title, MessageId::sheet_filter, MessageId::setting_out_suffix,
              OutputKind::setting_out});
}

// The girder data file's folder and name with the output's suffix:
// bridge.txt gives bridge_梁长表.xlsx beside it.
QString Form1::proposed_output(MessageId suffix) const {
  const QFileInfo girders(girder_file_);
  return girders.dir().filePath(girders.completeBaseName() + said(suffix));
}

// One output command behind its one error trap: where to write, the writer,
// the completion in the status line, then the file in the desktop's
// default application.  A failure shows its message with the detail; a
// cancelled save dialog ends the command without one.
void Form1::run_output(const Output& output) {
  const ProgramState* current = state();
  if (current == nullptr) return;  // the buttons are disabled until the first Initialize
  const FilePrompt save_prompt{said(output.title), said(output.filter), proposed_output(output.suffix), {}};
  const std::optional<QString> chosen = services_.save_file(this, save_prompt);
  if (!chosen) return;
  if (const auto failure = write_output(output.kind, *current, plan_settings(), file_system_path(*chosen))) {
    show_message(*failure);
    return;
  }
  // The completion names the file in full, and says so when the desktop has
  // no application to open it with.
  const QString full_path = QFileInfo(*chosen).absoluteFilePath();
  const QString saved = said(MessageId::status_saved, {output_done_text(output.kind), full_path.toStdString()});
  statusBar()->showMessage(saved);
  if (!services_.open_file_in_application(full_path))
    statusBar()->showMessage(saved + QStringLiteral("  ") + said(MessageId::status_cannot_open, {full_path.toStdString()}));
}

// --- More software, help, exit ---------------------------------------------------

void Form1::more_software_command() {
  services_.open_url(QUrl(options_.maker.site));
  AboutWindow about(options_.maker, services_, this);
  services_.show_modal(about);
}

void Form1::help_command() {
  const QString folder =
      options_.program_folder.isEmpty() ? QCoreApplication::applicationDirPath() : options_.program_folder;
  // The manual of the interface language.
  const Language language = interface_language();
  services_.open_url(QUrl::fromLocalFile(help_file_path(help_folder(folder, language), language)));
}

void Form1::exit_command() { services_.exit_program(); }

// --- The program -----------------------------------------------------------------

int run_main_window() {
  // The window is started without arguments, so Qt gets none but the name.
  int argc = 1;
  char name[] = "kelvarn";
  char* argv[] = {name, nullptr};
  QApplication application(argc, argv);
  // Qt took the locale from the environment; numbers are read and written
  // in the "C" locale all the same (no decimal comma in a workbook cell).
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setApplicationName(QStringLiteral("kelvarn"));
  QApplication::setApplicationVersion(QString::fromLatin1(kVersion));
  // Qt's own dialogs and buttons in the interface language.
  install_qt_translations(interface_language());
  DesktopServices services;
  Form1 window(services);
  window.place_on_screen();
  window.show();
  return QApplication::exec();
}

}  // namespace kelvarn::app
