// `kelvarn run --elevations` and `kelvarn station --offset/--elevations` as
// their users meet them; what they write is read back by independent
// readers (Python's json, openpyxl, ezdxf) in bearings_check.py.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/workbook_members.h"

namespace {

namespace fs = std::filesystem;
using kelvarn::testing::lines_of;
using kelvarn::testing::Outcome;
using kelvarn::testing::Sandbox;
using kelvarn::testing::slurp;

const std::string kExamples = std::string(KELVARN_SOURCE_DIR) + "/examples/";
const std::string kCheck = std::string(KELVARN_SOURCE_DIR) + "/tests/app/bearings_check.py";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

Outcome kelvarn(const Sandbox& sandbox, const std::vector<std::string>& arguments) {
  return sandbox.execute(KELVARN_BINARY, arguments);
}

void check(const Sandbox& sandbox, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), kCheck);
  const Outcome checked = sandbox.execute(KELVARN_PYTHON, arguments);
  EXPECT_EQ(checked.status, 0) << arguments[1] << ": " << checked.err;
}

// The bundled main-line bridge (skew 75, two decks, on a curve and across a
// broken chain) with an elevation file in K notation.
constexpr const char* kElevations =
    "# 标高资料\n[纵断面]\nK1+400   100.000\nAK1+600  104.000  3000\nK1+800   101.000\n"
    "[横坡]\n0  -2  -2\nA1600 2 -2 0.75 -0.75\n[支座]\n左幅  0.45  1.95  0.098\n右幅  0.45  1.95  0.098\n";

