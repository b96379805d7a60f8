// The interface language: how it is chosen (--lang, KELVARN_LANG, the
// locale), that every text of the catalogue has both languages, and that the
// command line speaks the language chosen.
#include "app/language.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/messages.h"
#include "support/program_run.h"

namespace {

using kelvarn::app::Language;
using kelvarn::testing::Outcome;
using kelvarn::testing::Sandbox;

// The environment's choice, variable by variable: KELVARN_LANG first, then
// the first of LC_ALL, LC_MESSAGES, LANG that is set.
TEST(InterfaceLanguage, FromTheEnvironment) {
  const struct {
    std::map<std::string, std::string> environment;
    Language expected;
  } cases[] = {
      {{}, Language::zh},  // none: the program's own language
      {{{"LANG", "C"}}, Language::zh},
      {{{"LANG", "POSIX"}}, Language::zh},
      {{{"LC_ALL", "C.UTF-8"}, {"LANG", "de_DE.UTF-8"}}, Language::zh},
      {{{"LANG", "zh_CN.UTF-8"}}, Language::zh},
      {{{"LANG", "zh_TW"}}, Language::zh},
      {{{"LANG", "en_GB.UTF-8"}}, Language::en},
      {{{"LANG", "fr_FR@euro"}}, Language::en},
      {{{"LC_MESSAGES", "de_DE"}, {"LANG", "zh_CN.UTF-8"}}, Language::en},  // LC_MESSAGES before LANG
      {{{"LC_ALL", ""}, {"LANG", "en_US"}}, Language::en},                  // an empty variable is not set
      {{{"KELVARN_LANG", "en"}, {"LC_ALL", "zh_CN.UTF-8"}}, Language::en},
      {{{"KELVARN_LANG", "ZH"}, {"LANG", "en_US"}}, Language::zh},
      {{{"KELVARN_LANG", "fr"}, {"LANG", "en_US"}}, Language::en},  // names no language: passed over
  };
  for (const auto& c : cases) {
    const Language got = kelvarn::app::environment_language([&](const char* name) -> const char* {
      const auto found = c.environment.find(name);
      return found == c.environment.end() ? nullptr : found->second.c_str();
    });
    std::string shown;
    for (const auto& [name, value] : c.environment) shown += name + "=" + value + " ";
    EXPECT_EQ(got, c.expected) << shown;
  }
}

// --lang anywhere among the arguments, as one or two arguments; the last one
// wins; after "--" it is the command's own.
TEST(InterfaceLanguage, TheLangOptionIsTakenOut) {
  using Args = std::vector<std::string>;
  const struct {
    Args arguments;
    Args rest;
    std::optional<Language> language;
  } cases[] = {
      {{"kelvarn", "--lang", "en"}, {"kelvarn"}, Language::en},
      {{"kelvarn", "--lang=zh", "run", "--json", "a"}, {"kelvarn", "run", "--json", "a"}, Language::zh},
      {{"kelvarn", "station", "--mainline", "m", "--lang", "en", "10"},
       {"kelvarn", "station", "--mainline", "m", "10"}, Language::en},
      {{"kelvarn", "--lang", "zh", "--lang", "en"}, {"kelvarn"}, Language::en},
      {{"kelvarn", "station", "--", "--lang", "en"}, {"kelvarn", "station", "--", "--lang", "en"}, std::nullopt},
      {{"kelvarn", "run"}, {"kelvarn", "run"}, std::nullopt},
  };
  for (const auto& c : cases) {
    const kelvarn::app::LanguageOption taken = kelvarn::app::take_language_option(c.arguments);
    EXPECT_FALSE(taken.failed());
    EXPECT_EQ(taken.arguments, c.rest);
    EXPECT_EQ(taken.language, c.language);
  }
  const auto missing = kelvarn::app::take_language_option({"kelvarn", "run", "--lang"});
  EXPECT_TRUE(missing.value_missing);
  const auto unknown = kelvarn::app::take_language_option({"kelvarn", "--lang", "fr", "run"});
  EXPECT_EQ(unknown.unknown, std::optional<std::string>("fr"));
}

bool has_chinese(const std::string& text) {
  for (const unsigned char c : text)
    if (c >= 0xE0) return true;  // the lead byte of a three-byte UTF-8 character (CJK among them)
  return false;
}

bool has_letters(const std::string& text) {
  for (const unsigned char c : text)
    if (std::isalpha(c)) return true;
  return false;
}

// Every entry in both languages: neither side empty, no Chinese left in an
// English text, and a Chinese text that is not the English one left over
// (unless the entry is only placeholders and signs, "%1 — %2").
TEST(InterfaceLanguage, EveryEntryIsTranslated) {
  for (const kelvarn::app::CatalogueEntry& e : kelvarn::app::catalogue()) {
    SCOPED_TRACE(e.key);
    EXPECT_NE(*e.zh, '\0') << "no Chinese text";
    EXPECT_NE(*e.en, '\0') << "no English text";
    for (const char* english : {e.en, e.en_one ? e.en_one : ""}) {
      std::string without_signs = english;
      // The Greek angle names and the dash are signs, not Chinese.
      for (const char* sign : {"α", "β", "°", "—"})
        for (std::size_t at; (at = without_signs.find(sign)) != std::string::npos;)
          without_signs.erase(at, std::string(sign).size());
      EXPECT_FALSE(has_chinese(without_signs)) << english;
    }
    if (has_letters(e.en) && std::string(e.en).find("kelvarn") != 0) {
      EXPECT_NE(std::string(e.zh), std::string(e.en)) << "the Chinese text is the English one";
    }
  }
}

// The warnings' places in both languages: no separator before an empty
// field, and the Chinese place joined with Chinese punctuation.
TEST(InterfaceLanguage, WarningPlacesInBothLanguages) {
  kelvarn::Warning warning;
  warning.code = kelvarn::WarningCode::level_cross_section;
  warning.where.file = "bridge.txt";
  warning.where.line = 7;
  EXPECT_EQ(kelvarn::app::warning_text(warning, Language::en),
            "bridge.txt, line 7: no crossfall given: the cross-section is taken as level");
  EXPECT_EQ(kelvarn::app::warning_text(warning, Language::zh), "bridge.txt，第 7 行：未给出横坡：横断面按水平取用");
}

// The command line in the language chosen: --lang before or after the
// command over KELVARN_LANG (English in the tests), a bad value a usage
// error.
TEST(InterfaceLanguage, TheCommandLineSpeaksTheLanguageChosen) {
  const Sandbox sandbox;
  const Outcome english = sandbox.kelvarn({"run", "--help"});
  EXPECT_EQ(english.status, 0);
  EXPECT_EQ(english.out.rfind("Usage: kelvarn run", 0), 0u) << english.out;
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--lang", "zh", "run", "--help"}, {"run", "--help", "--lang=zh"}}) {
    const Outcome chinese = sandbox.kelvarn(arguments);
    EXPECT_EQ(chinese.status, 0);
    EXPECT_EQ(chinese.out.rfind("用法：kelvarn run", 0), 0u) << chinese.out;
    EXPECT_NE(chinese.out.find("--png-width"), std::string::npos) << "the options keep their names";
  }
  const Outcome usage = sandbox.kelvarn({"--lang", "zh", "run", "--mainline", "a.jdx"});
  EXPECT_EQ(usage.status, 2);
  EXPECT_EQ(usage.err.rfind("kelvarn run：未给出梁长资料文件（--girders FILE）\n", 0), 0u) << usage.err;
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--lang", "fr", "run"}, {"run", "--lang"}}) {
    const Outcome bad = sandbox.kelvarn(arguments);
    EXPECT_EQ(bad.status, 2) << arguments[1];
    EXPECT_NE(bad.err.find("--lang"), std::string::npos) << bad.err;
    EXPECT_EQ(bad.out, "");
  }
  // "kelvarn --lang en" alone is the window: without a display it says so.
  const Outcome window = sandbox.kelvarn({"--lang", "en"});
  EXPECT_EQ(window.status, 1);
  EXPECT_EQ(window.err.rfind("kelvarn: no display", 0), 0u) << window.err;
}

// A failed check in Chinese: the box text and its detail both Chinese.
TEST(InterfaceLanguage, AFailedCheckInChinese) {
  const Sandbox sandbox;
  const std::string examples = std::string(KELVARN_SOURCE_DIR) + "/examples/";
  // The example's girders with a span row of two fields at its end.
  const auto girders = sandbox.write_file(
      "bridge.txt", kelvarn::testing::slurp(examples + "mainline_girders.txt") + "P9 13000\n");
  const Outcome run = sandbox.kelvarn({"--lang", "zh", "run", "--mainline", examples + "mainline.jdx", "--chains",
                                       examples + "mainline.dl", "--girders", girders.string()});
  EXPECT_EQ(run.status, 1);
  const std::vector<std::string> lines = kelvarn::testing::lines_of(run.err);
  ASSERT_GE(lines.size(), 2u) << run.err;
  EXPECT_EQ(lines[0].find("梁长资料第"), 0u) << run.err;
  EXPECT_NE(lines[1].find("bridge.txt，第 "), std::string::npos) << run.err;
  EXPECT_NE(lines[1].find("跨行含 3 至 6 项"), std::string::npos) << run.err;
}

}  // namespace
