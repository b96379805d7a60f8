// The main window on the offscreen platform, its dialogs, message boxes and
// desktop calls answered by a recorder so that nothing blocks: the captions
// and defaults, the focus highlight of the setting boxes, the life cycle of
// Initialize with its prompts and progress captions, the three output
// commands writing their files, and the help, about and exit commands.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <variant>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "app/about_window.h"
#include "app/install_paths.h"
#include "app/main_window.h"
#include "app/plan_view.h"
#include "app/version.h"
#include "app/window_services.h"
#include "support/program_run.h"

// Addresses in a failure message as their text.
void PrintTo(const QUrl& url, std::ostream* out) { *out << url.toString().toStdString(); }

namespace {

using kelvarn::app::Icon;
using kelvarn::app::Message;
using kelvarn::app::FilePrompt;
using kelvarn::app::Form1;

const QString kExamples = QStringLiteral(KELVARN_SOURCE_DIR "/examples/");

// One QApplication for all tests, made before the first and destroyed after
// the last, while the program still runs (Qt's own objects must not outlive
// it into the exit handlers).
class QtApplication : public ::testing::Environment {
 public:
  void SetUp() override {
    // Offscreen unless a platform was asked for: no display needed, and no
    // window manager between the test and the focus.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    app_ = std::make_unique<QApplication>(argc_, argv_);
  }
  void TearDown() override { app_.reset(); }

 private:
  int argc_ = 1;
  char name_[17] = "test_main_window";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] const ::testing::Environment* const kQtApplication =
    ::testing::AddGlobalTestEnvironment(new QtApplication);

// Answers every dialog from a script and records what the window asked.
class Recorder : public kelvarn::app::WindowServices {
 public:
  std::deque<std::optional<QString>> open_answers;  // empty: the user cancels
  std::deque<std::optional<QString>> save_answers;
  std::vector<FilePrompt> open_prompts, save_prompts;
  std::vector<Message> messages;
  std::vector<QUrl> urls;
  std::vector<QString> modal_titles;
  std::function<void(QDialog&)> on_modal;
  std::function<void()> on_open;  // the dialog's own work
  int exits = 0;

  std::optional<QString> open_file(QWidget*, const FilePrompt& prompt) override {
    open_prompts.push_back(prompt);
    if (on_open) on_open();
    return next(open_answers);
  }
  std::optional<QString> save_file(QWidget*, const FilePrompt& prompt) override {
    save_prompts.push_back(prompt);
    return next(save_answers);
  }
  std::deque<std::optional<QString>> choice_answers;  // empty: the user cancels
  std::vector<QStringList> choice_items;
  std::vector<QString> choice_labels;
  std::optional<QString> choose_item(QWidget*, const QString&, const QString& label,
                                     const QStringList& items) override {
    choice_items.push_back(items);
    choice_labels.push_back(label);
    return next(choice_answers);
  }
  void show_message(QWidget*, const Message& message) override { messages.push_back(message); }
  void show_modal(QDialog& dialog) override {
    modal_titles.push_back(dialog.windowTitle());
    if (on_modal) on_modal(dialog);
  }
  void open_url(const QUrl& url) override { urls.push_back(url); }
  void exit_program() override { ++exits; }

  void clear() {
    open_prompts.clear();
    save_prompts.clear();
    messages.clear();
    urls.clear();
  }

 private:
  static std::optional<QString> next(std::deque<std::optional<QString>>& answers) {
    if (answers.empty()) return std::nullopt;
    std::optional<QString> answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

// The caption of a button each time it is painted: the progress shown.
class PaintedCaptions : public QObject {
 public:
  explicit PaintedCaptions(QPushButton* button) : button_(button) { button->installEventFilter(this); }
  std::vector<QString> captions;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == button_ && event->type() == QEvent::Paint) {
      if (captions.empty() || captions.back() != button_->text()) captions.push_back(button_->text());
    }
    return false;
  }

 private:
  QPushButton* button_;
};

class MainWindow : public ::testing::Test {
 protected:
  MainWindow() : window_(services_, options()) {
    window_.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window_));
  }

  static kelvarn::app::WindowOptions options() {
    kelvarn::app::WindowOptions options;
    options.program_folder = QStringLiteral("/opt/kelvarn");
    return options;
  }

  template <class Widget>
  Widget* child(const char* name) {
    auto* widget = window_.findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  QPushButton* button(const char* name) { return child<QPushButton>(name); }
  QLineEdit* box(int k) { return child<QLineEdit>(("Text" + std::to_string(k)).c_str()); }

  bool outputs_enabled() {
    return button("xpcmdbutton1")->isEnabled() && button("xpcmdbutton2")->isEnabled() &&
           button("xpcmdbutton3")->isEnabled();
  }
  bool any_output_enabled() {
    return button("xpcmdbutton1")->isEnabled() || button("xpcmdbutton2")->isEnabled() ||
           button("xpcmdbutton3")->isEnabled();
  }

  // A main-line Initialize on the example bridge.
  void initialize_example() {
    services_.open_answers = {kExamples + "mainline.jdx", kExamples + "mainline.dl",
                              kExamples + "mainline_girders.txt"};
    button("Command4")->click();
    ASSERT_TRUE(services_.messages.empty()) << services_.messages.front().detail;
    ASSERT_NE(window_.state(), nullptr);
  }

  Recorder services_;
  Form1 window_;
};

// --- What the window shows at start-up -----------------------------------------

