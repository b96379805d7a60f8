// The outputs of "kelvarn run" as one transaction, as its users meet it:
// "-" for the standard output, a full or closed standard output, a link, a
// FIFO, permissions, a failure after a first file was written, and numbers
// under a locale with a decimal comma.  Every target lies in the sandbox;
// /dev/full is only ever the redirected standard output.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/program_run.h"
#include "support/fifo_reader.h"
#include "support/folder_listing.h"

namespace {

namespace fs = std::filesystem;

using kelvarn::testing::lines_of;
using kelvarn::testing::mode_of;
using kelvarn::testing::names_in;
using kelvarn::testing::Outcome;
using kelvarn::testing::Sandbox;
using kelvarn::testing::slurp;

const std::string kExamples = std::string(KELVARN_SOURCE_DIR) + "/examples/";
constexpr const char* kPython = KELVARN_PYTHON;

// The curved main-line example bridge, and the options of a run of it.
std::vector<std::string> bridge(std::vector<std::string> outputs) {
  std::vector<std::string> arguments{"run",       "--mainline", kExamples + "mainline.jdx",
                                     "--chains",  kExamples + "mainline.dl",
                                     "--girders", kExamples + "mainline_girders.txt"};
  arguments.insert(arguments.end(), outputs.begin(), outputs.end());
  return arguments;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }


// The program with its standard output redirected by the shell ("> /dev/full", ">&-").
Outcome kelvarn_with_stdout(const Sandbox& sandbox, const std::string& redirection,
                            const std::vector<std::string>& arguments) {
  std::vector<std::string> shell{"-c", "exec \"$0\" \"$@\" " + redirection, KELVARN_BINARY};
  shell.insert(shell.end(), arguments.begin(), arguments.end());
  return sandbox.execute("/bin/sh", shell);
}

// The file read by an independent reader: JSON by Python's json module, SVG
// by its XML parser; the status of the reader and its complaint.
Outcome read_back(const Sandbox& sandbox, const fs::path& file, const char* kind) {
  const std::string script = std::string(kind) == "json"
                                 ? "import json,sys; d=json.load(open(sys.argv[1])); assert d['complete'] is True"
                                 : "import sys, xml.etree.ElementTree as E; "
                                   "assert E.parse(sys.argv[1]).getroot().tag.endswith('svg')";
  return sandbox.execute(kPython, {"-c", script, file.string()});
}

using kelvarn::testing::FifoReader;
using kelvarn::testing::release_fifo;

// "-" writes to the standard output, and then every other line goes to stderr.
TEST(KelvarnOutputs, DashIsTheStandardOutputAndTheSummaryGoesToStderr) {
  const Sandbox sandbox;
  for (const char* option : {"--json", "--svg"}) {
    SCOPED_TRACE(option);
    const Outcome run = sandbox.kelvarn(bridge({option, "-", "--out", "out", "--verbose"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const fs::path copy = sandbox.write_file("copy", run.out);
    const Outcome reader = read_back(sandbox, copy, option + 2);
    EXPECT_EQ(reader.status, 0) << reader.err;
    EXPECT_FALSE(contains(run.out, "spans:")) << run.out.substr(0, 200);
    EXPECT_FALSE(contains(run.out, "======")) << run.out.substr(0, 200);
    EXPECT_TRUE(contains(run.err, "======Plan layout drawing done======")) << run.err;  // --verbose
    EXPECT_TRUE(contains(run.err, "stage: total: ")) << run.err;
    EXPECT_TRUE(contains(run.err, "spans: ")) << run.err;
    EXPECT_TRUE(contains(run.err, "written: ")) << run.err;
    EXPECT_TRUE(contains(run.err, "standard output")) << run.err;
    EXPECT_TRUE(fs::is_regular_file(sandbox.home() / "out" / "plan.dxf"));
  }
  // Two outputs on the one standard output would garble both.
  const Outcome both = sandbox.kelvarn(bridge({"--json", "-", "--svg", "-"}));
  EXPECT_EQ(both.status, 1);
  EXPECT_EQ(both.out, "");
  EXPECT_TRUE(contains(both.err, "the same file")) << both.err;
}

// A standard output that takes nothing fails the command.
TEST(KelvarnOutputs, AFullOrClosedStandardOutputFails) {
  const Sandbox sandbox;
  const std::vector<std::string> station{"station", "--mainline", kExamples + "mainline.jdx", "1000", "1250.5"};
  struct Case {
    const char* redirection;
    std::vector<std::string> arguments;
  };
  const Case cases[] = {
      {"> /dev/full", station},
      {">&-", station},
      {"> /dev/full", {"--help"}},
      {"> /dev/full", bridge({"--json", "-", "--out", "new"})},
      {">&-", bridge({"--json", "-", "--out", "new"})},
      // The files are in place; the summary that says so could not be printed.
      {"> /dev/full", bridge({"--out", "written"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.redirection) + " " + c.arguments[0] + " " + c.arguments.back());
    const Outcome run = kelvarn_with_stdout(sandbox, c.redirection, c.arguments);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_TRUE(contains(run.err, "standard output")) << run.err;
  }
  // A run whose result could not go out left no folder and no file.
  EXPECT_FALSE(fs::exists(sandbox.home() / "new"));
}

// Outputs that cannot all be written: every earlier file stays as it was,
// no new file, folder or temporary is left, and the message says so.
TEST(KelvarnOutputs, AFailedOutputLeavesEveryEarlierFile) {
  struct Case {
    const char* name;
    std::vector<std::string> outputs;
    const char* names;  // the output the message names
  };
  const Case cases[] = {
      // The drawing comes after both tables of --out.
      {"a folder where the drawing goes", {"--json", "r.json", "--out", "out", "--png", "new/p.png"}, "out/plan.dxf"},
      // --json fails before --out is touched: no empty folder.
      {"a folder where the result goes", {"--json", "out/plan.dxf", "--out", "fresh/out"}, "out/plan.dxf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Sandbox sandbox;
    sandbox.write_file("r.json", "{\"earlier\": 1}\n");
    fs::create_directory(sandbox.home() / "out");
    sandbox.write_file("out/girder-lengths.xlsx", "the earlier table");
    fs::create_directories(sandbox.home() / "out" / "plan.dxf" / "held");
    const auto before = names_in(sandbox.home());
    const Outcome run = sandbox.kelvarn(bridge(c.outputs));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    const auto lines = lines_of(run.err);
    ASSERT_EQ(lines.size(), 3u) << run.err;
    EXPECT_EQ(lines[0], "Wrong operation or another error!");
    EXPECT_TRUE(contains(lines[1], c.names)) << lines[1];
    EXPECT_TRUE(contains(lines[1], "a folder of that name is in the way")) << lines[1];
    EXPECT_EQ(lines[2], "nothing was written");
    EXPECT_EQ(slurp(sandbox.home() / "r.json"), "{\"earlier\": 1}\n");
    EXPECT_EQ(slurp(sandbox.home() / "out" / "girder-lengths.xlsx"), "the earlier table");
    // The runner's own capture files aside, the sandbox is as it was.
    auto after = names_in(sandbox.home());
    after.erase("stdout");
    after.erase("stderr");
    auto expected = before;
    expected.erase("stdout");
    expected.erase("stderr");
    EXPECT_EQ(after, expected);
  }
}

// The streams are written after every file is complete and before any
// rename: a FIFO whose reader goes away cancels the renames and the folders
// made for the files go again.
TEST(KelvarnOutputs, AFailedStreamCancelsTheFiles) {
  const Sandbox sandbox;
  const fs::path fifo = sandbox.home() / "picture";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  sandbox.write_file("r.json", "{\"earlier\": 1}\n");
  std::thread reader([&] { ::close(::open(fifo.c_str(), O_RDONLY)); });
  const Outcome run = sandbox.kelvarn(bridge({"--json", "r.json", "--out", "new/out", "--svg", fifo.string()}));
  release_fifo(fifo);
  reader.join();
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(contains(run.err, "Broken pipe")) << run.err;
  EXPECT_TRUE(contains(run.err, "nothing was written")) << run.err;
  EXPECT_FALSE(fs::exists(sandbox.home() / "new"));
  EXPECT_EQ(slurp(sandbox.home() / "r.json"), "{\"earlier\": 1}\n");
  EXPECT_TRUE(fs::is_fifo(fifo));
}

// A link is followed and stays, a FIFO is written where it is, a replaced
// file keeps its permissions, a new one gets those of the umask, and
// missing folders of every output are made.
TEST(KelvarnOutputs, LinksFifosAndPermissions) {
  const Sandbox sandbox;
  const fs::path home = sandbox.home();
  fs::create_directory(home / "kept");
  sandbox.write_file("kept/result.json", "{\"earlier\": 1}\n");
  fs::create_symlink("kept/result.json", home / "result.json");
  fs::create_directory(home / "out");
  sandbox.write_file("out/cantilevers.xlsx", "the earlier table");
  ::chmod((home / "out" / "cantilevers.xlsx").c_str(), 0640);
  const fs::path fifo = home / "picture";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  FifoReader reader(fifo);
  const mode_t saved = ::umask(022);
  const Outcome run = sandbox.kelvarn(
      bridge({"--json", "result.json", "--out", "out", "--svg", fifo.string(), "--png", "pictures/new/plan.png"}));
  ::umask(saved);
  const std::string svg = reader.text();
  ASSERT_EQ(run.status, 0) << run.err;

  EXPECT_TRUE(fs::is_symlink(home / "result.json"));
  const Outcome json = read_back(sandbox, home / "kept" / "result.json", "json");
  EXPECT_EQ(json.status, 0) << json.err;
  EXPECT_TRUE(fs::is_fifo(fifo));
  const Outcome picture = read_back(sandbox, sandbox.write_file("copy.svg", svg), "svg");
  EXPECT_EQ(picture.status, 0) << picture.err;
  EXPECT_EQ(mode_of(home / "out" / "cantilevers.xlsx"), 0640u);
  EXPECT_EQ(mode_of(home / "out" / "plan.dxf"), 0644u);
  EXPECT_EQ(mode_of(home / "pictures" / "new" / "plan.png"), 0644u);
  EXPECT_EQ(slurp(home / "pictures" / "new" / "plan.png").substr(1, 3), "PNG");
  for (const std::string& name : names_in(home)) EXPECT_NE(fs::path(name).filename().string()[0], '.') << name;
}

// Under a locale with a decimal comma the outputs are byte for byte those
// of the "C" locale, and the workbooks hold numbers, as openpyxl reads them.
TEST(KelvarnOutputs, NumbersDoNotFollowTheLocale) {
  const Sandbox sandbox;
  const fs::path locales = sandbox.home() / "locales";
  fs::create_directory(locales);
  const Outcome made =
      sandbox.execute("/bin/sh", {"-c", "localedef -i de_DE -f UTF-8 \"$0\"/de_DE.UTF-8 2>&1", locales.string()});
  if (!fs::exists(locales / "de_DE.UTF-8" / "LC_NUMERIC"))
    GTEST_SKIP() << "no de_DE locale can be built (Debian package locales): " << made.out;
  const std::vector<std::string> outputs{"--json", "result.json", "--out", "."};
  struct Run {
    const char* folder;
    std::vector<std::string> environment;
  };
  const Run runs[] = {{"c", {"LC_ALL=C"}}, {"comma", {"LOCPATH=" + locales.string(), "LC_ALL=de_DE.UTF-8"}}};
  for (const Run& r : runs) {
    fs::create_directory(sandbox.home() / r.folder);
    std::vector<std::string> shell{"-c", "cd \"$1\" && shift 2 && exec env \"$@\"", "sh", r.folder, "--"};
    shell.insert(shell.end(), r.environment.begin(), r.environment.end());
    shell.push_back(KELVARN_BINARY);
    for (const std::string& a : bridge(outputs)) shell.push_back(a);
    const Outcome run = sandbox.execute("/bin/sh", shell);
    ASSERT_EQ(run.status, 0) << r.folder << ": " << run.err;
  }
  // The locale really has a decimal comma.
  const Outcome comma = sandbox.execute(
      "/usr/bin/env", {"LOCPATH=" + locales.string(), "LC_ALL=de_DE.UTF-8", kPython, "-c",
                       "import locale; locale.setlocale(locale.LC_ALL, ''); print(locale.localeconv()['decimal_point'])"});
  ASSERT_EQ(comma.out, ",\n") << comma.err;

  const fs::path script = sandbox.write_file("cells.py", R"(
import sys, openpyxl
for path in sys.argv[1:]:
    for sheet in openpyxl.load_workbook(path).worksheets:
        for row in sheet.iter_rows():
            for cell in row:
                if isinstance(cell.value, str) and any(ch.isdigit() for ch in cell.value) and "," in cell.value:
                    raise SystemExit(path + " " + cell.coordinate + ": a number as text " + repr(cell.value))
                if isinstance(cell.value, float):
                    print(path.split("/")[-1], cell.coordinate, repr(cell.value))
)");
  std::string cells[2];
  for (int k = 0; k < 2; ++k) {
    const fs::path folder = sandbox.home() / runs[k].folder;
    const Outcome read = sandbox.execute(
        kPython, {script.string(), (folder / "girder-lengths.xlsx").string(), (folder / "cantilevers.xlsx").string()});
    ASSERT_EQ(read.status, 0) << runs[k].folder << ": " << read.err;
    cells[k] = read.out;
  }
  EXPECT_GT(lines_of(cells[0]).size(), 20u) << cells[0];
  EXPECT_EQ(cells[1], cells[0]);
  for (const char* file : {"result.json", "plan.dxf"})
    EXPECT_EQ(slurp(sandbox.home() / "comma" / file), slurp(sandbox.home() / "c" / file)) << file;
}

}  // namespace
