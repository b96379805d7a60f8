// The Initialize driver against a scripted user interface: the prompts it
// asks in which order, the one message of a failed run, the progress
// captions, and the state it hands over (or keeps).
#include <gtest/gtest.h>

#include <cfenv>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "alignment/mainline.h"
#include "app/initialize.h"
#include "common/failure.h"

namespace {

namespace fs = std::filesystem;
using kelvarn::app::Icon;
using kelvarn::app::Message;
using kelvarn::app::Dialog;
using kelvarn::app::Engine;
using kelvarn::app::InitializeSettings;

const std::string kExamples = std::string(KELVARN_SOURCE_DIR) + "/examples/";
const std::string kMainline = kExamples + "mainline.jdx";
const std::string kChains = kExamples + "mainline.dl";
const std::string kMainlineGirders = kExamples + "mainline_girders.txt";
const std::string kInterchange = kExamples + "interchange.txt";
const std::string kInterchangeGirders = kExamples + "interchange_girders.txt";

struct Prompt {
  Dialog which;
  std::string title, filter;
};

// Answers the prompts from a script (nothing = the user cancels) and records
// everything the driver shows.
class ScriptedUi : public kelvarn::app::InitializeUi {
 public:
  explicit ScriptedUi(std::vector<std::optional<std::string>> answers) : answers_(std::move(answers)) {}

  // A new script for the next run; the records start afresh.
  void script(std::vector<std::optional<std::string>> answers) {
    answers_ = std::move(answers);
    prompts.clear();
    messages.clear();
    captions.clear();
  }

  std::optional<std::string> prompt(Dialog which, const std::string& title,
                                    const std::string& filter) override {
    prompts.push_back({which, title, filter});
    if (prompts.size() > answers_.size()) return std::nullopt;
    return answers_[prompts.size() - 1];
  }
  void show_message(const Message& message) override { messages.push_back(message); }
  // The caption the window shows for each event.
  void show_progress(const kelvarn::layout::LayoutProgress& event) override {
    captions.push_back(kelvarn::app::progress_caption(event));
  }

  std::vector<Prompt> prompts;
  std::vector<Message> messages;
  std::vector<std::string> captions;

 private:
  std::vector<std::optional<std::string>> answers_;
};

const InitializeSettings kMainlineSettings{Engine::mainline, "0.1", "2", ""};
const InitializeSettings kInterchangeSettings{Engine::interchange, "0.1", "2", ""};

class InitializeDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "kelvarn-init-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    for (const auto& entry : fs::recursive_directory_iterator(folder_)) {
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
    }
    fs::remove_all(folder_);
  }

  std::string write_file(const std::string& name, const std::string& text) const {
    const fs::path path = folder_ / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  // The example girder file with one line replaced.
  std::string girders_with_line(int number, const std::string& text) const {
    std::ifstream in(kMainlineGirders);
    std::string out;
    int line_number = 0;
    for (std::string line; std::getline(in, line);) out += (++line_number == number ? text : line) + "\n";
    return write_file("girders-" + std::to_string(number) + ".txt", out);
  }

  fs::path folder_;
};

// The number of file descriptors this process holds open.
int open_descriptors() {
  int count = 0;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++count;
  }
  return count;
}

TEST_F(InitializeDriver, PromptsComeInTheOrderOfTheEngineWithTheirTitlesAndFilters) {
  const Prompt alignment{Dialog::alignment, "读取平面资料",
                         "文本文件(*.txt;*.jdx)|*.txt;*.jdx|所有文件（*.*)|*.*"};
  const Prompt chains{Dialog::chains, "读取断链资料", "文本文件(*.txt;*.dl)|*.txt;*.dl|所有文件（*.*)|*.*"};
  const Prompt girders{Dialog::girders, "读取梁长资料", "文本文件(*.txt)|*.txt|所有文件（*.*)|*.*"};
  struct Case {
    InitializeSettings settings;
    std::vector<std::optional<std::string>> answers;
    std::vector<Prompt> asked;
  };
  const Case cases[] = {
      {kMainlineSettings, {kMainline, kChains, kMainlineGirders}, {alignment, chains, girders}},
      {kInterchangeSettings, {kInterchange, kInterchangeGirders}, {alignment, girders}},
  };
  for (const Case& c : cases) {
    ScriptedUi ui(c.answers);
    const auto state = kelvarn::app::initialize(ui, c.settings);
    ASSERT_NE(state, nullptr) << (ui.messages.empty() ? "" : ui.messages[0].detail);
    EXPECT_TRUE(ui.messages.empty());
    ASSERT_EQ(ui.prompts.size(), c.asked.size());
    for (std::size_t k = 0; k < c.asked.size(); ++k) {
      EXPECT_EQ(ui.prompts[k].which, c.asked[k].which) << k;
      EXPECT_EQ(ui.prompts[k].title, c.asked[k].title) << k;
      EXPECT_EQ(ui.prompts[k].filter, c.asked[k].filter) << k;
    }
    EXPECT_EQ(state->engine, c.settings.engine);
    EXPECT_TRUE(state->layout.complete);
  }
}

