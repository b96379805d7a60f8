// The message catalogue: every entry resolves with sample values, and the
// structured failures of the readers and the writers come out as the texts,
// titles and icons the program has always shown.
#include "app/messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/failure.h"
#include "common/text_input.h"
#include "stationing/broken_chain.h"
#include "stationing/girder_data.h"

namespace {

using kelvarn::CheckFailed;
using kelvarn::Problem;
using kelvarn::TextFile;
using kelvarn::app::Icon;
using kelvarn::app::Language;
using kelvarn::app::Message;
using kelvarn::app::MessageId;

// The message of a failure in the interface language given, the program's
// own (Chinese) restored after.
Message message_in(Language language, const CheckFailed& failure) {
  kelvarn::app::set_interface_language(language);
  const Message message = kelvarn::app::check_message(failure);
  kelvarn::app::set_interface_language(Language::zh);
  return message;
}

TEST(MessageCatalogue, PlaceholdersInAnyOrder) {
  EXPECT_EQ(kelvarn::app::fill("%2 before %1, 100%%", {"a", "b"}), "b before a, 100%");
  EXPECT_EQ(kelvarn::app::fill("%3|%1", {"x"}), "|x");  // a missing value reads empty
  EXPECT_EQ(kelvarn::app::fill("50% off", {}), "50% off");
}

// The checks of the girder file and of the broken chains, through the
// reader: the worked examples of the messages, to the character.
TEST(MessageCatalogue, ChecksShowTheirMessages) {
  kelvarn::stationing::ChainTable chains;
  chains.chain_count = 2;
  chains.chain_back[1] = 12850, chains.chain_ahead[1] = 12800;
  chains.chain_back[2] = 15320.5, chains.chain_ahead[2] = 15400;
  chains.chain_back[3] = chains.chain_ahead[3] = 20000;
  const std::vector<std::string> head = {"90", "1.25 4x2.5", "-1.25 (4*-2.5)", "12 0.5 -0.5 -12",
                                         "12.5 0.25 -0.25 -12.5"};
  struct Case {
    std::vector<std::string> lines;
    const char* title;
    const char* text;
    Icon icon;
    const char* detail;
  };
  const auto with = [&](std::size_t line, std::string text) {
    std::vector<std::string> lines = head;
    lines.push_back("1 12600 12630");
    lines[line - 1] = std::move(text);
    return lines;
  };
  const Case cases[] = {
      {with(6, "1 15350 15400"), "数据有误", "桩号15350不应存在15320.5和15400之间，请修改！", Icon::none,
       "station 15350 does not exist: broken chain 2 jumps forward from back station 15320.5 to ahead station 15400"},
      {with(6, "1 12700 12820"), "数据有误", "程序不能判断桩号12820所属的断链区间，需添加断链标识A、B、C...", Icon::none,
       "station 12820 occurs twice: broken chain 1 jumps back"},
      {with(1, "90 1"), "错误", "梁长资料第1行数据有误！", Icon::critical, "bridge.txt, line 1: 2 numbers; the layout line"},
      {with(4, "12"), "错误", "梁长资料第4行数据有误！", Icon::critical, "bridge.txt, line 4: 1 number; the"},
      {with(2, "2.5*4"), "错误", "梁长资料第2行数据有误！", Icon::critical, "bridge.txt, line 2: repeat count of '2.5*4'"},
      {with(6, "1 12600"), "错误", "梁长资料第 6 行数据有误，数据过多或过少！", Icon::critical,
       "bridge.txt, line 6: 2 fields; a span row holds 3 to 6"},
      {head, "错误", "梁长资料第 6 行数据有误，数据过多或过少！", Icon::critical,
       "bridge.txt, line 6: no span row after line 5"},
      {with(6, "1 12600 12630 0 2 RL"), "错误", "梁长资料第 6 行数据中左右标识标识有误！", Icon::critical,
       "bridge.txt, line 6: deck 'RL' is none of Z (L) left, Y (R) right, ZY (LR) both"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      kelvarn::stationing::read_girder_data(TextFile{"bridge.txt", c.lines}, chains, "2");
      ADD_FAILURE() << "read";
    } catch (const CheckFailed& failure) {
      // The box as the Chinese interface shows it, the detail as the
      // English one words it.
      const Message m = message_in(Language::zh, failure);
      EXPECT_EQ(m.title, c.title);
      EXPECT_EQ(m.text, c.text);
      EXPECT_EQ(m.icon, c.icon);
      const std::string detail = message_in(Language::en, failure).detail;
      EXPECT_EQ(detail.rfind(c.detail, 0), 0u) << detail;
    }
  }
}

// The drawing's two problems carry their cause as the detail; a failure
// without a code keeps its own detail.
TEST(MessageCatalogue, DrawingFailuresAndFreeDetails) {
  const Message small = kelvarn::app::check_message(CheckFailed(Problem::plan_step_too_small, {}, {"17000 steps"}));
  EXPECT_EQ(small.title, "错误");
  EXPECT_EQ(small.text, "增大步长重新初始化，再试试！");
  EXPECT_EQ(small.icon, Icon::critical);
  EXPECT_EQ(small.detail, "17000 steps");
  EXPECT_EQ(kelvarn::app::check_message(CheckFailed(Problem::plan_output_failed, {}, {"x"})).text, "操作不当或其它错误！");
  EXPECT_EQ(kelvarn::app::detail_of(kelvarn::ComputeError("division by zero: q")), "division by zero: q");
  const Message format = kelvarn::app::error_message(MessageId::data_format_text, "d");
  EXPECT_EQ(format.title, "错误");
  EXPECT_EQ(format.text, "数据文件格式有误！");
}

// A file that cannot be read as text: its detail in either language, worded
// by the catalogue from the failure's code; what() keeps the English.
TEST(MessageCatalogue, UnreadableFilesInEitherLanguage) {
  struct Case {
    std::string path, zh, en;
  };
  const Case cases[] = {
      {"no-such-file.txt", "no-such-file.txt：文件不存在", "no-such-file.txt: does not exist"},
      {"no-such-folder/a.txt", "no-such-folder/a.txt：文件不存在（没有文件夹 no-such-folder）",
       "no-such-folder/a.txt: does not exist (no folder no-such-folder)"},
      {"/", "/：是文件夹，不是文件", "/: is a folder, not a file"},
      {"/dev/null", "/dev/null：是设备或管道，不是文件", "/dev/null: is a device or a pipe, not a file"},
  };
  for (const Case& c : cases) {
    try {
      (void)kelvarn::read_text_file(c.path);
      ADD_FAILURE() << c.path << " was read";
    } catch (const kelvarn::InputError& e) {
      EXPECT_EQ(std::string(e.what()), c.en);
      kelvarn::app::set_interface_language(Language::en);
      EXPECT_EQ(kelvarn::app::detail_of(static_cast<const std::exception&>(e)), c.en);
      kelvarn::app::set_interface_language(Language::zh);
      EXPECT_EQ(kelvarn::app::detail_of(e), c.zh);
    }
  }
}

// The captions of the progress events, as the Initialize button shows them.
TEST(MessageCatalogue, ProgressCaptions) {
  using kelvarn::layout::LayoutStage;
  EXPECT_EQ(kelvarn::app::progress_caption({LayoutStage::started, 0, 0}), "  开始初始化");
  EXPECT_EQ(kelvarn::app::progress_caption({LayoutStage::span_done, 3, 12}), "  正在初始化 3/12");
  EXPECT_EQ(kelvarn::app::progress_caption({LayoutStage::complete, 0, 0}), "  初始化完毕");
}

}  // namespace

