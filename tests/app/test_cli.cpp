// The kelvarn program as its users run it: the real binary on the bundled
// examples, headless, with stdout, stderr and the exit status captured.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "alignment/interchange.h"
#include "alignment/mainline.h"
#include "common/failure.h"
#include "common/text_input.h"
#include "support/program_run.h"

namespace {

namespace fs = std::filesystem;
using kelvarn::alignment::rad_to_deg;

const std::string kMainline = std::string(KELVARN_SOURCE_DIR) + "/examples/mainline.jdx";
const std::string kInterchange = std::string(KELVARN_SOURCE_DIR) + "/examples/interchange.txt";

using kelvarn::testing::lines_of;
using kelvarn::testing::Outcome;

// Empty fields between separators are kept, since the tables are read by column position: "a\t\tb"
// gives three fields. An empty line gives none.
std::vector<std::string> split(const std::string& line, char separator) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, separator)) fields.push_back(field);
  // std::getline yields no field after a final separator, so "end\t" would come back as one field.
  // Adding the empty one keeps the field count right when a row's last cell is blank.
  if (!line.empty() && line.back() == separator) fields.emplace_back();
  return fields;
}

// The whole text must be numeric: "12x" leaves end on the x and fails the test. A plain EXPECT is
// used because gtest's ASSERT macros cannot return from a function that has a value to give, so
// the caller goes on with whatever strtod read.
double number(const std::string& text) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  EXPECT_EQ(*end, '\0') << "not a number: " << text;
  return value;
}

// One sandbox serves the whole suite, so a file written by one test is still there for the next;
// tests that write files need names of their own.
class KelvarnProgram : public ::testing::Test {
 protected:
  // A fresh HOME with a private runtime folder, as a desktop session has.
  static void SetUpTestSuite() { sandbox_ = new kelvarn::testing::Sandbox; }
  // The fixture owns the sandbox. Clearing the pointer lets the suite be set up afresh when gtest
  // repeats the run in one process.
  static void TearDownTestSuite() {
    delete sandbox_;
    sandbox_ = nullptr;
  }

  // Runs kelvarn without a display, stdout and stderr into files.
  static Outcome kelvarn(const std::vector<std::string>& arguments) { return sandbox_->kelvarn(arguments); }

  static fs::path write_file(const std::string& name, const std::string& text) {
    return sandbox_->write_file(name, text);
  }

  // The reference points into the shared sandbox and ends with it at suite teardown.
  static const fs::path& home() { return sandbox_->home(); }

  // Null outside the span from suite setup to teardown, so the helpers above may be called only
  // from within a test.
  static inline kelvarn::testing::Sandbox* sandbox_ = nullptr;
};

// The worked examples' own numbers, to the digits given.
TEST_F(KelvarnProgram, StationQueriesGiveTheWorkedNumbers) {
  // The bearing carries its own tolerance because the worked values are given to different depths:
  // half a unit of the last digit is 5e-5 for 52.2092 but 5e-3 for 36.87.
  struct Query {
    const char* engine;
    const std::string& file;
    const char* station;
    double x, y, bearing_deg, bearing_tolerance;
  };
  const Query worked[] = {
      {"--mainline", kMainline, "1250", 3192.515, 5158.370, 52.2092, 5e-5},
      {"--interchange", kInterchange, "600", 3344.959, 5472.311, 55.4940, 5e-5},
      {"--interchange", kInterchange, "250", 3192.515, 5158.370, 52.2092, 5e-5},
      {"--interchange", kInterchange, "-10", 2992.000, 4994.000, 36.87, 5e-3},  // before the start
      {"--interchange", kInterchange, "700", 3405.341, 5552.008, 52.2388, 5e-5},  // beyond the end
  };
  for (const Query& q : worked) {
    // A negative station such as "-10" has to be taken as a value here, not as an option.
    const Outcome run = kelvarn({"station", q.engine, q.file, q.station});
    ASSERT_EQ(run.status, 0) << q.engine << ' ' << q.station << ": " << run.err;
    const auto lines = lines_of(run.out);
    // The counts are fatal checks because the lines after them index into the vectors.
    ASSERT_EQ(lines.size(), 1u) << run.out;
    const auto fields = split(lines[0], ' ');
    ASSERT_EQ(fields.size(), 4u) << lines[0];
    // Compared as text: these stations come back just as they were typed.
    EXPECT_EQ(fields[0], q.station);
    EXPECT_NEAR(number(fields[1]), q.x, 5e-4) << q.engine << ' ' << q.station;
    EXPECT_NEAR(number(fields[2]), q.y, 5e-4) << q.engine << ' ' << q.station;
    EXPECT_NEAR(number(fields[3]), q.bearing_deg, q.bearing_tolerance) << q.engine << ' ' << q.station;
  }
}

