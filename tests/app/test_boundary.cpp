// The boundary of the command line: suspicious input reported as warnings
// with the result unchanged, wrong input refused with file and line, option
// values checked before any file is read, and the conventions of a
// command-line tool (help, did-you-mean, --quiet, --verbose, --strict).
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace {

// A result without the members that name the run's inputs and warnings:
// what a warning must leave as it was.
std::string layout_part(const std::string& json) {
  std::string kept, line;
  std::istringstream lines(json);
  while (std::getline(lines, line))
    if (line.rfind("  \"inputs\":", 0) != 0 && line.rfind("  \"warnings\":", 0) != 0) kept += line + '\n';
  return kept;
}

namespace fs = std::filesystem;
using kelvarn::testing::Outcome;
using kelvarn::testing::Sandbox;
using kelvarn::testing::slurp;

const std::string kExamples = std::string(KELVARN_SOURCE_DIR) + "/examples/";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The example main-line bridge with its girder file's span rows replaced.
const std::string kGirderHead = "75\n1.25 4x2.5\n-1.25 (4*-2.5)\n12 0.5 -0.5 -12\n12.5 0.25 -0.25 -12.5\n";

std::vector<std::string> mainline_run(const std::string& chains, const std::string& girders,
                                      std::vector<std::string> more) {
  std::vector<std::string> arguments{"run", "--mainline", kExamples + "mainline.jdx", "--chains", chains,
                                     "--girders", girders};
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

// Each suspicious input: a warning on stderr with its place and text, exit 0,
// and the same JSON result as the sound input it stands beside; with
// --strict the run fails and writes nothing.
TEST(KelvarnWarnings, SuspiciousInputIsReportedAndTheResultStays) {
  const Sandbox sandbox;
  const std::string sound_rows = "1 1530 1560 0.08\n2 1560 A1590 0.08\n";
  const fs::path sound = sandbox.write_file("sound.txt", kGirderHead + sound_rows);
  const std::string chains = kExamples + "mainline.dl";
  const Outcome reference = sandbox.kelvarn(mainline_run(chains, sound.string(), {"--json", "sound.json"}));
  ASSERT_EQ(reference.status, 0) << reference.err;
  EXPECT_TRUE(contains(reference.out, "warnings: 0")) << reference.out;
  EXPECT_FALSE(contains(reference.err, "warning:")) << reference.err;
  const std::string sound_json = slurp(sandbox.home() / "sound.json");

  const struct {
    const char* name;
    std::string rows;
    const char* warning;
    bool same_result;  // the result equals the sound one (the rows read are the same)
    const char* count = "warnings: 1";
  } cases[] = {
      {"decimal comma", "1 1530 1560 0,08\n2 1560 A1590 0.08\n",
       "line 6, length deduction: text not wholly a number, read as 0: '0,08'", false},
      {"rows after a blank line", sound_rows + "\n3 A1590 B1600 0.08\n4 B1600 1630 0.08\n",
       "line 8, span rows: the table ends at this blank line; 2 rows after it are not read", true},
      {"span before the route", "1 -20 1560 0.08\n2 1560 A1590 0.08\n",
       "line 6, start station: station -20 lies before the route's start", false},
      {"letter past the last chain", "1 1530 1560 0.08\n2 1560 D1590 0.08\n",
       "line 7, end station: station D1590 carries a chain letter past the last chain (C)", false},
      {"overlap", sound_rows + "3 1550 1570 0.08\n",
       "line 8, span row: span 3 overlaps span 1 on the same deck", false, "warnings: 2"},  // and span 2 span 3
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path girders = sandbox.write_file("girders.txt", kGirderHead + c.rows);
    const Outcome run = sandbox.kelvarn(mainline_run(chains, girders.string(), {"--json", "told.json"}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(contains(run.err, "warning: " + girders.string() + ", " + c.warning)) << run.err;
    EXPECT_TRUE(contains(run.out, c.count)) << run.out;
    if (c.same_result) {
      EXPECT_EQ(layout_part(slurp(sandbox.home() / "told.json")), layout_part(sound_json));
    }
    // --strict: the same warning, exit 1, nothing written.
    const Outcome strict =
        sandbox.kelvarn(mainline_run(chains, girders.string(), {"--strict", "--json", "strict.json", "--out", "o"}));
    EXPECT_EQ(strict.status, 1);
    EXPECT_TRUE(contains(strict.err, c.warning)) << strict.err;
    EXPECT_TRUE(contains(strict.err, "nothing was written")) << strict.err;
    EXPECT_FALSE(fs::exists(sandbox.home() / "strict.json"));
    EXPECT_FALSE(fs::exists(sandbox.home() / "o"));
  }
}

// Input whose result would be wrong is refused with the data-format message,
// the file and the line; nothing is written.  A lone -1 is no such input.
TEST(KelvarnRefusals, WrongInputIsRefusedWithFileAndLine) {
  const Sandbox sandbox;
  const fs::path no_chains = sandbox.write_file("none.dl", "-1\n");
  const fs::path girders = sandbox.write_file("girders.txt", kGirderHead + "1 1530 1560 0.08\n");
  const Outcome lone = sandbox.kelvarn(mainline_run(no_chains.string(), girders.string(), {}));
  EXPECT_EQ(lone.status, 0) << lone.err;

  const struct {
    const char* name;
    std::string file;  // mainline, girders
    std::string text;
    const char* detail;
  } cases[] = {
      {"not a station", "girders", kGirderHead + "1 22x70 1560\n", ", line 6: start station \"22x70\" is not a station"},
      {"lower-case letter", "girders", kGirderHead + "1 1530 a2298\n", ", line 6: end station \"a2298\" is not a station"},
      {"spirals beyond the deflection", "mainline",
       "t\n0\nA\n0 0 0 0 0\nB\n1000 0 50 80 80\nC\n1857.167199 515.038075 0 0 0\n",
       ", line 6: the spirals of PI 'B' (80 + 80 m at radius 50 m)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = sandbox.write_file(c.file + ".txt", c.text);
    const std::string mainline = c.file == "mainline" ? file.string() : kExamples + "mainline.jdx";
    const std::string girder_file = c.file == "girders" ? file.string() : girders.string();
    const Outcome run = sandbox.kelvarn({"run", "--mainline", mainline, "--chains", no_chains.string(), "--girders",
                                         girder_file, "--json", "bad.json"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(contains(run.err, "The data file's format is wrong!")) << run.err;
    EXPECT_TRUE(contains(run.err, file.string() + c.detail)) << run.err;
    EXPECT_FALSE(fs::exists(sandbox.home() / "bad.json"));
  }
}

// Option values are checked strictly, before any file is read: a missing
// input file is not what the user hears of first.
TEST(KelvarnOptions, BadValuesAreUsageErrorsBeforeAnyFileIsRead) {
  const Sandbox sandbox;
  const struct {
    std::vector<std::string> options;
    const char* message;
  } cases[] = {
      {{"--step", "abc"}, "--step needs a finite number of metres greater than 0, not \"abc\""},
      {{"--step", "0"}, "--step needs"},
      {{"--step", "nan"}, "--step needs"},
      {{"--segment", "-2"}, "--segment needs"},
      {{"--segment", "1e999"}, "--segment needs"},
      {{"--text-height", "0"}, "--text-height needs a number greater than 0"},
      {{"--colors", "1,2,3,4,5,6"}, "--colors needs seven whole colour numbers from 0 to 256"},
      {{"--colors", "1,2,3,4,5,6,257"}, "--colors needs"},
      {{"--colors", "1,2,3,4,5,6,2.5"}, "--colors needs"},
      {{"--png", "p.png", "--png-width", "15"}, "--png-width needs a whole number of pixels from 16 to 20000"},
      {{"--png-width", "800"}, "--png-width belongs to --png FILE"},
      {{"--quiet", "--verbose"}, "--quiet and --verbose exclude each other"},
      {{"--bogus"}, "unknown option \"--bogus\""},
      {{"-x"}, "unknown option \"-x\""},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments{"run", "--mainline", "missing.jdx", "--girders", "missing.txt"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const Outcome run = sandbox.kelvarn(arguments);
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_TRUE(contains(run.err, "kelvarn run: " + std::string(c.message))) << run.err;
    EXPECT_FALSE(contains(run.err, "missing.jdx")) << run.err;
  }
  // Good values pass the check and the run goes on to the (missing) file,
  // whose message says why it cannot be read.
  const Outcome good = sandbox.kelvarn({"run", "--mainline", "missing.jdx", "--girders", "g.txt", "--step", "0.5",
                                        "--colors", "0,256,3,4,5,6,8", "--text-height", "2.5"});
  EXPECT_EQ(good.status, 1);
  EXPECT_TRUE(contains(good.err, "missing.jdx: does not exist")) << good.err;
  fs::create_directory(sandbox.home() / "folder.jdx");
  const Outcome folder = sandbox.kelvarn({"run", "--mainline", "folder.jdx", "--girders", "g.txt"});
  EXPECT_TRUE(contains(folder.err, "folder.jdx: is a folder")) << folder.err;
}

TEST(KelvarnConventions, HelpDidYouMeanQuietAndVerbose) {
  const Sandbox sandbox;
  const Outcome help = sandbox.kelvarn({"help", "run"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(contains(help.out, "Usage: kelvarn run")) << help.out;
  EXPECT_TRUE(contains(sandbox.kelvarn({"help"}).out, "Commands"));
  const struct {
    const char* typed;
    const char* suggestion;  // nullptr: none
  } typos[] = {{"statoin", "station"}, {"rnu", "run"}, {"dmeo", "demo"}, {"xyzzy", nullptr}, {"r", nullptr}};
  for (const auto& t : typos) {
    const Outcome run = sandbox.kelvarn({t.typed});
    EXPECT_EQ(run.status, 2) << t.typed;
    EXPECT_TRUE(contains(run.err, "unknown command \"" + std::string(t.typed) + "\"")) << run.err;
    if (t.suggestion != nullptr)
      EXPECT_TRUE(contains(run.err, "did you mean \"" + std::string(t.suggestion) + "\"?")) << run.err;
    else
      EXPECT_FALSE(contains(run.err, "did you mean")) << run.err;
  }
  EXPECT_EQ(sandbox.kelvarn({"help", "statoin"}).status, 2);

  const std::vector<std::string> bridge{"run", "--mainline", kExamples + "mainline.jdx", "--chains",
                                        kExamples + "mainline.dl", "--girders", kExamples + "mainline_girders.txt",
                                        "--out", "out"};
  const Outcome plain = sandbox.kelvarn(bridge);
  ASSERT_EQ(plain.status, 0) << plain.err;
  // Rounded like the tables; the written files listed once, in order.
  EXPECT_TRUE(contains(plain.out, "shortest girder: 28.555 m (span 3, right deck, girder 5)")) << plain.out;
  EXPECT_TRUE(contains(plain.out, "skew 75.000°")) << plain.out;
  EXPECT_TRUE(contains(plain.out, "written: out/girder-lengths.xlsx, out/cantilevers.xlsx, out/plan.dxf, out/setting-out.xlsx, out/setting-out.csv, out/bridge.ifc\n"))
      << plain.out;
  EXPECT_EQ(plain.err, "");

  std::vector<std::string> quiet = bridge;
  quiet.push_back("--quiet");
  const Outcome q = sandbox.kelvarn(quiet);
  EXPECT_EQ(q.status, 0);
  EXPECT_EQ(q.out, "");
  EXPECT_EQ(q.err, "");

  std::vector<std::string> verbose = bridge;
  verbose.push_back("--verbose");
  const Outcome v = sandbox.kelvarn(verbose);
  EXPECT_EQ(v.status, 0);
  for (const char* stage : {"stage: read the alignment: ", "stage: read the broken chains: ",
                            "stage: read the girder data: ", "stage: lay out the spans: ",
                            "stage: write the outputs: ", "stage: total: ", "======Plan layout drawing done======"})
    EXPECT_TRUE(contains(v.err, stage)) << stage << "\n" << v.err;
  EXPECT_EQ(v.out, plain.out);
}

// No toolkit noise on stderr when a PNG is painted offscreen.
TEST(KelvarnConventions, NoToolkitNoiseWhenAPngIsPainted) {
  const Sandbox sandbox;
  const Outcome run = sandbox.kelvarn({"run", "--interchange", kExamples + "interchange.txt", "--girders",
                                       kExamples + "interchange_girders.txt", "--png", "p.png", "--png-width", "64",
                                       "--quiet"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(fs::is_regular_file(sandbox.home() / "p.png"));
}

}  // namespace