// Cancelling any prompt ends the run there, with the one cancelled message.
TEST_F(InitializeDriver, ACancelledPromptEndsTheRunWithOneMessage) {
  struct Case {
    InitializeSettings settings;
    std::vector<std::optional<std::string>> answers;  // the last one cancels
  };
  const Case cases[] = {
      {kMainlineSettings, {std::nullopt}},
      {kMainlineSettings, {kMainline, std::nullopt}},
      {kMainlineSettings, {kMainline, kChains, std::nullopt}},
      {kInterchangeSettings, {std::nullopt}},
      {kInterchangeSettings, {kInterchange, std::nullopt}},
  };
  for (const Case& c : cases) {
    ScriptedUi ui(c.answers);
    EXPECT_EQ(kelvarn::app::initialize(ui, c.settings), nullptr);
    EXPECT_EQ(ui.prompts.size(), c.answers.size());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "错误");
    EXPECT_EQ(ui.messages[0].text, "读取文件被取消！");
    EXPECT_EQ(ui.messages[0].icon, Icon::critical);
    EXPECT_NE(ui.messages[0].detail.find(ui.prompts.back().title), std::string::npos)
        << ui.messages[0].detail;
    EXPECT_TRUE(ui.captions.empty());
  }
}

// A file the system refuses to open counts as a cancelled prompt.  Root reads
// every file, so then the run is made in a child that has become nobody.
TEST_F(InitializeDriver, AFileWithoutReadPermissionCountsAsCancelled) {
  const std::string locked = write_file("locked.jdx", "Route\n1000\n");
  ASSERT_EQ(chmod(locked.c_str(), 0), 0);
  const auto refused_as_cancelled = [&] {
    ScriptedUi ui({locked});
    const bool failed = kelvarn::app::initialize(ui, kMainlineSettings) == nullptr;
    return failed && ui.messages.size() == 1 && ui.messages[0].text == "读取文件被取消！" &&
           ui.messages[0].detail.find(locked) != std::string::npos;
  };
  if (geteuid() != 0) {
    EXPECT_TRUE(refused_as_cancelled());
    return;
  }
  constexpr uid_t kNobody = 65534;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const bool dropped = setgid(kNobody) == 0 && setuid(kNobody) == 0;
    _exit(!dropped ? 2 : refused_as_cancelled() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "cannot become nobody here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "a refused file did not end the run as cancelled";
}

// Anything unreadable, a missing file included, gives the data-format message
// with a detail that names the file.
TEST_F(InitializeDriver, UnreadableInputGivesTheDataFormatMessageNamingTheFile) {
  const std::string missing = (folder_ / "no-such-file.txt").string();
  const std::string bad_route = write_file("bad.jdx", "Route\n1000\nJD0\n3000 50x0 0 0 0\n");
  const std::string bad_chains = write_file("bad.dl", "1600 16OO\n");
  const std::string bad_line_1 = girders_with_line(1, "7s");  // strict number on line 1
  struct Case {
    InitializeSettings settings;
    std::vector<std::optional<std::string>> answers;
    std::string named;  // the file the detail names
    std::string also;   // and a further piece of the detail
  };
  const Case cases[] = {
      {kMainlineSettings, {missing}, missing, ""},
      {kMainlineSettings, {kMainline, missing}, missing, ""},
      {kMainlineSettings, {kMainline, kChains, missing}, missing, ""},
      {kInterchangeSettings, {kInterchange, missing}, missing, ""},
      {kMainlineSettings, {folder_.string()}, folder_.string(), "是文件夹"},  // the detail in Chinese too
      {kMainlineSettings, {bad_route}, bad_route, "line 4"},
      {kMainlineSettings, {kMainline, bad_chains}, bad_chains, "line 1"},
      {kMainlineSettings, {kMainline, kChains, bad_line_1}, bad_line_1, "line 1"},
      // An interchange element file is no PI file.
      {kMainlineSettings, {kInterchange}, kInterchange, ""},
  };
  for (const Case& c : cases) {
    ScriptedUi ui(c.answers);
    EXPECT_EQ(kelvarn::app::initialize(ui, c.settings), nullptr) << c.named;
    ASSERT_EQ(ui.messages.size(), 1u) << c.named;
    EXPECT_EQ(ui.messages[0].title, "错误");
    EXPECT_EQ(ui.messages[0].text, "数据文件格式有误！") << ui.messages[0].detail;
    EXPECT_EQ(ui.messages[0].icon, Icon::critical);
    EXPECT_NE(ui.messages[0].detail.find(c.named), std::string::npos) << ui.messages[0].detail;
    EXPECT_NE(ui.messages[0].detail.find(c.also), std::string::npos) << ui.messages[0].detail;
  }
}

// A check of the input shows its own message and no second one.
TEST_F(InitializeDriver, AFailedCheckShowsOnlyItsOwnMessage) {
  struct Case {
    std::string girders;
    std::string title, text;
  };
  const Case cases[] = {
      {girders_with_line(4, "12 0.5 -0.5"), "错误", "梁长资料第4行数据有误！"},
      {girders_with_line(1, "75 0"), "错误", "梁长资料第1行数据有误！"},
      {girders_with_line(8, "3 A1590 1620 0.08 2 RL"), "错误", "梁长资料第 8 行数据中左右标识标识有误！"},
      // 1590 lies in the overlap of the chain 1600 -> 1580 and needs its letter.
      {girders_with_line(7, "2 1560 1590 0.08"), "数据有误",
       "程序不能判断桩号1590所属的断链区间，需添加断链标识A、B、C..."},
  };
  for (const Case& c : cases) {
    ScriptedUi ui({kMainline, kChains, c.girders});
    EXPECT_EQ(kelvarn::app::initialize(ui, kMainlineSettings), nullptr) << c.text;
    ASSERT_EQ(ui.messages.size(), 1u) << c.text;
    EXPECT_EQ(ui.messages[0].title, c.title);
    EXPECT_EQ(ui.messages[0].text, c.text);
    EXPECT_TRUE(ui.captions.empty()) << "the computation ran after a failed check";
  }
}

TEST_F(InitializeDriver, ProgressRunsFromStartThroughEverySpanToDone) {
  ScriptedUi ui({kMainline, kChains, kMainlineGirders});
  const auto state = kelvarn::app::initialize(ui, kMainlineSettings);
  ASSERT_NE(state, nullptr);
  const std::vector<std::string> expected{"  开始初始化",     "  正在初始化 1/6", "  正在初始化 2/6",
                                          "  正在初始化 3/6", "  正在初始化 4/6", "  正在初始化 5/6",
                                          "  正在初始化 6/6", "  初始化完毕"};
  EXPECT_EQ(ui.captions, expected);
}

// A user interface may raise floating-point flags of its own (a dialog, a
// repaint); they are no fault of the computation and must not fail the run.
class FlagRaisingUi : public ScriptedUi {
 public:
  using ScriptedUi::ScriptedUi;
  std::optional<std::string> prompt(Dialog which, const std::string& title,
                                    const std::string& filter) override {
    std::feraiseexcept(FE_DIVBYZERO | FE_INVALID);
    return ScriptedUi::prompt(which, title, filter);
  }
  void show_progress(const kelvarn::layout::LayoutProgress& event) override {
    std::feraiseexcept(FE_OVERFLOW);
    ScriptedUi::show_progress(event);
  }
};

TEST_F(InitializeDriver, FlagsRaisedByTheUserInterfaceDoNotFailTheRun) {
  FlagRaisingUi ui({kMainline, kChains, kMainlineGirders});
  ASSERT_NE(kelvarn::app::initialize(ui, kMainlineSettings), nullptr);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(ui.captions.back(), "  初始化完毕");
}

// The two setting texts are read like the window's boxes: their leading
// number, blanks around it ignored.
TEST_F(InitializeDriver, SettingTextsAreReadLeniently) {
  const std::string girders =
      write_file("plain.txt",
                 "90\n1.25 4x2.5\n-1.25 (4*-2.5)\n12 0.5 -0.5 -12\n12.5 0.25 -0.25 -12.5\n"
                 "1 1530 1560\n2 1560 1590 0 3\n");
  ScriptedUi plain({kMainline, "", girders});  // no chain file: no broken chains
  const auto state = kelvarn::app::initialize(plain, {Engine::mainline, "  0.25m ", " 2.5m", ""});
  ASSERT_NE(state, nullptr) << plain.messages.at(0).detail;
  EXPECT_EQ(state->step_len, 0.25);
  EXPECT_EQ(state->layout.step_len, 0.25);
  EXPECT_EQ(state->chains().chain_count, 0);
  ASSERT_EQ(state->girders.spans.size(), 2u);
  EXPECT_EQ(state->girders.spans[0].segment_length, 2.5);
  EXPECT_EQ(state->girders.spans[1].segment_length, 3);
  EXPECT_EQ(state->settings.step_text, "  0.25m ");
}

// A run computes into a state of its own: whatever ends a later run early,
// the state of the last successful one stays as it was, engine included, and
// no run leaves a file open.
TEST_F(InitializeDriver, AFailedRunLeavesTheEarlierStateUntouched) {
  const std::string bad_girders = girders_with_line(4, "12 0.5 -0.5");
  const std::string missing = (folder_ / "missing.jdx").string();
  struct Step {
    InitializeSettings settings;
    std::vector<std::optional<std::string>> answers;
    bool succeeds;
  };
  const Step steps[] = {
      {kMainlineSettings, {std::nullopt}, false},  // nothing before the first success
      {kMainlineSettings, {kMainline, kChains, kMainlineGirders}, true},
      {kMainlineSettings, {kMainline, kChains, bad_girders}, false},
      {kInterchangeSettings, {kInterchange, std::nullopt}, false},
      {kInterchangeSettings, {missing}, false},
      {kInterchangeSettings, {kInterchange, bad_girders}, false},
  };
  ScriptedUi ui({});
  kelvarn::app::Initialize program(ui);
  const kelvarn::app::ProgramState* kept = nullptr;
  // The lengths of the left deck's girders of span 3.
  const auto lengths_of = [](const kelvarn::app::ProgramState& state) {
    std::vector<double> lengths;
    for (const auto& g : state.layout.spans.at(2).deck(kelvarn::Deck::left).value().girders) lengths.push_back(g.length);
    return lengths;
  };
  std::vector<double> kept_lengths;
  for (const Step& step : steps) {
    ui.script(step.answers);
    const int descriptors = open_descriptors();
    EXPECT_EQ(program.run(step.settings), step.succeeds) << step.answers.size();
    EXPECT_EQ(open_descriptors(), descriptors) << "a file was left open";
    if (step.succeeds) {
      kept = program.state();
      ASSERT_NE(kept, nullptr);
      kept_lengths = lengths_of(*kept);
      continue;
    }
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(program.state(), kept);
    EXPECT_EQ(program.outputs_enabled(), kept != nullptr);
    if (kept == nullptr) continue;
    EXPECT_EQ(kept->engine, Engine::mainline);
    EXPECT_NE(dynamic_cast<const kelvarn::alignment::MainlineRoute*>(&kept->route()), nullptr);
    EXPECT_EQ(kept->girders.span_count(), 6);
    EXPECT_EQ(kept->girders.deck(kelvarn::Deck::left).girder_count(), 5);
    EXPECT_EQ(kept->layout.girders_of(kelvarn::Deck::left), 5);
    EXPECT_EQ(lengths_of(*kept), kept_lengths);
  }
}

}  // namespace
