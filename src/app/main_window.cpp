#include "app/main_window.h"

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
#include "app/plan_view.h"
#include "app/version_info.h"
#include "app/window_services.h"
#include "common/text_input.h"

namespace kelvarn::app {

namespace {

// The ten settings of Frame3, Text1 to Text10: label and default text.
struct SettingRow {
  const char* label;
  const char* default_text;
};

constexpr std::array<SettingRow, 10> kSettingRows = {{
    {"设计线颜色号", "1"},
    {"平行布置线颜色号", "2"},
    {"边梁边线颜色号", "3"},
    {"梁号标注颜色号", "4"},
    {"墩台线颜色号", "5"},
    {"梁颜色号", "6"},
    {"悬臂线颜色号", "8"},
    {"设计线及边线步长", "0.1"},
    {"梁号标注字高", "1"},
    {"分段长默认值", "2"},
}};

// Indices of the setting boxes (object names Text1 .. Text10, in this order).
enum Box { design_line_colour_box, reference_line_colour_box, deck_edge_colour_box, label_colour_box, pier_line_colour_box, girder_colour_box, cantilever_colour_box, step_box, label_height_box, segment_box };

constexpr const char* kSheetFilter = "Excel 工作簿(*.xlsx)|*.xlsx|所有文件（*.*)|*.*";
constexpr const char* kDrawingFilter = "DXF 图形文件(*.dxf)|*.dxf|所有文件（*.*)|*.*";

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

QPushButton* command_button(const char* object_name, const char* caption) {
  auto* button = new QPushButton(QString::fromUtf8(caption));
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

QString help_file_path(const QString& folder) {
  const QChar separator = QDir::separator();
  const QString name = QString::fromLatin1(kHelpFileName);
  return folder.endsWith(separator) ? folder + name : folder + separator + name;
}

double setting_number(const QString& text) { return lenient_number(text.trimmed().toStdString()); }

Form1::Form1(WindowServices& services, WindowOptions options, QWidget* parent)
    : QMainWindow(parent), services_(services), options_(std::move(options)) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QString::fromLatin1(kWindowTitle));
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
  auto* dock = new QDockWidget(QStringLiteral("平面布置图"), this);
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
    plan_view_->show_plan(cad::plan_drawing(current->girders, current->layout, current->route(), settings),
                          hover_targets(*current, settings.cantilever_lines), fit);
  } catch (const CheckFailed& failure) {
    plan_view_->show_plan({}, {}, fit);
    const Message message = check_message(failure);
    statusBar()->showMessage(QString::fromStdString(message.text + " " + message.detail));
  }
}

QWidget* Form1::initialize_frame() {
  auto* frame = new QGroupBox(QStringLiteral("初始化"));
  frame->setObjectName(QStringLiteral("Frame1"));
  mainline_option_ = new QRadioButton(QStringLiteral("交点法—主线"));
  mainline_option_->setObjectName(QStringLiteral("Option3"));
  mainline_option_->setChecked(true);
  interchange_option_ = new QRadioButton(QStringLiteral("积木法—互通"));
  interchange_option_->setObjectName(QStringLiteral("Option4"));
  initialize_button_ = command_button("Command4", "  初始化");
  connect(initialize_button_, &QPushButton::clicked, this, [this] { initialize_command(); });
  auto* column = new QVBoxLayout(frame);
  column->addWidget(mainline_option_);
  column->addWidget(interchange_option_);
  column->addWidget(initialize_button_);
  return frame;
}

QWidget* Form1::output_frame() {
  auto* frame = new QGroupBox(QStringLiteral("计算并出图表"));
  frame->setObjectName(QStringLiteral("Frame2"));
  girder_labels_box_ = new QCheckBox(QStringLiteral("标注梁号"));
  girder_labels_box_->setObjectName(QStringLiteral("Check1"));
  girder_labels_box_->setChecked(true);
  cantilever_lines_box_ = new QCheckBox(QStringLiteral("悬臂分段线"));
  cantilever_lines_box_->setObjectName(QStringLiteral("Check2"));
  cantilever_lines_box_->setChecked(true);
  output_buttons_ = {command_button("xpcmdbutton1", "  平面布置图"), command_button("xpcmdbutton2", "  梁长表"),
              command_button("xpcmdbutton3", "  边梁悬臂表"), command_button("xpcmdbutton8", "  墩台放样表")};
  connect(output_buttons_[0], &QPushButton::clicked, this, [this] { plan_drawing_command(); });
  connect(output_buttons_[1], &QPushButton::clicked, this, [this] { girder_length_command(); });
  connect(output_buttons_[2], &QPushButton::clicked, this, [this] { cantilever_command(); });
  connect(output_buttons_[3], &QPushButton::clicked, this, [this] { setting_out_command(); });
  auto* column = new QVBoxLayout(frame);
  column->addWidget(girder_labels_box_);
  column->addWidget(cantilever_lines_box_);
  for (QPushButton* button : output_buttons_) column->addWidget(button);
  return frame;
}