TEST_F(MainWindow, CaptionsAndStartState) {
  EXPECT_EQ(window_.windowTitle(), "Kelvarn V2.0");
  const struct {
    const char* name;
    const char* caption;
  } buttons[] = {
      {"Command4", "  初始化"},       {"xpcmdbutton1", "  平面布置图"}, {"xpcmdbutton2", "  梁长表"},
      {"xpcmdbutton3", "  边梁悬臂表"}, {"xpcmdbutton4", "  更多软件"},   {"xpcmdbutton5", "  退  出"},
      {"xpcmdbutton6", "  帮  助"},
  };
  for (const auto& b : buttons) EXPECT_EQ(button(b.name)->text(), QString::fromUtf8(b.caption)) << b.name;
  EXPECT_EQ(child<QGroupBox>("Frame1")->title(), "初始化");
  EXPECT_EQ(child<QGroupBox>("Frame2")->title(), "计算并出图表");
  EXPECT_EQ(child<QGroupBox>("Frame3")->title(), "设置");
  EXPECT_EQ(child<QRadioButton>("Option3")->text(), "交点法—主线");
  EXPECT_EQ(child<QRadioButton>("Option4")->text(), "积木法—互通");
  EXPECT_EQ(child<QCheckBox>("Check1")->text(), "标注梁号");
  EXPECT_EQ(child<QCheckBox>("Check2")->text(), "悬臂分段线");

  EXPECT_TRUE(child<QRadioButton>("Option3")->isChecked());
  EXPECT_FALSE(child<QRadioButton>("Option4")->isChecked());
  EXPECT_TRUE(child<QCheckBox>("Check1")->isChecked());
  EXPECT_TRUE(child<QCheckBox>("Check2")->isChecked());
  EXPECT_FALSE(any_output_enabled());
  EXPECT_TRUE(button("Command4")->isEnabled());
}

TEST_F(MainWindow, SettingBoxesWithLabelsDefaultsAndChineseFont) {
  const struct {
    const char* label;
    const char* text;
  } settings[] = {
      {"设计线颜色号", "1"}, {"平行布置线颜色号", "2"}, {"边梁边线颜色号", "3"}, {"梁号标注颜色号", "4"},
      {"墩台线颜色号", "5"}, {"梁颜色号", "6"},         {"悬臂线颜色号", "8"},   {"设计线及边线步长", "0.1"},
      {"梁号标注字高", "1"}, {"分段长默认值", "2"},
  };
  int previous_top = -1;
  for (int k = 1; k <= 10; ++k) {
    const auto& setting = settings[k - 1];
    QLineEdit* text = box(k);
    auto* label = child<QLabel>(("Label" + std::to_string(k)).c_str());
    EXPECT_EQ(label->text(), QString::fromUtf8(setting.label)) << k;
    EXPECT_EQ(text->text(), QString::fromUtf8(setting.text)) << k;
    EXPECT_EQ(text->font().families().value(0), "宋体") << k;
    // The label stands to the left of its box, the boxes top to bottom.
    EXPECT_LT(label->geometry().right(), text->geometry().left()) << k;
    EXPECT_GT(text->geometry().top(), previous_top) << k;
    previous_top = text->geometry().top();
    // Whatever font stands in for 宋体 has the characters: no boxes.
    const QFontMetrics label_metrics(label->font());
    for (const QChar c : label->text()) EXPECT_TRUE(label_metrics.inFont(c)) << k;
    EXPECT_TRUE(QFontMetrics(text->font()).inFont(QChar(0x6881))) << k;  // 梁
  }
}

TEST_F(MainWindow, GroupsStandWhereTheyBelong) {
  const auto frame = [this](const char* name) {
    QWidget* widget = child<QWidget>(name);
    return QRect(widget->mapTo(&window_, QPoint(0, 0)), widget->size());
  };
  const QRect frame1 = frame("Frame1"), frame2 = frame("Frame2"), frame3 = frame("Frame3");
  EXPECT_LE(frame1.bottom(), frame2.top());     // Frame2 below Frame1
  EXPECT_LE(frame1.right(), frame3.left());     // Frame3 to the right, full height
  EXPECT_LE(frame3.top(), frame1.top());
  EXPECT_GE(frame3.bottom(), frame2.bottom());
  const auto top_to_bottom = [&frame](std::initializer_list<const char*> names) {
    int previous = -1;
    for (const char* name : names) {
      EXPECT_GT(frame(name).top(), previous) << name;
      previous = frame(name).top();
    }
  };
  top_to_bottom({"Option3", "Option4", "Option5", "Command4"});
  top_to_bottom({"Check1", "Check2", "xpcmdbutton1", "xpcmdbutton2", "xpcmdbutton3"});
  // The bottom row: more software, help, exit from left to right.
  EXPECT_LT(frame("xpcmdbutton4").right(), frame("xpcmdbutton6").left());
  EXPECT_LT(frame("xpcmdbutton6").right(), frame("xpcmdbutton5").left());
  EXPECT_GE(frame("xpcmdbutton6").top(), frame2.bottom());
}

// --- Focus highlighting -------------------------------------------------------------

TEST_F(MainWindow, FocusSelectsTheWholeTextAndTurnsTheBoxGreen) {
  window_.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  const QColor green(192, 255, 192);
  const QColor normal = box(2)->palette().color(QPalette::Base);
  ASSERT_NE(normal, green);

  box(1)->setFocus(Qt::TabFocusReason);
  box(2)->setText(QStringLiteral("0.25"));
  QTest::keyClick(box(1), Qt::Key_Tab);  // into Text2
  ASSERT_TRUE(box(2)->hasFocus());
  EXPECT_EQ(box(2)->palette().color(QPalette::Base), green);
  EXPECT_EQ(box(2)->selectedText(), "0.25");
  EXPECT_EQ(box(1)->palette().color(QPalette::Base), normal);

  // Changed while it had the focus: leaving restores the colour, keeps the text.
  QTest::keyClicks(box(2), QStringLiteral("abc"));
  QTest::keyClick(box(2), Qt::Key_Tab);
  EXPECT_EQ(box(2)->palette().color(QPalette::Base), normal);
  EXPECT_EQ(box(2)->text(), "abc");
  EXPECT_EQ(box(3)->palette().color(QPalette::Base), green);

  // An empty box turns green with an empty selection.
  box(4)->clear();
  QTest::keyClick(box(3), Qt::Key_Tab);
  EXPECT_EQ(box(4)->palette().color(QPalette::Base), green);
  EXPECT_TRUE(box(4)->selectedText().isEmpty());

  // A click into a box selects the whole text as well.
  QTest::mouseClick(box(9), Qt::LeftButton, {}, QPoint(4, box(9)->height() / 2));
  QApplication::processEvents();
  EXPECT_EQ(box(9)->selectedText(), box(9)->text());
  EXPECT_EQ(box(9)->palette().color(QPalette::Base), green);
  EXPECT_EQ(box(4)->palette().color(QPalette::Base), normal);
}

