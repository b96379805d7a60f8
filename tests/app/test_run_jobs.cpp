// kelvarn run --jobs: every output file of the 200-span viaduct of bench/
// (both decks, spiral curves at survey coordinates, skew 60) is the same
// byte for byte on one thread, on several and on the default count, the
// workbooks member by member as Python's zipfile reads them (their
// docProps/core.xml holds the time of writing); a count that is not a whole
// number of at least 1 is a usage error.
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

constexpr const char* kPython = KELVARN_PYTHON;
const std::string kSource = KELVARN_SOURCE_DIR;


TEST(KelvarnRunJobs, EveryOutputIsTheSameWhateverTheThreadCount) {
  const Sandbox sandbox;
  const fs::path input = sandbox.home() / "viaduct";
  const Outcome made = sandbox.execute(kPython, {kSource + "/bench/make_viaduct.py", input.string()});
  ASSERT_EQ(made.status, 0) << made.err;
  // Text of each output of one run. The two workbooks are held as the listing of their members,
  // since the raw bytes differ by the time of writing.
  struct Written {
    std::string json, dxf, svg, lengths, cantilevers;
  };
  std::vector<Written> runs;
  // The single-threaded run comes first, so runs[0] is the reference for the others; the empty
  // list leaves the option out and takes the default count.
  for (const std::vector<std::string>& jobs : {std::vector<std::string>{"--jobs", "1"},
                                               std::vector<std::string>{"--jobs", "5"},
                                               std::vector<std::string>{}}) {
    // The number of runs finished so far names the folder: out0, out1, out2. No run can then read
    // back a file left by an earlier one.
    const fs::path out = sandbox.home() / ("out" + std::to_string(runs.size()));
    std::vector<std::string> arguments{"run", "--mainline", (input / "viaduct.jdx").string(), "--girders",
                                       (input / "viaduct_girders.txt").string(), "--step", "0.5", "--out",
                                       out.string(), "--json", (out / "r.json").string(), "--svg",
                                       (out / "plan.svg").string()};
    arguments.insert(arguments.end(), jobs.begin(), jobs.end());
    const Outcome run = sandbox.kelvarn(arguments);
    // Fatal, so the comparison below is reached only with all three runs stored.
    ASSERT_EQ(run.status, 0) << run.err;
    Written w{slurp(out / "r.json"), slurp(out / "plan.dxf"), slurp(out / "plan.svg"), {}, {}};
    // Pointers into w, because the loop variable is a copy of the pair.
    for (auto [file, members] : {std::pair{"girder-lengths.xlsx", &w.lengths}, {"cantilevers.xlsx", &w.cantilevers}}) {
      *members = kelvarn::testing::workbook_members(sandbox, out / file);
    }
    // Equality alone would also hold for outputs that are all empty or cut short; this and the
    // next check rule that out for the JSON and the lengths table.
    ASSERT_GT(w.json.size(), 100000u);
    ASSERT_NE(w.lengths.find("xl/worksheets/sheet1.xml"), std::string::npos) << w.lengths;
    runs.push_back(w);
  }
  for (std::size_t k = 1; k < runs.size(); ++k) {
    // A plain comparison inside EXPECT_TRUE keeps a failure from printing texts of more than
    // 100000 characters.
    EXPECT_TRUE(runs[k].json == runs[0].json) << "run " << k << ": the JSON result";
    EXPECT_TRUE(runs[k].dxf == runs[0].dxf) << "run " << k << ": the drawing";
    EXPECT_TRUE(runs[k].svg == runs[0].svg) << "run " << k << ": the picture";
    EXPECT_EQ(runs[k].lengths, runs[0].lengths) << "run " << k;
    EXPECT_EQ(runs[k].cantilevers, runs[0].cantilevers) << "run " << k;
  }
}

TEST(KelvarnRunJobs, AThreadCountIsAWholeNumberOfAtLeastOne) {
  const Sandbox sandbox;
  const std::string examples = kSource + "/examples/";
  // Complete apart from the count: the accepted counts below show that these arguments succeed, so
  // the refusals come from the count alone.
  const std::vector<std::string> base{"run", "--mainline", examples + "mainline.jdx", "--chains",
                                      examples + "mainline.dl", "--girders", examples + "mainline_girders.txt"};
  // " 2" and "+3" would pass strtol, which skips leading space and takes a sign; here they are
  // refused.
  for (const char* count : {"0", "-1", "2x", "1.5", "", " 2", "+3", "二"}) {
    std::vector<std::string> arguments = base;
    arguments.insert(arguments.end(), {"--jobs", count});
    const Outcome run = sandbox.kelvarn(arguments);
    EXPECT_EQ(run.status, 2) << "'" << count << "': " << run.err;
    EXPECT_NE(run.err.find("--jobs needs a whole number"), std::string::npos) << run.err;
  }
  // The last count is above 2^64 - 1 (about 1.8e19) and is still accepted, not reported as
  // malformed.
  for (const char* count : {"1", "3", "64", "99999999999999999999"}) {
    std::vector<std::string> arguments = base;
    arguments.insert(arguments.end(), {"--jobs", count});
    const Outcome run = sandbox.kelvarn(arguments);
    EXPECT_EQ(run.status, 0) << count << ": " << run.err;
  }
}

}  // namespace
