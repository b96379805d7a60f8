// The program outside its build tree: the demo from a lone copy of the
// binary, the help manual found from the program's folder, the version.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <QtGlobal>
#include <xlsxwriter.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "app/install_paths.h"
#include "app/version.h"
#include "support/program_run.h"

namespace {

namespace fs = std::filesystem;
using kelvarn::testing::Outcome;
using kelvarn::testing::Sandbox;
using kelvarn::testing::slurp;

void touch(const fs::path& path) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << "<html></html>\n";
}

// A copy of the program alone in a folder of its own, with no examples/
// beside it or above it: the demo writes the bundled example files beside
// its results, byte for byte as examples/ holds them, and "kelvarn run" on
// those copies gives the demo's own result again (which names no folder).
TEST(InstalledProgram, DemoRunsFromALoneCopyOfTheProgram) {
  const Sandbox sandbox;
  const fs::path program = sandbox.home() / "bin" / "kelvarn";
  fs::create_directories(program.parent_path());
  fs::copy_file(KELVARN_BINARY, program);
  const Outcome demo = sandbox.execute(program.string(), {"demo", "out"});
  ASSERT_EQ(demo.status, 0) << demo.err;
  const fs::path out = sandbox.home() / "out";
  const struct {
    const char* bridge;
    std::vector<const char*> inputs;
  } bridges[] = {{"mainline", {"mainline.jdx", "mainline.dl", "mainline_girders.txt"}},
                 {"interchange", {"interchange.txt", "interchange_girders.txt"}}};
  for (const auto& b : bridges) {
    for (const char* input : b.inputs) {
      const fs::path copy = out / b.bridge / input;
      ASSERT_TRUE(fs::exists(copy)) << copy;
      EXPECT_EQ(slurp(copy), slurp(fs::path(KELVARN_SOURCE_DIR) / "examples" / input)) << input;
    }
  }
  // The demo's result names its inputs as the files beside it: a run on
  // copies of them under those names gives it byte for byte.
  for (const char* input : bridges[0].inputs) fs::copy_file(out / "mainline" / input, sandbox.home() / input);
  const Outcome rerun = sandbox.execute(program.string(), {"run", "--mainline", "mainline.jdx", "--chains", "mainline.dl",
                                                           "--girders", "mainline_girders.txt", "--json", "rerun.json"});
  ASSERT_EQ(rerun.status, 0) << rerun.err;
  EXPECT_EQ(slurp(sandbox.home() / "rerun.json"), slurp(out / "mainline" / "result.json"));
}

// A folder the demo cannot write into is a failure with its reason, not a
// demo reported as done.
TEST(InstalledProgram, DemoFailsWhereItCannotWriteTheExamples) {
  const Sandbox sandbox;
  fs::create_directories(sandbox.home() / "out");
  sandbox.write_file("out/mainline", "a file where the bridge's folder belongs\n");
  const Outcome demo = sandbox.kelvarn({"demo", "out"});
  EXPECT_EQ(demo.status, 1);
  EXPECT_NE(demo.err.find("out/mainline"), std::string::npos) << demo.err;
}

// The manual is looked for relative to the program's folder: installed
// (bin/ beside share/kelvarn/help/) before the build tree (help/ beside the
// program); where neither holds it, the installed place is named.  Each
// language looks for its own manual: a place with only the Chinese one is
// no place of the English one.
TEST(HelpFolder, InstalledThenBuildTreeFromTheProgramFolder) {
  const Sandbox sandbox;
  const fs::path root = sandbox.home();
  touch(root / "installed/share/kelvarn/help/kelvarn.html");
  touch(root / "build/help/kelvarn.html");
  touch(root / "both/share/kelvarn/help/kelvarn.html");
  touch(root / "both/bin/help/kelvarn.html");
  fs::create_directories(root / "installed/bin");
  fs::create_directories(root / "none/bin");
  touch(root / "folder/share/kelvarn/help/kelvarn.html/index.html");  // a folder of that name is no manual
  fs::create_directories(root / "folder/bin");
  const std::string r = root.string();
  const struct {
    std::string program, help;
  } cases[] = {
      {r + "/installed/bin", r + "/installed/share/kelvarn/help"},
      {r + "/installed/bin/", r + "/installed/share/kelvarn/help"},
      {r + "/build", r + "/build/help"},
      {r + "/both/bin", r + "/both/share/kelvarn/help"},
      {r + "/none/bin", r + "/none/share/kelvarn/help"},
      {r + "/folder/bin", r + "/folder/share/kelvarn/help"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kelvarn::app::help_folder(QString::fromStdString(c.program)).toStdString(), c.help) << c.program;
  }
  using kelvarn::app::Language;
  touch(root / "english/share/kelvarn/help/kelvarn.html");  // installed: the Chinese manual only
  touch(root / "english/bin/help/kelvarn.en.html");
  const std::string english = kelvarn::app::help_folder(QString::fromStdString(r + "/english/bin"), Language::en).toStdString();
  EXPECT_EQ(english, r + "/english/bin/help");
  EXPECT_EQ(kelvarn::app::help_folder(QString::fromStdString(r + "/english/bin"), Language::zh).toStdString(),
            r + "/english/share/kelvarn/help");
  EXPECT_EQ(kelvarn::app::help_folder(QString::fromStdString(r + "/build"), Language::en).toStdString(),
            r + "/share/kelvarn/help");
}