std::vector<std::string> example_run(std::vector<std::string> more) {
  std::vector<std::string> arguments{"run",       "--mainline", kExamples + "mainline.jdx",
                                     "--chains",  kExamples + "mainline.dl",
                                     "--girders", kExamples + "mainline_girders.txt"};
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

// The two tables the run always writes stay byte for byte what they were;
// the JSON gains its bearings member and nothing else; the drawing gains the
// crosses on layer 支座 and nothing else; bearings.xlsx holds one row per
// bearing of the JSON.
TEST(BearingsRun, AddsTheBearingsAndLeavesTheOtherOutputsAsTheyWere) {
  const Sandbox sandbox;
  const fs::path elevations = sandbox.write_file("elevations.txt", kElevations);
  const fs::path with = sandbox.home() / "with", without = sandbox.home() / "without";
  const Outcome plain = kelvarn(sandbox, example_run({"--out", without.string(), "--json", (without / "r.json").string()}));
  ASSERT_EQ(plain.status, 0) << plain.err;
  const Outcome run = kelvarn(sandbox, example_run({"--elevations", elevations.string(), "--out", with.string(),
                                                    "--json", (with / "r.json").string()}));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(contains(run.out, "bearings.xlsx")) << run.out;
  EXPECT_EQ(run.err, "") << "a crossfall was given: no warning";
  EXPECT_FALSE(fs::exists(without / "bearings.xlsx"));
  // The same tables, their time of writing aside.
  for (const char* table : {"girder-lengths.xlsx", "cantilevers.xlsx"})
    EXPECT_EQ(kelvarn::testing::workbook_members(sandbox, with / table),
              kelvarn::testing::workbook_members(sandbox, without / table))
        << table;
  check(sandbox, {"same-json", (with / "r.json").string(), (without / "r.json").string()});
  check(sandbox, {"drawing", (with / "plan.dxf").string(), (without / "plan.dxf").string(), (with / "r.json").string()});
  check(sandbox, {"table", (with / "bearings.xlsx").string(), (with / "r.json").string(), "profile"});
}

// Without [纵断面] the table is a plan setting-out table; without [横坡]
// the run warns of a level cross-section.
TEST(BearingsRun, WithoutAProfileAPlanTableAndALevelCrossSectionWarned) {
  const Sandbox sandbox;
  const fs::path elevations = sandbox.write_file("seats.txt", "[bearings]\nleft 0.45 1.95 0.098\nR 0.5 1.9 0.1\n");
  const fs::path out = sandbox.home() / "out";
  const Outcome run = kelvarn(sandbox, example_run({"--elevations", elevations.string(), "--out", out.string(),
                                                    "--json", (out / "r.json").string()}));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(contains(run.err, "level")) << run.err;
  check(sandbox, {"table", (out / "bearings.xlsx").string(), (out / "r.json").string(), "plan"});
}

// A straight route due north with a constant grade: every value by hand
// (bearings_check.py derives them).
TEST(BearingsRun, StraightBridgeOnAConstantGradeByHand) {
  const Sandbox sandbox;
  const fs::path route = sandbox.write_file("north.jdx", "North\n0\nJD0\n0 0 0 0 0\nJD1\n1000 0 0 0 0\n");
  const fs::path girders = sandbox.write_file("girders.txt", "90\n-2\n2\n3 2.5 -2.5 -3\n4 3.5 -3.5 -4\nP1 K0+100 130 0\n");
  const fs::path elevations =
      sandbox.write_file("e.txt", "[纵断面]\nK0+000 100\nK0+500 110\n[横坡]\n0 -2 -2\n[支座]\n左幅 0.45 1.95 0.098\n右幅 0.45 1.95 0.098\n");
  const fs::path json = sandbox.home() / "r.json";
  const Outcome run = kelvarn(sandbox, {"run", "--mainline", route.string(), "--girders", girders.string(),
                                        "--elevations", elevations.string(), "--json", json.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  check(sandbox, {"straight", json.string()});
}

// Every refusal of the elevation file ends the run with its message and
// detail, and nothing is written.
TEST(BearingsRun, RefusedElevationFiles) {
  struct Case {
    const char* text;
    const char* detail;
  };
  const Case cases[] = {
      {"[纵断面]\nK1+400 100\nK1+800 101\n", "no bearings section"},
      {"[支座]\n左幅 0.45 1.95 0.098\n", "right deck carries span 1"},
      {"[支座]\n左幅 0.45 1.95 0.098\n右幅 0.45 1.95 O.098\n", "line 3"},
      {"[纵断面]\nK1+400 100\nK1+500 101\n[支座]\nL 0.45 1.95 0.098\nR 0.45 1.95 0.098\n",
       "span 1, left deck, girder 1"},
      {"[支座]\nL 0.45 1.95 0.098\nR 0.45 1.95 0.098\n[支座]\n", "line 4"},
  };
  for (const Case& c : cases) {
    const Sandbox sandbox;
    const fs::path elevations = sandbox.write_file("e.txt", c.text);
    const fs::path json = sandbox.home() / "r.json";
    const Outcome run = kelvarn(sandbox, example_run({"--elevations", elevations.string(), "--json", json.string()}));
    EXPECT_EQ(run.status, 1) << c.text;
    EXPECT_TRUE(contains(run.err, "The data file's format is wrong!")) << run.err;
    EXPECT_TRUE(contains(run.err, c.detail)) << c.text << "\n" << run.err;
    EXPECT_FALSE(fs::exists(json)) << c.text;
  }
}

// On a curved, skewed, two-deck bridge at survey coordinates (3e6 m), the
// station and offset of every bearing give its X, Y back through
// `kelvarn station --offset` to 1e-8 m.
TEST(BearingsRun, StationAndOffsetMapBackThroughTheStationCommand) {
  const Sandbox sandbox;
  const fs::path route = sandbox.write_file(
      "survey.jdx",
      "Survey route\n1000.000\nJD0\n3003000.000 505000.000 0 0 0\nJD1\n3003200.000 505150.000 300 60 60\n"
      "JD2\n3003350.000 505500.000 250 50 40 600 0\nJD3\n3003300.000 505800.000 0 0 0\n");
  const fs::path girders = sandbox.write_file(
      "girders.txt", "70\n1.25 4x2.5\n-1.25 4*-2.5\n12 0.5 -0.5 -12\n12.5 0.25 -0.25 -12.5\n"
                     "1 1150 1180 0.08\n2 1180 K1+210 0.08\n");
  const fs::path elevations = sandbox.write_file("seats.txt", "[支座]\n左幅 0.45 1.95 0.098\n右幅 0.6 1.8 0.12\n");
  const fs::path json = sandbox.home() / "r.json";
  const Outcome run = kelvarn(sandbox, {"run", "--mainline", route.string(), "--girders", girders.string(),
                                        "--elevations", elevations.string(), "--json", json.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  check(sandbox, {"round-trip", KELVARN_BINARY, route.string(), json.string()});
}

// The textbook crest curve: PVI K5+030 at 427.68, +5 % and -4 %, R 2000:
// L 180, T 90, E 2.025, curve from K4+940 (423.18) to K5+120; elevations on
// the curve and, at an offset, the crossfall and the surface there.
TEST(BearingsStation, CrestCurveElementTableAndElevations) {
  const Sandbox sandbox;
  const fs::path route = sandbox.write_file("north.jdx", "North\n4000\nJD0\n0 0 0 0 0\nJD1\n3000 0 0 0 0\n");
  const fs::path elevations = sandbox.write_file(
      "e.txt", "[纵断面]\nK4+800 416.180\nK5+030 427.680 2000\nK5+300 416.880\n[横坡]\n0 -2 -2 0.75 -0.75\n");
  const Outcome table = kelvarn(sandbox, {"station", "--mainline", route.string(), "--elevations",
                                          elevations.string(), "--table"});
  ASSERT_EQ(table.status, 0) << table.err;
  const std::vector<std::string> rows = lines_of(table.out);
  ASSERT_EQ(rows.size(), 4u) << table.out;
  // PVI, station, elevation, grades in and out (%), R, crest, L, T, E,
  // curve start and its elevation, curve end and its elevation.
  const std::vector<double> crest{2, 5030, 427.68, 5, -4, 2000, 0, 180, 90, 2.025, 4940, 423.18, 5120, 424.08};
  std::istringstream fields(rows[2]);
  for (std::size_t k = 0; k < crest.size(); ++k) {
    std::string field;
    ASSERT_TRUE(std::getline(fields, field, '\t')) << rows[2];
    if (k == 6)
      EXPECT_EQ(field, "crest");
    else
      EXPECT_NEAR(std::stod(field), crest[k], 1e-9) << "field " << k + 1 << " of " << rows[2];
  }
  const Outcome at = kelvarn(sandbox, {"station", "--mainline", route.string(), "--elevations",
                                       elevations.string(), "--offset", "5.75", "5000", "5010", "5080", "5100"});
  ASSERT_EQ(at.status, 0) << at.err;
  // station x y bearing H crossfall surface; the surface 0.10 below H at
  // 5 m beyond the left pivot at 0.75.
  const std::vector<std::string> expected{"5000 1000 -5.75 0 425.28 -2 425.18",
                                          "5010 1010 -5.75 0 425.455 -2 425.355",
                                          "5080 1080 -5.75 0 425.28 -2 425.18",
                                          "5100 1100 -5.75 0 424.78 -2 424.68"};
  const std::vector<std::string> got = lines_of(at.out);
  ASSERT_EQ(got.size(), expected.size()) << at.out;
  for (std::size_t k = 0; k < expected.size(); ++k) {
    // The formula's values to 1e-9: compare the fields as numbers.
    std::istringstream g(got[k]), e(expected[k]);
    for (double a = 0, b = 0; e >> b;) {
      ASSERT_TRUE(g >> a) << got[k];
      EXPECT_NEAR(a, b, 1e-9) << got[k] << " for " << expected[k];
    }
  }
  // A station outside the profile has no elevation.
  const Outcome outside = kelvarn(sandbox, {"station", "--mainline", route.string(), "--elevations",
                                            elevations.string(), "5400"});
  EXPECT_EQ(outside.status, 1) << outside.out;
}

}  // namespace