namespace kelvarn::app {
namespace {

// Every warning code has its entry, in the order of the codes, and a warning
// is worded with its place first.
TEST(MessageCatalogue, WarningsWithTheirPlace) {
  const Warning lenient{WarningCode::text_not_a_number, {"bridge.txt", 7, "start station"}, {"abc", "0"}};
  EXPECT_EQ(warning_text(lenient, Language::en), "bridge.txt, line 7, start station: text not wholly a number, read as 0: 'abc'");
  // The readers' field names said in Chinese, a point's name kept; a field
  // the catalogue does not know stays as the reader gave it.
  EXPECT_EQ(warning_text(lenient, Language::zh), "bridge.txt，第 7 行，起点桩号：文字不全是数字，按 0 读取：“abc”");
  const Warning point{WarningCode::beyond_route_end, {"survey.csv", 3, "point P12"}, {"K1+000"}};
  EXPECT_EQ(warning_text(point, Language::zh).rfind("survey.csv，第 3 行，点 P12：", 0), 0u) << warning_text(point, Language::zh);
  const Warning other{WarningCode::beyond_route_end, {"survey.csv", 3, "pointless"}, {"K1+000"}};
  EXPECT_EQ(warning_text(other, Language::zh).rfind("survey.csv，第 3 行，pointless：", 0), 0u);
  // A LandXML remark: the reader's English, its own entry in Chinese.
  const Warning remark{WarningCode::landxml,
                       {"feet.xml", 40, ""},
                       {"element-deviation", "element 4 laid from its Start and start direction ends 0.0070 USSurveyFoot from its End",
                        "element-deviation", "4", "0.0070", "USSurveyFoot"}};
  EXPECT_EQ(warning_text(remark, Language::en),
            "feet.xml, line 40: element 4 laid from its Start and start direction ends 0.0070 USSurveyFoot from its End "
            "(element-deviation)");
  EXPECT_EQ(warning_text(remark, Language::zh),
            "feet.xml，第 40 行：线元 4 由其 Start 点和起始方向推算的终点距其 End 点 0.0070 USSurveyFoot（element-deviation）");
  const Warning whole_file{WarningCode::level_cross_section, {"levels.txt", 0, ""}, {}};
  EXPECT_EQ(warning_text(whole_file, Language::en), "levels.txt: no crossfall given: the cross-section is taken as level");
  const Warning no_field{WarningCode::span_reversed, {"bridge.txt", 9, ""}, {"P3"}};
  EXPECT_EQ(warning_text(no_field, Language::en), "bridge.txt, line 9: span P3 ends at a lower station than it starts");
  // Every code up to the last one has an entry of its own.
  for (int k = 0; std::string(warning_name(static_cast<WarningCode>(k))) != "unknown"; ++k) {
    const Warning w{static_cast<WarningCode>(k), {}, {"1", "2", "3"}};
    EXPECT_NE(warning_text(w, Language::en), std::string("warning_") + warning_name(w.code)) << k;
  }
}

}  // namespace
}  // namespace kelvarn::app