// --- Settings as the commands read them ---------------------------------------------

TEST(SettingNumber, LeadingNumberOfTheTrimmedText) {
  const struct {
    const char* text;
    double number;
  } cases[] = {{"2.5m", 2.5}, {"abc", 0}, {" 3 ", 3}, {"", 0}, {"-1.5e1x", -15}, {"0.1", 0.1}};
  for (const auto& c : cases) EXPECT_EQ(kelvarn::app::setting_number(QString::fromUtf8(c.text)), c.number) << c.text;
}

TEST_F(MainWindow, CommandsReadTheBoxesAtTheMomentTheyRun) {
  box(1)->setText(QStringLiteral("abc"));
  box(7)->setText(QStringLiteral(" 3 "));
  box(9)->setText(QStringLiteral("2.5m"));
  child<QCheckBox>("Check1")->setChecked(false);
  const kelvarn::cad::PlanSettings plan = window_.plan_settings();
  EXPECT_EQ(plan.design_line_color, 0);
  EXPECT_EQ(plan.reference_line_color, 2);
  EXPECT_EQ(plan.cantilever_color, 3);
  EXPECT_EQ(plan.label_height, 2.5);
  EXPECT_FALSE(plan.labels);
  EXPECT_TRUE(plan.cantilever_lines);

  box(8)->setText(QStringLiteral("0.5"));
  box(10)->setText(QStringLiteral("1.5"));
  child<QRadioButton>("Option4")->setChecked(true);
  const kelvarn::app::InitializeSettings initialize = window_.initialize_settings();
  EXPECT_EQ(initialize.engine, kelvarn::app::Engine::interchange);
  EXPECT_EQ(initialize.step_text, "0.5");
  EXPECT_EQ(initialize.segment_text, "1.5");
}