// The build tree holds both manuals where the program finds them, each in
// its language, with the version written in.
TEST(HelpFolder, TheBuildTreeProgramFindsItsManuals) {
  using kelvarn::app::Language;
  const QString program_folder = QString::fromStdString(fs::path(KELVARN_BINARY).parent_path().string());
  const struct {
    Language language;
    const char* file;
    const char* html_lang;
    const char* done_text;
  } manuals[] = {{Language::zh, "kelvarn.html", "lang=\"zh-CN\"", "======平面布置图完成======"},
                 {Language::en, "kelvarn.en.html", "lang=\"en\"", "======Plan layout drawing done======"}};
  for (const auto& m : manuals) {
    const fs::path path = fs::path(kelvarn::app::help_folder(program_folder, m.language).toStdString()) / m.file;
    ASSERT_TRUE(fs::is_regular_file(path)) << path;
    const std::string manual = slurp(path);
    EXPECT_NE(manual.find(m.html_lang), std::string::npos) << m.file;
    EXPECT_NE(manual.find(m.done_text), std::string::npos) << m.file;
    EXPECT_NE(manual.find(std::string("V") + KELVARN_VERSION + " "), std::string::npos) << m.file;
    EXPECT_EQ(manual.find("@PROJECT_VERSION@"), std::string::npos) << m.file;
  }
}

// The English manual speaks English: beyond its figures' inline SVG text
// (English as well), no Chinese character, so no figure or paragraph was
// left untranslated; and it carries all six figures, filled in.
TEST(HelpFolder, TheEnglishManualHasNoChineseAndEveryFigure) {
  const std::string manual = slurp(fs::path(KELVARN_SOURCE_DIR) / "docs/help/kelvarn.en.html");
  const QString text = QString::fromStdString(manual);
  for (const QChar c : text) {
    // The full-width brackets of the girder data example are input as written.
    if (c == QChar(0xFF08) || c == QChar(0xFF09)) continue;
    ASSERT_FALSE(c.unicode() >= 0x2E80 && c.unicode() <= 0x9FFF) << "a Chinese character: " << QString(c).toStdString();
  }
  for (const char* figure : {"skew", "cross-section", "layout-modes", "deduction", "radius-signs", "broken-chains"}) {
    const std::string begin = std::string("<!-- figure ") + figure + " -->\n<svg ";
    EXPECT_NE(manual.find(begin), std::string::npos) << figure;
  }
}

// --version and -V: the version of project() and the libraries built with.
TEST(Version, ProgramAndLibraryVersions) {
  const Sandbox sandbox;
  const std::string expected =
      std::string("kelvarn ") + KELVARN_VERSION + "\nQt " QT_VERSION_STR "\nlibxlsxwriter " LXW_VERSION "\n" +
      "pugixml " + std::to_string(PUGIXML_VERSION / 1000) + "." + std::to_string(PUGIXML_VERSION % 1000 / 10) + "\n";
  for (const char* option : {"--version", "-V"}) {
    const Outcome version = sandbox.kelvarn({option});
    EXPECT_EQ(version.status, 0) << option;
    EXPECT_EQ(version.out, expected) << option;
    EXPECT_EQ(version.err, "") << option;
  }
}

// The manual page names every option that the program's and its commands'
// help texts name (an option added to a command and not to the page fails).
TEST(ManualPage, NamesEveryOptionOfTheHelpTexts) {
  const Sandbox sandbox;
  std::string page = slurp(fs::path(KELVARN_SOURCE_DIR) / "packaging/kelvarn.1.in");
  page = std::regex_replace(page, std::regex(R"(\\-)"), "-");  // roff's \- is a plain hyphen
  for (const char* command : {"", "station", "locate", "run", "demo", "diff"}) {
    std::vector<std::string> arguments{"--help"};
    if (*command != '\0') arguments = {command, "--help"};
    const Outcome help = sandbox.kelvarn(arguments);
    ASSERT_EQ(help.status, 0) << command;
    std::set<std::string> options;
    const std::regex option(R"((^|[\s\[(|,])(--?[A-Za-z][A-Za-z-]*))");
    for (auto m = std::sregex_iterator(help.out.begin(), help.out.end(), option); m != std::sregex_iterator(); ++m)
      options.insert((*m)[2]);
    if (std::string(command) == "run") {
      EXPECT_TRUE(options.count("--png-width")) << help.out;
    }
    for (const std::string& name : options)
      EXPECT_NE(page.find(name), std::string::npos) << "kelvarn " << command << " " << name;
    if (*command != '\0') {
      EXPECT_NE(page.find(".SS " + std::string(command)), std::string::npos) << command;
    }
  }
}

}  // namespace
