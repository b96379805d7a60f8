// The interface language: how it is chosen (--lang, KELVARN_LANG, the
// locale), that every text of the catalogue has its English translation,
// and that the command line speaks the language chosen.
#include "app/language.h"

#include <QFile>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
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

// A text with its signs and names taken out: the Greek angle names, the
// degree sign and the dash are signs in either language, and the section
// names of the input files ("[支座]") are the files' own, not Chinese text.
std::string without_signs(std::string text) {
  for (const char* sign : {"α", "β", "°", "—"})
    for (std::size_t at; (at = text.find(sign)) != std::string::npos;) text.erase(at, std::string(sign).size());
  for (std::size_t at; (at = text.find('[')) != std::string::npos && text.find(']', at) != std::string::npos;)
    text.erase(at, text.find(']', at) - at + 1);
  return text;
}

bool has_non_ascii(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// The placeholders a pattern names, %1 .. %9 ("%%" is none).
std::set<int> placeholders(const std::string& pattern) {
  std::set<int> found;
  for (std::size_t at = 0; at + 1 < pattern.size(); ++at) {
    if (pattern[at] != '%') continue;
    if (pattern[at + 1] >= '1' && pattern[at + 1] <= '9') found.insert(pattern[at + 1] - '0');
    ++at;
  }
  return found;
}

// Every entry in both languages, each numerus form of the English: the
// Chinese is its source text, the English a translation of it (no Chinese
// left in it, and not the source text unless that is only placeholders,
// ASCII and signs: "%1 — %2"), and both name exactly the entry's
// placeholders %1 .. %arg_count.
TEST(InterfaceLanguage, EveryEntryIsTranslated) {
  const auto entries = kelvarn::app::catalogue();
  ASSERT_EQ(entries.size(), static_cast<std::size_t>(kelvarn::app::MessageId::entry_count_));
  for (std::size_t k = 0; k < entries.size(); ++k) {
    const kelvarn::app::CatalogueEntry& e = entries[k];
    SCOPED_TRACE(e.source.key);
    EXPECT_EQ(static_cast<std::size_t>(e.id), k);
    std::set<int> expected;
    for (int a = 1; a <= e.arg_count; ++a) expected.insert(a);
    const std::string chinese = kelvarn::app::pattern(e.id, Language::zh);
    EXPECT_EQ(chinese, e.source.text);
    EXPECT_FALSE(chinese.empty());
    EXPECT_EQ(placeholders(chinese), expected) << chinese;
    const std::vector<long> counts = e.count_arg > 0 ? std::vector<long>{1, 3} : std::vector<long>{-1};
    for (const long count : counts) {
      const std::string english = kelvarn::app::pattern(e.id, Language::en, count);
      EXPECT_FALSE(english.empty());
      EXPECT_FALSE(has_non_ascii(without_signs(english))) << "Chinese left in the English: " << english;
      if (has_non_ascii(without_signs(chinese))) {
        EXPECT_NE(english, chinese) << "untranslated";
      }
      EXPECT_EQ(placeholders(english), expected) << english;
    }
  }
}

// A numerus entry's English follows its count: the singular for 1 alone,
// whatever the other values; Chinese has the one form.
TEST(InterfaceLanguage, TheCountPicksTheEnglishForm) {
  using kelvarn::app::MessageId;
  const struct {
    MessageId id;
    std::vector<std::string> args;
    const char* english;
  } cases[] = {
      {MessageId::strict_failed, {"1"}, "--strict: 1 warning; nothing was written"},
      {MessageId::strict_failed, {"0"}, "--strict: 0 warnings; nothing was written"},
      {MessageId::strict_failed, {"11"}, "--strict: 11 warnings; nothing was written"},
      {MessageId::strict_failed, {"21"}, "--strict: 21 warnings; nothing was written"},
      {MessageId::warning_rows_after_blank_line, {"1"}, "the table ends at this blank line; 1 row after it is not read"},
      {MessageId::warning_rows_after_blank_line, {"2"}, "the table ends at this blank line; 2 rows after it are not read"},
      // The count is the third value: the first two being 1 picks nothing.
      {MessageId::girder_span_field_count_detail, {"1", "1", "7"}, "1, line 1: 7 fields; a span row holds 3 to 6"},
      {MessageId::girder_span_field_count_detail, {"b.txt", "9", "1"}, "b.txt, line 9: 1 field; a span row holds 3 to 6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.english);
    EXPECT_EQ(kelvarn::app::text(c.id, c.args, Language::en).rfind(c.english, 0), 0u)
        << kelvarn::app::text(c.id, c.args, Language::en);
  }
  EXPECT_EQ(kelvarn::app::text(MessageId::strict_failed, {"1"}, Language::zh), "--strict：有 1 条警告；什么都没有写出");
  EXPECT_EQ(kelvarn::app::text(MessageId::strict_failed, {"5"}, Language::zh), "--strict：有 5 条警告；什么都没有写出");
  for (const kelvarn::app::CatalogueEntry& e : kelvarn::app::catalogue())
    if (e.count_arg > 0) {
      EXPECT_NE(kelvarn::app::pattern(e.id, Language::en, 1), kelvarn::app::pattern(e.id, Language::en, 3))
          << e.source.key;
    }
}

// The translation file as lupdate keeps it: one message for each entry,
// found by its key, of the entry's source text, with numerus forms exactly
// for the entries with a count, and every translation finished.
TEST(InterfaceLanguage, TheTranslationFileHoldsTheCatalogue) {
  QFile file(QString(KELVARN_SOURCE_DIR) + "/translations/kelvarn_en.ts");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&file);
  std::map<std::string, int> seen;
  std::string source, key, type;
  bool numerus = false;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement() && xml.name() == u"message") {
      numerus = xml.attributes().value("numerus") == u"yes";
      type.clear();
    } else if (xml.isStartElement() && xml.name() == u"source") {
      source = xml.readElementText().toStdString();
    } else if (xml.isStartElement() && xml.name() == u"comment") {
      key = xml.readElementText().toStdString();
    } else if (xml.isStartElement() && xml.name() == u"translation") {
      type = xml.attributes().value("type").toString().toStdString();
    } else if (xml.isEndElement() && xml.name() == u"message") {
      SCOPED_TRACE(key);
      ++seen[key];
      EXPECT_EQ(type, "") << "a translation unfinished, vanished or obsolete";
      const auto entries = kelvarn::app::catalogue();
      const auto e = std::find_if(entries.begin(), entries.end(),
                                  [&](const kelvarn::app::CatalogueEntry& c) { return key == c.source.key; });
      ASSERT_NE(e, entries.end()) << "a message of no entry";
      EXPECT_EQ(source, e->source.text);
      EXPECT_EQ(numerus, e->count_arg > 0);
    }
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  for (const kelvarn::app::CatalogueEntry& e : kelvarn::app::catalogue())
    EXPECT_EQ(seen[e.source.key], 1) << e.source.key;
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

// The usage errors in either language, Qt's own parser errors among them
// (in Chinese Qt speaks its own translation; the command says it again in
// the catalogue's words, the option with its dashes).
TEST(InterfaceLanguage, UsageErrorsInBothLanguages) {
  const Sandbox sandbox;
  const struct {
    std::vector<std::string> arguments;
    const char* chinese;
    const char* english;
  } cases[] = {
      {{"run", "--bogus"}, "kelvarn run：未知选项“--bogus”\n", "kelvarn run: unknown option \"--bogus\"\n"},
      {{"run", "--json"}, "kelvarn run：“--json”之后缺少值\n", "kelvarn run: missing value after \"--json\"\n"},
      {{"run", "--strict=1"}, "kelvarn run：“--strict”不接值\n", "kelvarn run: unexpected value after \"--strict\"\n"},
      {{"-x"}, "kelvarn：未知选项“-x”\n", "kelvarn: unknown option \"-x\"\n"},
      {{"station", "--landxml", "a.xml", "--chains", "a.dl", "0"},
       "kelvarn station：--chains 属于主线；LandXML 平面线形自带其桩号方程（断链）\n",
       "kelvarn station: --chains belongs to a main line; a LandXML alignment brings its own station equations\n"},
      {{"run", "--mainline", "a.jdx", "--girders", "b.txt", "--jobs", "0"}, "kelvarn run：--jobs 需要整数线程数，至少为 1\n",
       "kelvarn run: --jobs needs a whole number of threads, at least 1\n"},
      {{"help", "run", "diff"}, "kelvarn help：至多一个命令名，不能是“run diff”\n",
       "kelvarn help: one command name at most, not \"run diff\"\n"},
  };
  for (const auto& c : cases) {
    for (const auto& [language, expected] : {std::pair{"zh", c.chinese}, std::pair{"en", c.english}}) {
      std::vector<std::string> arguments{"--lang", language};
      arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
      const Outcome outcome = sandbox.kelvarn(arguments);
      EXPECT_EQ(outcome.status, 2) << expected;
      EXPECT_EQ(outcome.err.rfind(expected, 0), 0u) << outcome.err;
    }
  }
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