// The program's filters as Qt's dialog takes them: patterns split at the
// semicolons, the first filter the initial one.
TEST(FileDialogFilter, PairsBecomeQtNameFilters) {
  const struct {
    const char* filter;
    const char* qt;
  } cases[] = {
      {"文本文件(*.txt;*.jdx)|*.txt;*.jdx|所有文件（*.*)|*.*", "文本文件(*.txt *.jdx);;所有文件(*.*)"},
      {"文本文件(*.txt)|*.txt|所有文件（*.*)|*.*", "文本文件(*.txt);;所有文件(*.*)"},
      {"DXF 图形文件(*.dxf)|*.dxf", "DXF 图形文件(*.dxf)"},
      {"图形|*.dxf", "图形(*.dxf)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kelvarn::app::qt_name_filters(QString::fromUtf8(c.filter)), QString::fromUtf8(c.qt)) << c.filter;
  }
}

// --- Placement, help, more software, exit ------------------------------------------

TEST(CenterForm, HalfTheFreeWidthAndAThirdOfTheFreeHeight) {
  const struct {
    QSize screen, window;
    QPoint place;
  } cases[] = {
      {{1920, 1080}, {600, 420}, {660, 220}},
      {{1024, 768}, {1024, 768}, {0, 0}},
      {{800, 600}, {1000, 900}, {-100, -100}},  // larger than the screen: not clamped
  };
  for (const auto& c : cases) EXPECT_EQ(kelvarn::app::center_form(c.screen, c.window), c.place) << c.window.width();
}

TEST(HelpFile, ProgramFolderThenTheName) {
  EXPECT_EQ(kelvarn::app::help_file_path("/"), "/kelvarn.html");
  EXPECT_EQ(kelvarn::app::help_file_path("/opt/kelvarn"), "/opt/kelvarn/kelvarn.html");
  EXPECT_EQ(kelvarn::app::help_file_path("/opt/kelvarn/"), "/opt/kelvarn/kelvarn.html");
}

// The manual the program finds explains every message the program shows.
TEST(HelpFile, ShippedWithTheProgramWithEveryMessage) {
  const QString path = kelvarn::app::help_file_path(
      kelvarn::app::help_folder(QFileInfo(QStringLiteral(KELVARN_BINARY)).absolutePath()));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  const QString manual = QString::fromUtf8(file.readAll());
  for (const char* text : {"读取文件被取消！", "数据文件格式有误！", "操作不当或其它错误！", "增大步长重新初始化，再试试！",
                           "行数据有误！", "行数据有误，数据过多或过少！", "行数据中左右标识标识有误！", "不应存在",
                           "所属的断链区间，需添加断链标识A、B、C...", "======平面布置图完成======"}) {
    EXPECT_TRUE(manual.contains(QString::fromUtf8(text))) << text;
  }
  EXPECT_TRUE(manual.contains(QStringLiteral("<html"))) << "not an HTML page";
  // The version written in by the build, the same as the window title's.
  EXPECT_TRUE(manual.contains(QStringLiteral("<title>") + QString::fromLatin1(kelvarn::app::kWindowTitle)));
  EXPECT_FALSE(manual.contains(QStringLiteral("@PROJECT_VERSION@")));
}

TEST_F(MainWindow, HelpOpensTheManualFoundFromTheProgramFolder) {
  button("xpcmdbutton6")->click();
  ASSERT_EQ(services_.urls.size(), 1u);
  // Nothing is installed there: the installed place of the manual is named.
  EXPECT_EQ(services_.urls[0], QUrl::fromLocalFile("/opt/share/kelvarn/help/kelvarn.html"));
  QTest::keyClick(&window_, Qt::Key_F1);
  EXPECT_EQ(services_.urls.size(), 2u);
}

// In English the help button opens the English manual.
TEST_F(MainWindow, HelpOpensTheManualOfTheInterfaceLanguage) {
  kelvarn::app::set_interface_language(kelvarn::app::Language::en);
  button("xpcmdbutton6")->click();
  kelvarn::app::set_interface_language(kelvarn::app::Language::zh);
  ASSERT_EQ(services_.urls.size(), 1u);
  EXPECT_EQ(services_.urls[0], QUrl::fromLocalFile("/opt/share/kelvarn/help/kelvarn.en.html"));
}

TEST_F(MainWindow, MoreSoftwareOpensTheSiteThenTheAboutWindow) {
  const kelvarn::app::MakerInfo maker;
  std::vector<QString> labels;
  services_.on_modal = [&](QDialog& about) {
    EXPECT_EQ(services_.urls.size(), 1u) << "the site opens before the About window";
    EXPECT_EQ(about.objectName(), "aboutfrm");
    for (const QLabel* label : about.findChildren<QLabel*>()) labels.push_back(label->text());
    auto* ok = about.findChild<QPushButton*>("ok");
    auto* cancel = about.findChild<QPushButton*>("cancel");
    ASSERT_TRUE(ok && cancel);
    EXPECT_EQ(ok->text(), "  确  定");
    EXPECT_EQ(cancel->text(), "取    消");
    about.show();
    QTest::mouseClick(about.findChild<QLabel*>("download"), Qt::LeftButton);
    QTest::mouseClick(about.findChild<QLabel*>("mail"), Qt::LeftButton);
    QTest::mouseClick(about.findChild<QLabel*>("slogan"), Qt::LeftButton);
    QTest::mouseClick(about.findChild<QLabel*>("icon"), Qt::LeftButton);
    QTest::mouseClick(about.findChild<QWidget*>("header"), Qt::LeftButton, {}, QPoint(2, 2));
    cancel->click();  // no action
    EXPECT_TRUE(about.isVisible());
    ok->click();
    EXPECT_FALSE(about.isVisible());
  };
  button("xpcmdbutton4")->click();
  EXPECT_EQ(services_.modal_titles, std::vector<QString>{maker.name});
  for (const char* caption : {"单 位：", "作 者：", "软件下载：", "E-mail：", "版 本：", "V" KELVARN_VERSION}) {
    EXPECT_NE(std::find(labels.begin(), labels.end(), QString::fromUtf8(caption)), labels.end()) << caption;
  }
  const QUrl site(maker.site);
  const std::vector<QUrl> opened = {site, site, QUrl("mailto:" + maker.mail), site, site, site};
  EXPECT_EQ(services_.urls, opened);
  EXPECT_FALSE(QUrl(maker.site).host().isEmpty());
}

TEST_F(MainWindow, ExitEndsTheProgram) {
  button("xpcmdbutton5")->click();
  EXPECT_EQ(services_.exits, 1);
}

// --- Initialize -----------------------------------------------------------------------

TEST_F(MainWindow, CancelledFirstPromptLeavesTheOutputsDisabled) {
  button("Command4")->click();
  ASSERT_EQ(services_.open_prompts.size(), 1u);
  EXPECT_EQ(services_.open_prompts[0].title, "读取平面资料");
  EXPECT_EQ(services_.open_prompts[0].filter, "文本文件(*.txt;*.jdx)|*.txt;*.jdx|所有文件（*.*)|*.*");
  ASSERT_EQ(services_.messages.size(), 1u);
  EXPECT_EQ(services_.messages[0].text, "读取文件被取消！");
  EXPECT_EQ(services_.messages[0].title, "错误");
  EXPECT_EQ(services_.messages[0].icon, Icon::critical);
  EXPECT_FALSE(any_output_enabled());
  EXPECT_EQ(window_.state(), nullptr);
}

TEST_F(MainWindow, MissingFileIsADataFormatFailureWithItsDetail) {
  services_.open_answers = {QStringLiteral("/nonexistent/route.jdx")};
  button("Command4")->click();
  ASSERT_EQ(services_.messages.size(), 1u);
  EXPECT_EQ(services_.messages[0].text, "数据文件格式有误！");
  EXPECT_NE(services_.messages[0].detail.find("route.jdx"), std::string::npos) << services_.messages[0].detail;
  EXPECT_FALSE(any_output_enabled());
}

TEST_F(MainWindow, WholeInitializeOnTheExampleBridge) {
  PaintedCaptions painted(button("Command4"));
  initialize_example();
  std::vector<QString> titles, filters;
  for (const FilePrompt& prompt : services_.open_prompts) {
    titles.push_back(prompt.title);
    filters.push_back(prompt.filter);
  }
  EXPECT_EQ(titles, (std::vector<QString>{"读取平面资料", "读取断链资料", "读取梁长资料"}));
  EXPECT_EQ(filters[1], "文本文件(*.txt;*.dl)|*.txt;*.dl|所有文件（*.*)|*.*");
  EXPECT_EQ(filters[2], "文本文件(*.txt)|*.txt|所有文件（*.*)|*.*");

  // Every caption was painted: the start, each span of six, the end.
  std::vector<QString> expected = {"  开始初始化"};
  for (int i = 1; i <= 6; ++i) expected.push_back(QStringLiteral("  正在初始化 %1/6").arg(i));
  expected.push_back("  初始化完毕");
  ASSERT_GE(painted.captions.size(), expected.size());
  EXPECT_EQ(std::vector<QString>(painted.captions.end() - static_cast<std::ptrdiff_t>(expected.size()),
                                 painted.captions.end()),
            expected);
  EXPECT_EQ(button("Command4")->text(), "  初始化完毕");
  EXPECT_TRUE(outputs_enabled());
  EXPECT_EQ(window_.state()->girders.span_count(), 6);
}

// A desktop's file dialog may raise floating-point flags of its own (0/0 in
// its layout code); they are not the computation's and fail nothing.
TEST_F(MainWindow, FlagsRaisedByTheDialogsDoNotFailTheRun) {
  services_.on_open = [] {
    volatile double zero = 0;
    volatile double nothing = zero / zero;
    static_cast<void>(nothing);
  };
  initialize_example();
  EXPECT_TRUE(outputs_enabled());
}

TEST_F(MainWindow, FailedRunAfterASuccessKeepsTheOutputsAndTheResult) {
  initialize_example();
  const kelvarn::app::ProgramState* first = window_.state();
  services_.clear();

  // The second run: the first two files again, then the girder prompt is
  // cancelled, although the dialog still offers the file of the first run.
  services_.open_answers = {kExamples + "mainline.jdx", kExamples + "mainline.dl", std::nullopt};
  button("Command4")->click();
  ASSERT_EQ(services_.open_prompts.size(), 3u);
  EXPECT_EQ(services_.open_prompts[0].remembered, kExamples + "mainline.jdx");
  EXPECT_EQ(services_.open_prompts[2].remembered, kExamples + "mainline_girders.txt");
  ASSERT_EQ(services_.messages.size(), 1u);
  EXPECT_EQ(services_.messages[0].text, "读取文件被取消！");
  EXPECT_TRUE(outputs_enabled());
  EXPECT_EQ(window_.state(), first);
  EXPECT_EQ(window_.state()->girders.span_count(), 6);

  // A failing girder file: still the first result, and the outputs work on it.
  services_.clear();
  services_.open_answers = {kExamples + "mainline.jdx", kExamples + "mainline.dl", kExamples + "mainline.jdx"};
  button("Command4")->click();
  ASSERT_EQ(services_.messages.size(), 1u);
  EXPECT_TRUE(outputs_enabled());
  EXPECT_EQ(window_.state(), first);
  const QTemporaryDir folder;
  services_.save_answers = {folder.filePath("after.xlsx")};
  button("xpcmdbutton2")->click();
  EXPECT_EQ(services_.messages.size(), 1u);
  EXPECT_TRUE(QFileInfo::exists(folder.filePath("after.xlsx")));
}

TEST_F(MainWindow, InterchangeAsksForTwoFilesOnly) {
  child<QRadioButton>("Option4")->setChecked(true);
  services_.open_answers = {kExamples + "interchange.txt", kExamples + "interchange_girders.txt"};
  button("Command4")->click();
  ASSERT_TRUE(services_.messages.empty()) << services_.messages.front().detail;
  std::vector<QString> titles;
  for (const FilePrompt& prompt : services_.open_prompts) titles.push_back(prompt.title);
  EXPECT_EQ(titles, (std::vector<QString>{"读取平面资料", "读取梁长资料"}));
  EXPECT_TRUE(outputs_enabled());
}

// The third form: the LandXML file (filter *.xml), no chain prompt, the
// girder file; a file of two alignments asks which one, a cancelled choice
// ends the run like a cancelled prompt.
TEST_F(MainWindow, LandxmlFormAsksForTheFileTheAlignmentAndTheGirders) {
  EXPECT_EQ(child<QRadioButton>("Option5")->text(), "LandXML");
  child<QRadioButton>("Option5")->setChecked(true);
  const QString data = QStringLiteral(KELVARN_SOURCE_DIR "/tests/data/landxml/");
  services_.open_answers = {data + "feet_route.xml", data + "feet_girders.txt"};
  button("Command4")->click();
  ASSERT_TRUE(services_.messages.empty()) << services_.messages.front().detail;
  ASSERT_EQ(services_.open_prompts.size(), 2u);
  EXPECT_EQ(services_.open_prompts[0].title, "读取LandXML资料");
  EXPECT_TRUE(services_.open_prompts[0].filter.contains("*.xml"));
  EXPECT_EQ(services_.open_prompts[1].title, "读取梁长资料");
  EXPECT_TRUE(services_.choice_items.empty());  // one alignment: no choice
  ASSERT_NE(window_.state(), nullptr);
  EXPECT_EQ(window_.state()->unit, kelvarn::alignment::landxml::LinearUnit::us_survey_foot);
  EXPECT_TRUE(outputs_enabled());

  // Two alignments: the choice lists both; the second is laid.
  kelvarn::testing::Sandbox sandbox;
  std::string text = kelvarn::testing::slurp((data + "feet_route.xml").toStdString());
  std::string second = text.substr(text.find("<Alignment "), text.find("</Alignments>") - text.find("<Alignment "));
  second.replace(second.find("Feet road"), 9, "Ramp B");
  text.insert(text.find("</Alignments>"), second);
  const QString two = QString::fromStdString(sandbox.write_file("two.xml", text).string());
  services_.clear();
  services_.open_answers = {two, data + "feet_girders.txt"};
  services_.choice_answers = {QStringLiteral("Ramp B")};
  button("Command4")->click();
  ASSERT_TRUE(services_.messages.empty()) << services_.messages.front().detail;
  ASSERT_EQ(services_.choice_items.size(), 1u);
  EXPECT_EQ(services_.choice_items[0], (QStringList{"Feet road", "Ramp B"}));
  EXPECT_TRUE(services_.choice_labels[0].contains("two.xml")) << services_.choice_labels[0].toStdString();
  EXPECT_EQ(window_.state()->alignment_name, "Ramp B");
  EXPECT_EQ(services_.open_prompts.size(), 2u);  // the choice comes between the two prompts

  // A cancelled choice: the cancelled message, the last result kept.
  services_.clear();
  services_.choice_items.clear();
  services_.open_answers = {two};
  button("Command4")->click();
  ASSERT_EQ(services_.messages.size(), 1u);
  EXPECT_EQ(services_.messages[0].text, "读取文件被取消！");
  EXPECT_EQ(window_.state()->alignment_name, "Ramp B");
  EXPECT_TRUE(outputs_enabled());
}

// --- The three outputs ------------------------------------------------------------------

TEST_F(MainWindow, EachOutputCommandWritesItsFileAndOpensIt) {
  initialize_example();
  const QTemporaryDir folder;
  const struct {
    const char* button;
    const char* proposed;  // beside the girder data file
    const char* file;
    QByteArray signature;
    const char* done;
  } outputs[] = {
      {"xpcmdbutton1", "mainline_girders_平面布置图.dxf", "plan.dxf", "SECTION", "======平面布置图完成======"},
      {"xpcmdbutton2", "mainline_girders_梁长表.xlsx", "lengths.xlsx", "PK", "======梁长表完成======"},
      {"xpcmdbutton3", "mainline_girders_边梁悬臂表.xlsx", "cantilevers.xlsx", "PK", "======边梁悬臂表完成======"},
      {"xpcmdbutton8", "mainline_girders_墩台放样表.xlsx", "setting-out.xlsx", "PK", "======墩台放样表完成======"},
  };
  for (const auto& output : outputs) {
    services_.clear();
    const QString path = folder.filePath(QString::fromUtf8(output.file));
    services_.save_answers = {path};
    button(output.button)->click();
    ASSERT_TRUE(services_.messages.empty()) << output.button << ": " << services_.messages.front().detail;
    ASSERT_EQ(services_.save_prompts.size(), 1u);
    EXPECT_EQ(services_.save_prompts[0].remembered, kExamples + QString::fromUtf8(output.proposed));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << output.file;
    EXPECT_TRUE(written.read(4096).contains(output.signature)) << output.file;
    // The completion with the file's full path.
    EXPECT_EQ(window_.statusBar()->currentMessage(),
              QString::fromUtf8(output.done) + QStringLiteral(" 已保存：") + QFileInfo(path).absoluteFilePath());
    EXPECT_EQ(services_.urls, std::vector<QUrl>{QUrl::fromLocalFile(path)});
  }
  // The setting-out table's CSV for total stations lies beside it.
  EXPECT_TRUE(QFile::exists(folder.filePath("setting-out.csv")));
}

// The check box of the table language: Chinese tables unless checked; the
// English ones as the independent readers see them.
TEST_F(MainWindow, EnglishTablesAndDrawingWhenChecked) {
  EXPECT_FALSE(child<QCheckBox>("CheckTableLang")->isChecked());
  EXPECT_EQ(child<QCheckBox>("CheckTableLang")->text(), QString::fromUtf8("英文表格和图形"));
  initialize_example();
  child<QCheckBox>("CheckTableLang")->setChecked(true);
  const QTemporaryDir folder;
  const QString plan = folder.filePath("plan.dxf"), lengths = folder.filePath("lengths.xlsx");
  services_.save_answers = {plan, lengths};
  button("xpcmdbutton1")->click();
  button("xpcmdbutton2")->click();
  ASSERT_TRUE(services_.messages.empty()) << services_.messages.front().detail;
  QFile drawing(plan);
  ASSERT_TRUE(drawing.open(QIODevice::ReadOnly));
  const QByteArray dxf = drawing.readAll();
  EXPECT_TRUE(dxf.contains("\nDESIGN_LINE\r\n") || dxf.contains("\nDESIGN_LINE\n"));
  QProcess python;
  python.start(QStringLiteral(KELVARN_PYTHON),
               {"-c", "import openpyxl, sys; print(openpyxl.load_workbook(sys.argv[1]).sheetnames)", lengths});
  ASSERT_TRUE(python.waitForFinished(60000));
  EXPECT_EQ(python.readAllStandardOutput().trimmed(), "['Girder lengths']");
}

TEST_F(MainWindow, OutputFailureShowsItsMessageWithTheDetail) {
  initialize_example();
  for (const char* name : {"xpcmdbutton1", "xpcmdbutton2", "xpcmdbutton3", "xpcmdbutton8"}) {
    services_.clear();
    window_.statusBar()->clearMessage();
    services_.save_answers = {QStringLiteral("/nonexistent/folder/out.file")};
    button(name)->click();
    ASSERT_EQ(services_.messages.size(), 1u) << name;
    EXPECT_EQ(services_.messages[0].text, "操作不当或其它错误！") << name;
    EXPECT_EQ(services_.messages[0].title, "错误") << name;
    EXPECT_FALSE(services_.messages[0].detail.empty()) << name;
    EXPECT_TRUE(services_.urls.empty()) << name;
    EXPECT_TRUE(window_.statusBar()->currentMessage().isEmpty()) << name;
  }
  // A cancelled save dialog ends the command quietly.
  services_.clear();
  button("xpcmdbutton2")->click();
  EXPECT_TRUE(services_.messages.empty());
}

TEST_F(MainWindow, PlanWithTooSmallAStepAsksForALargerOne) {
  box(8)->setText(QStringLiteral("0.005"));  // the bridge spans 160 m: over 16382 steps
  initialize_example();
  const QTemporaryDir folder;
  services_.save_answers = {folder.filePath("plan.dxf")};
  button("xpcmdbutton1")->click();
  ASSERT_EQ(services_.messages.size(), 1u);
  EXPECT_EQ(services_.messages[0].text, "增大步长重新初始化，再试试！");
  EXPECT_FALSE(QFileInfo::exists(folder.filePath("plan.dxf")));
}

// --- The plan view -------------------------------------------------------------------------

// Where a world point (x east, y north) shows in the view.
QPoint on_screen(const kelvarn::app::PlanView& view, double x, double y) {
  return view.world_to_widget().map(QPointF(x, y)).toPoint();
}

size_t count_texts(const kelvarn::cad::Drawing& drawing) {
  return static_cast<size_t>(std::count_if(drawing.entities.begin(), drawing.entities.end(), [](const auto& e) {
    return std::holds_alternative<kelvarn::cad::Text>(e);
  }));
}

TEST_F(MainWindow, PlanViewShowsTheWholeDrawingAfterInitialize) {
  EXPECT_TRUE(window_.plan_dock()->isHidden());
  initialize_example();
  ASSERT_TRUE(window_.plan_dock()->isVisible());
  kelvarn::app::PlanView& view = *window_.plan_view();
  QCoreApplication::processEvents();

  // The very drawing the DXF output writes, with the window's settings.
  const kelvarn::app::ProgramState& state = *window_.state();
  const kelvarn::cad::Drawing expected =
      kelvarn::cad::plan_drawing(state.girders, state.layout, state.route(), window_.plan_settings());
  ASSERT_EQ(view.drawing().entities.size(), expected.entities.size());

  // North up, the extents inside the view and filling it in one direction.
  const kelvarn::cad::Extents box = kelvarn::cad::extents(expected);
  const QRectF seen = view.visible_world();
  EXPECT_LT(seen.left(), box.min.x);
  EXPECT_GT(seen.right(), box.max.x);
  EXPECT_LT(seen.top(), box.min.y);
  EXPECT_GT(seen.bottom(), box.max.y);
  const double filled = std::max((box.max.x - box.min.x) / seen.width(), (box.max.y - box.min.y) / seen.height());
  EXPECT_GT(filled, 0.85);
  EXPECT_LT(on_screen(view, box.min.x, box.max.y).y(), on_screen(view, box.min.x, box.min.y).y()) << "north up";

  // The wheel zooms about the cursor: the point under it stays there.
  const QPointF cursor(view.width() * 0.3, view.height() * 0.6);
  const QPointF before = view.world_to_widget().inverted().map(cursor);
  QWheelEvent wheel(cursor, view.mapToGlobal(cursor), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(&view, &wheel);
  EXPECT_LT(view.visible_world().width(), seen.width() * 0.8);
  const QPointF after = view.world_to_widget().map(before);
  EXPECT_NEAR(after.x(), cursor.x(), 1e-6);
  EXPECT_NEAR(after.y(), cursor.y(), 1e-6);

  // Dragging pans by the distance dragged; a double click fits again.
  const QRectF zoomed = view.visible_world();
  QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(200, 200));
  QTest::mouseMove(&view, QPoint(260, 240));
  QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, QPoint(260, 240));
  const double metres_per_pixel = zoomed.width() / view.width();
  EXPECT_NEAR(view.visible_world().left(), zoomed.left() - 60 * metres_per_pixel, 1e-6);
  EXPECT_NEAR(view.visible_world().top(), zoomed.top() + 40 * metres_per_pixel, 1e-6);
  QTest::mouseDClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
  EXPECT_NEAR(view.visible_world().left(), seen.left(), 1e-6);
  EXPECT_NEAR(view.visible_world().width(), seen.width(), 1e-6);
}