QWidget* Form1::settings_frame() {
  auto* frame = new QGroupBox(QStringLiteral("设置"));
  frame->setObjectName(QStringLiteral("Frame3"));
  auto* grid = new QGridLayout(frame);
  const QFont font = setting_font();
  for (std::size_t k = 0; k < kSettingRows.size(); ++k) {
    const QString number = QString::number(k + 1);
    auto* label = new QLabel(QString::fromUtf8(kSettingRows[k].label));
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
  auto* more = command_button("xpcmdbutton4", "  更多软件");
  auto* help = command_button("xpcmdbutton6", "  帮  助");
  auto* exit = command_button("xpcmdbutton5", "  退  出");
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
  settings.engine = mainline_option_->isChecked() ? Engine::mainline : Engine::interchange;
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
  // The step the layout was sampled with, taken from Text8 at Initialize.
  settings.step_len = state() != nullptr ? state()->step_len : setting_number(setting_boxes_[step_box]->text());
  return settings;
}

// --- Initialize ------------------------------------------------------------------

void Form1::initialize_command() {
  girder_file_in_run_.clear();
  if (initialize_.run(initialize_settings())) {
    girder_file_ = girder_file_in_run_;
    if (plan_dock_->isHidden()) show_plan_dock();
    refresh_plan(true);
  }
  // Enabled by the first success and never disabled again: a failed run
  // keeps the result, and the outputs, of the last successful one.
  set_outputs_enabled(initialize_.outputs_enabled());
}

std::optional<std::string> Form1::prompt(Dialog which, const std::string& title, const std::string& filter) {
  QString& remembered = remembered_[static_cast<std::size_t>(dialog_index(which))];
  const FilePrompt file_prompt{QString::fromStdString(title), QString::fromStdString(filter), remembered};
  const std::optional<QString> chosen = services_.open_file(this, file_prompt);
  if (!chosen) return std::nullopt;
  remembered = *chosen;
  if (which == Dialog::girders) girder_file_in_run_ = *chosen;
  return QFile::encodeName(*chosen).toStdString();
}

void Form1::show_message(const Message& message) { services_.show_message(this, message); }

void Form1::show_progress(const layout::LayoutProgress& event) {
  initialize_button_->setText(QString::fromStdString(progress_caption(event)));
  initialize_button_->repaint();
}

// --- The outputs -------------------------------------------------------------------

void Form1::plan_drawing_command() {
  run_output({"保存平面布置图", kDrawingFilter, "_平面布置图.dxf", OutputKind::plan_drawing});
}

void Form1::girder_length_command() {
  run_output({"保存梁长表", kSheetFilter, "_梁长表.xlsx", OutputKind::girder_lengths});
}

void Form1::cantilever_command() {
  run_output({"保存边梁悬臂表", kSheetFilter, "_边梁悬臂表.xlsx", OutputKind::cantilevers});
}

// The setting-out table, with its setting-out.csv for total stations beside
// the chosen workbook (bridge_墩台放样表.csv).
void Form1::setting_out_command() {
  run_output({"保存墩台放样表", kSheetFilter, "_墩台放样表.xlsx", OutputKind::setting_out});
}

// The girder data file's folder and name with the output's suffix:
// bridge.txt gives bridge_梁长表.xlsx beside it.
QString Form1::proposed_output(const char* suffix) const {
  const QFileInfo girders(girder_file_);
  return girders.dir().filePath(girders.completeBaseName() + QString::fromUtf8(suffix));
}

// One output command behind its one error trap: where to write, the writer,
// the completion in the status line, then the file in the desktop's
// default application.  A failure shows its message with the detail; a
// cancelled save dialog ends the command without one.
void Form1::run_output(const Output& output) {
  const ProgramState* current = state();
  if (current == nullptr) return;  // the buttons are disabled until the first Initialize
  const FilePrompt save_prompt{QString::fromUtf8(output.title), QString::fromUtf8(output.filter),
                               proposed_output(output.suffix)};
  const std::optional<QString> chosen = services_.save_file(this, save_prompt);
  if (!chosen) return;
  if (const auto failure = write_output(output.kind, *current, plan_settings(), file_system_path(*chosen))) {
    show_message(*failure);
    return;
  }
  statusBar()->showMessage(QString::fromStdString(output_done_text(output.kind)));
  services_.open_url(QUrl::fromLocalFile(*chosen));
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
  services_.open_url(QUrl::fromLocalFile(help_file_path(help_folder(folder))));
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
  DesktopServices services;
  Form1 window(services);
  window.place_on_screen();
  window.show();
  return QApplication::exec();
}

}  // namespace kelvarn::app