// The printed numbers read back to exactly the engines' own doubles.
TEST_F(KelvarnProgram, PrintedNumbersRoundTrip) {
  using namespace kelvarn::alignment;
  // The expected values come from the engines called in-process on the same files, so the
  // comparisons below can be exact; output cut to fewer digits than a double needs would fail
  // them.
  const MainlineRoute mainline = build_mainline_route(zx_read_alignment(kelvarn::read_text_file(kMainline)));
  const InterchangeRoute interchange =
      build_element_route(ht_read_alignment(kelvarn::read_text_file(kInterchange)));

  // Covers a negative station, exponent notation, and 5000, past the ends of both routes (1926.810
  // and 656.405). On the interchange, every station here but -3.5 lies past the end.
  const std::vector<std::string> stations{"-3.5", "1139.684", "1250.5", "1632.967", "1e3", "5000"};
  std::vector<std::string> mainline_args{"station", "--mainline", kMainline};
  std::vector<std::string> interchange_args{"station", "--interchange", kInterchange};
  mainline_args.insert(mainline_args.end(), stations.begin(), stations.end());
  interchange_args.insert(interchange_args.end(), stations.begin(), stations.end());

  const Outcome by_mainline = kelvarn(mainline_args), by_interchange = kelvarn(interchange_args);
  ASSERT_EQ(by_mainline.status, 0) << by_mainline.err;
  ASSERT_EQ(by_interchange.status, 0) << by_interchange.err;
  const auto mainline_lines = lines_of(by_mainline.out);
  const auto interchange_lines = lines_of(by_interchange.out);
  ASSERT_EQ(mainline_lines.size(), stations.size());
  ASSERT_EQ(interchange_lines.size(), stations.size());
  // Each program prints one line per station in the order given, so index k pairs a line with its
  // station.
  for (std::size_t k = 0; k < stations.size(); ++k) {
    const double station = number(stations[k]);
    const RoutePoint m = zx_station_to_xy(mainline, station);
    const RoutePoint h = ht_station_to_xy(interchange, station);
    const auto mf = split(mainline_lines[k], ' '), hf = split(interchange_lines[k], ' ');
    ASSERT_EQ(mf.size(), 4u);
    ASSERT_EQ(hf.size(), 4u);
    // Compared as a number, unlike the worked queries, so "1e3" may be printed in another form.
    EXPECT_EQ(number(mf[0]), station);
    EXPECT_EQ(number(mf[1]), m.x) << stations[k];
    EXPECT_EQ(number(mf[2]), m.y) << stations[k];
    // The conversion to degrees uses the library's own function; a formula that rounds differently
    // could miss equality by the last bit.
    EXPECT_EQ(number(mf[3]), rad_to_deg(m.bearing)) << stations[k];
    EXPECT_EQ(number(hf[1]), h.x) << stations[k];
    EXPECT_EQ(number(hf[2]), h.y) << stations[k];
    // Printed in [0, 360) whichever the engine: the reduced bearing.
    EXPECT_EQ(number(hf[3]), rad_to_deg(interchange.bearing_reduced(station))) << stations[k];
    EXPECT_EQ(interchange.bearing_reduced(station), h.bearing) << stations[k];  // already in range here
  }
}