TEST_F(MainWindow, HoveringAGirderOrACantileverLineShowsItsNumbers) {
  initialize_example();
  kelvarn::app::PlanView& view = *window_.plan_view();
  QCoreApplication::processEvents();
  const kelvarn::layout::LayoutResult& r = window_.state()->layout;

  // Girder L5 of span 3, the longest of the bridge, at a quarter of its length.
  const std::size_t i = 2, j = 4;
  const kelvarn::layout::GirderLayout& g = r.spans[i].deck(kelvarn::Deck::left)->girders[j];
  const double x = g.start.y * 0.75 + g.end.y * 0.25;
  const double y = g.start.x * 0.75 + g.end.x * 0.25;
  const QString length = QString::number(g.length, 'f', 3);
  ASSERT_EQ(length, "31.253");
  const QString text = view.hover_text_at(on_screen(view, x, y));
  EXPECT_TRUE(text.startsWith(QString::fromStdString(window_.state()->girders.spans[i].name) + "  左幅 L5  ")) << text.toStdString();
  EXPECT_TRUE(text.contains("梁长 " + length + " m")) << text.toStdString();
  EXPECT_TRUE(text.contains("α " + QString::number(g.angle_start, 'f', 3) + "°")) << text.toStdString();
  EXPECT_TRUE(text.contains("β " + QString::number(g.angle_end, 'f', 3) + "°")) << text.toStdString();
  // The cursor resting there shows it in the status line too.
  QTest::mouseMove(&view, on_screen(view, x, y));
  EXPECT_EQ(window_.statusBar()->currentMessage(), text);
  // Far from every line: nothing.
  EXPECT_TRUE(view.hover_text_at(QPointF(2, 2)).isEmpty());

  // The cantilever line at the third point of the right deck's outer edge line.
  const kelvarn::layout::CantileverPoint& c = r.spans[i].deck(kelvarn::Deck::right)->edge_lines[1].cantilevers[2];
  const QPoint cantilever = on_screen(view, (c.base.y + c.edge.y) / 2, (c.base.x + c.edge.x) / 2);
  const QString overhang = view.hover_text_at(cantilever);
  EXPECT_TRUE(overhang.contains("右幅 边线2 点3  悬臂长 " + QString::number(c.length, 'f', 3) + " m"))
      << overhang.toStdString();

  // Without cantilever lines there is nothing of them to hover.
  child<QCheckBox>("Check2")->setChecked(false);
  EXPECT_FALSE(view.hover_text_at(cantilever).contains("悬臂长"));
}

