// --table-lang: the tables and the drawing written in English, read back by
// independent readers (openpyxl, ezdxf in table_language_check.py), with
// the same numbers and entities as the Chinese ones; Chinese stays the
// default byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/workbook_members.h"

namespace {

namespace fs = std::filesystem;
using kelvarn::testing::Outcome;
using kelvarn::testing::Sandbox;
using kelvarn::testing::slurp;

const std::string kExamples = std::string(KELVARN_SOURCE_DIR) + "/examples/";
const std::string kCheck = std::string(KELVARN_SOURCE_DIR) + "/tests/app/table_language_check.py";

void check(const Sandbox& sandbox, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), kCheck);
  const Outcome checked = sandbox.execute(KELVARN_PYTHON, arguments);
  EXPECT_EQ(checked.status, 0) << arguments[1] << " " << arguments[2] << ": " << checked.err;
}

// Both demo bridges ("JX" on a main line, "PX" on a ramp): every English
// file free of Chinese, and the same numbers and entities as in Chinese.
TEST(TableLanguage, EnglishDemoHasTheChineseNumbersAndNoChinese) {
  const Sandbox sandbox;
  ASSERT_EQ(sandbox.kelvarn({"demo", "zh"}).status, 0);
  const Outcome english = sandbox.kelvarn({"demo", "--table-lang", "en", "en"});
  ASSERT_EQ(english.status, 0) << english.err;
  for (const char* bridge : {"mainline", "interchange"}) {
    const fs::path zh = sandbox.home() / "zh" / bridge, en = sandbox.home() / "en" / bridge;
    check(sandbox, {"english", (en / "girder-lengths.xlsx").string(), (en / "cantilevers.xlsx").string(),
                    (en / "setting-out.xlsx").string(), (en / "plan.dxf").string()});
    for (const char* table : {"girder-lengths.xlsx", "cantilevers.xlsx", "setting-out.xlsx"})
      check(sandbox, {"same-numbers", (zh / table).string(), (en / table).string()});
    check(sandbox, {"same-drawing", (zh / "plan.dxf").string(), (en / "plan.dxf").string()});
    // The result and the total station's CSV speak neither language of the
    // tables: they are the same.
    EXPECT_EQ(slurp(zh / "result.json"), slurp(en / "result.json")) << bridge;
    EXPECT_EQ(slurp(zh / "setting-out.csv"), slurp(en / "setting-out.csv")) << bridge;
  }
}

// With the bearings: the bearing table and the bearings' layer in English;
// "--table-lang zh" is the default, byte for byte.
TEST(TableLanguage, BearingTableInEnglishAndChineseAsTheDefault) {
  const Sandbox sandbox;
  const fs::path elevations = sandbox.write_file(
      "elevations.txt",
      "[纵断面]\nK1+400   100.000\nAK1+600  104.000  3000\nK1+800   101.000\n"
      "[横坡]\n0  -2  -2\n[支座]\n左幅  0.45  1.95  0.098\n右幅  0.45  1.95  0.098\n");
  const auto run = [&](const std::string& out, std::vector<std::string> more) {
    std::vector<std::string> arguments{"run",       "--mainline",    kExamples + "mainline.jdx",
                                       "--chains",  kExamples + "mainline.dl",
                                       "--girders", kExamples + "mainline_girders.txt",
                                       "--elevations", elevations.string(), "--out", out};
    arguments.insert(arguments.end(), more.begin(), more.end());
    const Outcome outcome = sandbox.kelvarn(arguments);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    return sandbox.home() / out;
  };
  const fs::path plain = run("plain", {}), zh = run("zh", {"--table-lang", "zh"}), en = run("en", {"--table-lang", "EN"});
  // The same files, the workbooks' time of writing aside.
  for (const char* file : {"girder-lengths.xlsx", "cantilevers.xlsx", "bearings.xlsx", "setting-out.xlsx"})
    EXPECT_EQ(kelvarn::testing::workbook_members(sandbox, plain / file),
              kelvarn::testing::workbook_members(sandbox, zh / file))
        << file;
  EXPECT_EQ(slurp(plain / "plan.dxf"), slurp(zh / "plan.dxf"));
  check(sandbox, {"english", (en / "bearings.xlsx").string(), (en / "setting-out.xlsx").string(),
                  (en / "plan.dxf").string()});
  for (const char* table : {"bearings.xlsx", "setting-out.xlsx"})
    check(sandbox, {"same-numbers", (zh / table).string(), (en / table).string()});
  check(sandbox, {"same-drawing", (zh / "plan.dxf").string(), (en / "plan.dxf").string()});
}

// A language that is neither is a usage error of the command that names
// the value, and writes nothing.
TEST(TableLanguage, AnotherLanguageIsAUsageError) {
  const Sandbox sandbox;
  const std::vector<std::string> girders{"--interchange", kExamples + "interchange.txt", "--girders",
                                         kExamples + "interchange_girders.txt", "--out", "out"};
  const struct {
    std::vector<std::string> arguments;
    const char* named;
  } cases[] = {
      {{"run", "--table-lang", "fr"}, "\"fr\""},
      {{"run", "--table-lang", ""}, "\"\""},
      {{"run", "--table-lang"}, "table-lang"},
      {{"demo", "--table-lang", "de", "demo"}, "\"de\""},
      {{"diff", "a.json", "b.json", "--table-lang", "fr", "--xlsx", "out"}, "\"fr\""},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    if (arguments[0] == "run") arguments.insert(arguments.begin() + 1, girders.begin(), girders.end());
    const Outcome outcome = sandbox.kelvarn(arguments);
    EXPECT_EQ(outcome.status, 2) << arguments.back();
    EXPECT_NE(outcome.err.find(c.named), std::string::npos) << outcome.err;
    EXPECT_FALSE(fs::exists(sandbox.home() / "out") || fs::exists(sandbox.home() / "demo")) << arguments.back();
  }
}

}  // namespace