TEST_F(KelvarnProgram, MainlineTable) {
  const Outcome run = kelvarn({"station", "--mainline", kMainline, "--table"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto lines = lines_of(run.out);
  ASSERT_EQ(lines.size(), 5u) << run.out;  // header and four PIs
  const auto header = split(lines[0], '\t');
  ASSERT_EQ(header.size(), 24u);
  EXPECT_EQ(header.front(), "pi_name_line");
  EXPECT_EQ(header[3], "pi_deflection");
  EXPECT_EQ(header.back(), "curve_end_y");
  // Every row must have as many cells as the header, blank ones included, or the fixed column
  // indexes below would read the wrong values.
  for (std::size_t k = 1; k < lines.size(); ++k) {
    EXPECT_EQ(split(lines[k], '\t').size(), header.size()) << lines[k];
  }
  // Row 0 is the header and row 1 the first PI, so JD1 starts at row 2.
  const auto jd1 = split(lines[2], '\t'), jd2 = split(lines[3], '\t'), jd3 = split(lines[4], '\t');
  EXPECT_EQ(jd1[0], "JD1");
  EXPECT_NEAR(number(jd1[3]), 29.9315, 5e-5);   // deflection, degrees
  EXPECT_NEAR(number(jd1[4]), 110.316, 5e-4);   // tangent_in
  EXPECT_NEAR(number(jd1[6]), 216.721, 5e-4);   // curve_length
  // Agrees with tangent_in: 1139.684 + 110.316 = 1250.000, the PI's station along the incoming
  // tangent.
  EXPECT_NEAR(number(jd1[9]), 1139.684, 5e-4);  // curve_start_station
  EXPECT_NEAR(number(jd2[5]), 93.842, 5e-4);    // tangent_out
  EXPECT_NEAR(number(jd2[15]), 1632.967, 5e-4); // curve_mid_station
  EXPECT_NEAR(number(jd3[8]), 1926.810, 5e-4);  // pi_station: the route's end
}

TEST_F(KelvarnProgram, InterchangeTable) {
  const Outcome run = kelvarn({"station", "--interchange", kInterchange, "--table"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto lines = lines_of(run.out);
  ASSERT_EQ(lines.size(), 11u) << run.out;  // header, nine elements, the end
  EXPECT_EQ(lines[0], "kind\tel_r_start\tel_r_end\tel_length\tel_station\tel_x\tel_y\tel_bearing");
  // The S-spiral 600 -> -400 of the file, split at its inflection point.
  const auto first_part = split(lines[6], '\t'), second_part = split(lines[7], '\t');
  // Joined and compared as text, so the radii must be printed without decimals.
  EXPECT_EQ(first_part[0] + ' ' + first_part[1] + ' ' + first_part[2], "spiral_to_tangent 600 9999");
  // Curvature changes linearly along the spiral, so the inflection divides it as 1/600 to 1/400,
  // or 2 to 3. A first part of 40 m therefore belongs to a 100 m spiral, with 60 m left for the
  // second.
  EXPECT_NEAR(number(first_part[3]), 40, 1e-12);
  EXPECT_EQ(second_part[0] + ' ' + second_part[1] + ' ' + second_part[2],
            "spiral_from_tangent 9999 -400");
  const auto end = split(lines[10], '\t');
  ASSERT_EQ(end.size(), 8u) << lines[10];
  EXPECT_EQ(end[0], "end");
  // The end row has no radii or length, yet keeps its three empty cells so that station, x, y and
  // bearing stay in their columns.
  EXPECT_EQ(end[1] + end[2] + end[3], "");
  EXPECT_NEAR(number(end[4]), 656.405, 5e-4);
  EXPECT_NEAR(number(end[5]), 3378.645, 5e-4);
  EXPECT_NEAR(number(end[6]), 5517.543, 5e-4);
  EXPECT_NEAR(number(end[7]), 52.2388, 5e-5);
}

// A file that cannot be read or built: the data-format text, then the detail.
TEST_F(KelvarnProgram, UnreadableInputIsReportedInTwoLines) {
  const fs::path bad_mainline =
      write_file("bad.jdx", "Route\n1000\nJD0\n3000 5000 0 0 0\nJD1\n3200 51x0 300 60 60\n");
  const fs::path bad_interchange =
      write_file("bad.txt", "0,3000,5000,36.5212\n9999 9999 100\n9999 3oo 60\n");
  const std::string missing = (home() / "no-such-route.jdx").string();
  struct Case {
    std::vector<std::string> arguments;
    std::string detail_holds;
  };
  const Case cases[] = {
      {{"station", "--mainline", missing, "1000"}, missing},
      {{"station", "--mainline", bad_mainline.string(), "1000"}, "line 6"},
      {{"station", "--interchange", bad_interchange.string(), "--table"}, "line 3"},
  };
  for (const Case& c : cases) {
    const Outcome run = kelvarn(c.arguments);
    // Bad file content exits with 1, while a mistake in the typed arguments exits with 2, as the
    // next test expects.
    EXPECT_EQ(run.status, 1) << c.arguments[2];
    EXPECT_EQ(run.out, "") << c.arguments[2];
    const auto lines = lines_of(run.err);
    ASSERT_EQ(lines.size(), 2u) << run.err;
    EXPECT_EQ(lines[0], "The data file's format is wrong!");
    EXPECT_NE(lines[1].find(c.detail_holds), std::string::npos) << lines[1];
  }
}

TEST_F(KelvarnProgram, UsageErrorsExitWithTwo) {
  // In order: a malformed station, a point without its y, --chains given with the interchange
  // engine, two engines at once, an unknown option, an unknown command, and a run without its
  // inputs. The status of 2 also shows that the third is refused for its options, not for the
  // content of the file passed as chains.
  const std::vector<std::vector<std::string>> cases{
      {"station", "--mainline", kMainline, "12x"},
      {"locate", "--mainline", kMainline, "3000"},
      {"locate", "--interchange", kInterchange, "--chains", kMainline, "3000", "5000"},
      {"station", "--mainline", kMainline, "--interchange", kInterchange, "1000"},
      {"station", "--mainline", kMainline, "--bogus", "1000"},
      {"stations"},
      {"run"},
  };
  for (const auto& arguments : cases) {
    const Outcome run = kelvarn(arguments);
    EXPECT_EQ(run.status, 2) << arguments.back();
    EXPECT_EQ(run.out, "") << arguments.back();
    EXPECT_NE(run.err, "") << arguments.back();
  }
  EXPECT_NE(kelvarn({"station", "--mainline", kMainline, "12x"}).err.find("Usage:"),
            std::string::npos);
}

TEST_F(KelvarnProgram, HeadlessStartAndHelp) {
  // Without arguments the program tries to open its window, which cannot work in this headless
  // sandbox.
  const Outcome window = kelvarn({});
  EXPECT_EQ(window.status, 1);  // an exit, not a crash
  EXPECT_NE(window.err.find("no display"), std::string::npos) << window.err;

  // The first list spells out its type so that the element type of the loop's list can be deduced.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--help"}, {"station", "--help"}}) {
    const Outcome help = kelvarn(arguments);
    EXPECT_EQ(help.status, 0) << arguments.front();
    EXPECT_NE(help.out.find("kelvarn station --mainline examples/mainline.jdx 1000 1250.5"),
              std::string::npos)
        << help.out;
  }
}

// The demo finds the examples from the program's own folder and runs both
// bridges, the results into the folder given.
TEST_F(KelvarnProgram, DemoBuildsBothExamples) {
  // The test does not create this folder; the demo has to.
  const fs::path folder = home() / "demo";
  const Outcome run = kelvarn({"demo", folder.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Main line"), std::string::npos);
  EXPECT_NE(run.out.find("Interchange"), std::string::npos);
  // Only the presence of the four files in each bridge's subfolder is checked, not their content.
  for (const char* bridge : {"mainline", "interchange"})
    for (const char* file : {"result.json", "girder-lengths.xlsx", "cantilevers.xlsx", "plan.dxf"})
      EXPECT_TRUE(fs::exists(folder / bridge / file)) << bridge << "/" << file << "\n" << run.out;
}

}  // namespace