TEST_F(MainWindow, PlanViewRedrawsWhenTheSettingsChange) {
  initialize_example();
  kelvarn::app::PlanView& view = *window_.plan_view();
  const std::size_t all = view.drawing().entities.size();
  EXPECT_EQ(count_texts(view.drawing()), 60u);  // 6 spans, 5 + 5 girders

  child<QCheckBox>("Check1")->setChecked(false);
  EXPECT_EQ(count_texts(view.drawing()), 0u);
  child<QCheckBox>("Check2")->setChecked(false);
  const std::size_t plain = view.drawing().entities.size();
  EXPECT_LT(plain, all - 60);

  // A colour box takes effect when its editing is finished.
  box(6)->setText(QStringLiteral("3"));
  emit box(6)->editingFinished();
  for (const auto& entity : view.drawing().entities)
    if (const auto* line = std::get_if<kelvarn::cad::Line>(&entity)) {
      EXPECT_NE(line->color, 6);
    }

  // The zoom stays as the user left it across a redraw.
  const QRectF seen = view.visible_world();
  child<QCheckBox>("Check1")->setChecked(true);
  EXPECT_EQ(view.visible_world(), seen);
  EXPECT_EQ(count_texts(view.drawing()), 60u);
}

}  // namespace

// --- The bridge in the title, the folders of the dialogs, the status line -----

namespace {

// A recorder whose desktop has no application for any file.
class NoApplications : public Recorder {
 public:
  bool open_file_in_application(const QString&) override { return false; }
};

}  // namespace

TEST_F(MainWindow, TheTitleNamesTheBridgeAndANewInitializeClearsTheStatus) {
  initialize_example();
  EXPECT_EQ(window_.windowTitle(), QString::fromUtf8("Kelvarn V2.0 — mainline_girders.txt"));
  window_.statusBar()->showMessage(QStringLiteral("======梁长表完成====== 已保存：/tmp/old.xlsx"));
  // A failed Initialize (the first prompt cancelled) keeps the bridge in the
  // title but drops what the status line said of it.
  services_.open_answers = {std::nullopt};
  button("Command4")->click();
  EXPECT_EQ(window_.statusBar()->currentMessage(), "");
  EXPECT_EQ(window_.windowTitle(), QString::fromUtf8("Kelvarn V2.0 — mainline_girders.txt"));
}

// The dialogs of one Initialize follow the folder chosen before: a dialog
// offers its own last file only when it lies in that folder, else the folder.
TEST_F(MainWindow, TheDialogsFollowTheFolderChosenBefore) {
  initialize_example();
  const QTemporaryDir elsewhere;
  ASSERT_TRUE(elsewhere.isValid());
  const QString route = elsewhere.filePath("route.jdx");
  ASSERT_TRUE(QFile::copy(kExamples + "mainline.jdx", route));
  services_.clear();
  services_.open_answers = {route, kExamples + "mainline.dl", std::nullopt};
  button("Command4")->click();
  ASSERT_EQ(services_.open_prompts.size(), 3u);
  EXPECT_EQ(services_.open_prompts[0].remembered, kExamples + "mainline.jdx");  // the first: its own last file
  // The chains' dialog: its last file lies in the examples, not where the
  // alignment was just chosen, so it opens in that folder.
  EXPECT_EQ(services_.open_prompts[1].remembered, "");
  EXPECT_EQ(QDir(services_.open_prompts[1].folder), QDir(elsewhere.path()));
  // The girders' dialog: the chains were chosen in the examples again, where
  // its last file lies.
  EXPECT_EQ(services_.open_prompts[2].remembered, kExamples + "mainline_girders.txt");
}

TEST(MainWindowDesktop, AFileNoApplicationOpensIsSaidInTheStatusLine) {
  NoApplications services;
  Form1 window(services);
  services.open_answers = {kExamples + "mainline.jdx", kExamples + "mainline.dl", kExamples + "mainline_girders.txt"};
  window.initialize_command();
  ASSERT_NE(window.state(), nullptr);
  const QTemporaryDir folder;
  const QString path = QDir(folder.path()).filePath("lengths.xlsx");
  services.save_answers = {path};
  window.girder_length_command();
  const QString status = window.statusBar()->currentMessage();
  EXPECT_TRUE(status.startsWith(QString::fromUtf8("======梁长表完成====== 已保存：") + path)) << status.toStdString();
  EXPECT_TRUE(status.endsWith(QString::fromUtf8("桌面没有能打开 ") + path + QString::fromUtf8(" 的程序")))
      << status.toStdString();
  EXPECT_TRUE(services.urls.empty());
}

// The English window: every caption from the catalogue's English side.
TEST(MainWindowEnglish, CaptionsInEnglish) {
  kelvarn::app::set_interface_language(kelvarn::app::Language::en);
  Recorder services;
  Form1 window(services);
  kelvarn::app::set_interface_language(kelvarn::app::Language::zh);
  const auto text = [&](const char* name) { return window.findChild<QAbstractButton*>(name)->text(); };
  EXPECT_EQ(text("Command4"), "  Initialize");
  EXPECT_EQ(text("xpcmdbutton2"), "  Girder length table");
  EXPECT_EQ(text("Option3"), QString::fromUtf8("PI method — main line"));
  EXPECT_EQ(window.findChild<QGroupBox*>("Frame3")->title(), "Settings");
  EXPECT_EQ(window.findChild<QLabel*>("Label8")->text(), "Design and edge line step");
  EXPECT_EQ(window.plan_dock()->windowTitle(), "Plan layout");
  // No Chinese left on any label or button of the English window.
  for (const QAbstractButton* b : window.findChildren<QAbstractButton*>())
    for (const QChar c : b->text()) EXPECT_LT(c.unicode(), 0x2E80) << b->objectName().toStdString();
  for (const QLabel* l : window.findChildren<QLabel*>())
    for (const QChar c : l->text()) EXPECT_LT(c.unicode(), 0x2E80) << l->objectName().toStdString();
}

// The fourth output button: the elevation data file asked for under 读取标高资料
// and remembered, the crosses drawn on layer 支座 in the preview, the table
// saved; a refused file shows its message and saves nothing.
TEST_F(MainWindow, BearingTableButtonAsksRemembersDrawsAndSaves) {
  initialize_example();
  const QTemporaryDir folder;
  const QString elevations = folder.filePath("e.txt");
  {
    QFile file(elevations);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[支座]\n左幅 0.45 1.95 0.098\n右幅 0.45 1.95 0.098\n");
  }
  services_.clear();
  services_.open_answers = {elevations};
  services_.save_answers = {folder.filePath("b.xlsx")};
  button("BearingButton")->click();
  ASSERT_TRUE(services_.messages.empty()) << services_.messages.front().detail;
  ASSERT_EQ(services_.open_prompts.size(), 1u);
  EXPECT_EQ(services_.open_prompts[0].title, QStringLiteral("读取标高资料"));
  EXPECT_TRUE(QFileInfo::exists(folder.filePath("b.xlsx")));
  std::size_t crosses = 0;
  for (const auto& entity : window_.plan_view()->drawing().entities)
    if (const auto* line = std::get_if<kelvarn::cad::Line>(&entity); line && line->layer == std::string("支座")) ++crosses;
  EXPECT_EQ(crosses, 2u * 2 * 60);  // two arms, two bearings, 60 girders

  // Asked again: the file chosen last is proposed; a file without [支座] is
  // refused and nothing is saved.
  {
    QFile file(elevations);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[横坡]\n0 -2 -2\n");
  }
  services_.clear();
  services_.open_answers = {elevations};
  button("BearingButton")->click();
  EXPECT_EQ(services_.open_prompts.at(0).remembered, elevations);
  ASSERT_EQ(services_.messages.size(), 1u);
  EXPECT_TRUE(services_.save_prompts.empty());
}
