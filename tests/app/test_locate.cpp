// kelvarn locate, the field station command and the setting-out outputs, as
// their users run them: through the program, its standard input and files.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "app/route_report.h"
#include "app/route_source.h"
#include "common/text_input.h"
#include "support/program_run.h"

namespace {

using kelvarn::testing::lines_of;
using kelvarn::testing::Outcome;
using kelvarn::testing::Sandbox;

const std::string kExamples = std::string(KELVARN_SOURCE_DIR) + "/examples/";
const std::string kMainline = kExamples + "mainline.jdx";
const std::string kChains = kExamples + "mainline.dl";
const std::string kInterchange = kExamples + "interchange.txt";

std::vector<std::string> fields(const std::string& line, char separator = '\t') {
  std::vector<std::string> out;
  std::stringstream in(line);
  for (std::string f; std::getline(in, f, separator);) out.push_back(f);
  if (!line.empty() && line.back() == separator) out.emplace_back();
  return out;
}

double number(const std::string& text) { return std::stod(text); }

// A switchback ramp: 200 m north, a half circle R 50 to the right, 200 m back.
const char* kSwitchback = "0.000,3000.000,5000.000,0\n9999 9999 200\n50 50 157.07963267948966\n9999 9999 200\n";
// The example main line at survey coordinates (3e6 m north and east).
const char* kSurveyMainline =
    "Bridge route\n1000.000\nJD0\n3003000.000 3005000.000 0 0 0\nJD1\n3003200.000 3005150.000 300 60 60\n"
    "JD2\n3003350.000 3005500.000 250 50 40 600 0\nJD3\n3003300.000 3005800.000 0 0 0\n";

struct RouteCase {
  const char* name;
  const char* engine;
  std::string file;
};

// Station -> X, Y (kelvarn station --offset) -> station, offset (kelvarn
// locate) -> X, Y again (kelvarn station, "STATION OFFSET" lines), to
// 1e-8 m, wherever the foot is unique (checked against the nearest of route
// points every 5 cm).
TEST(Locate, RoundTripsThroughBothCommands) {
  const Sandbox sandbox;
  const std::vector<RouteCase> routes{
      {"mainline", "--mainline", kMainline},
      {"interchange", "--interchange", kInterchange},
      {"switchback", "--interchange", sandbox.write_file("switchback.txt", kSwitchback).string()},
      {"survey", "--mainline", sandbox.write_file("survey.jdx", kSurveyMainline).string()},
      // An imported LandXML alignment at UTM coordinates (4e6 m north).
      {"landxml", "--landxml", std::string(KELVARN_SOURCE_DIR) + "/tests/data/landxml/UT-Alignment-Aplitop-1.xml"},
  };
  const std::string offsets = "-30,-7.25,0,0.001,12.5,30";
  for (const RouteCase& r : routes) {
    using kelvarn::app::Engine;
    const std::string engine = r.engine;
    const Engine kind =
        engine == "--mainline" ? Engine::mainline : engine == "--landxml" ? Engine::landxml : Engine::interchange;
    const kelvarn::app::SourcedRoute sourced = kelvarn::app::read_route_source({kind, r.file, "", ""});
    const kelvarn::alignment::Route* route = &sourced.stationed->route();
    std::string stations;
    for (double s = route->start_station() + 0.37; s < route->end_station(); s += 9.7) stations += std::to_string(s) + '\n';
    const Outcome ahead = sandbox.kelvarn({"station", r.engine, r.file, "--offset", offsets}, stations);
    ASSERT_EQ(ahead.status, 0) << r.name << ahead.err;
    const auto asked = lines_of(ahead.out);
    std::string points;
    for (std::size_t k = 1; k < asked.size(); ++k) {
      const auto f = fields(asked[k]);
      points += "p" + std::to_string(k) + ' ' + f[4] + ',' + f[5] + '\n';
    }
    const Outcome located = sandbox.kelvarn({"locate", r.engine, r.file}, points);
    ASSERT_EQ(located.status, 0) << r.name << located.err;
    const auto answers = lines_of(located.out);
    ASSERT_EQ(answers.size(), asked.size()) << r.name;
    EXPECT_EQ(answers[0], "name\tx\ty\tchainage\tstation\toffset\tbearing\telement");
    std::string back;
    int checked = 0;
    for (std::size_t k = 1; k < asked.size(); ++k) {
      const auto a = fields(asked[k]), l = fields(answers[k]);
      ASSERT_EQ(l.size(), 8u) << answers[k];
      const double s = number(a[2]), d = number(a[3]), x = number(a[4]), y = number(a[5]);
      back += l[3] + ' ' + l[5] + '\n';
      // A unique foot: no other route point is as near.
      double best = std::numeric_limits<double>::infinity(), best_s = 0;
      for (double t = route->start_station(); t <= route->end_station(); t += 0.05) {
        const auto c = route->at(t);
        const double dist = std::hypot(x - c.x, y - c.y);
        if (dist < best) best = dist, best_s = t;
      }
      if (std::abs(best_s - s) > 0.1) continue;
      ++checked;
      EXPECT_NEAR(number(l[3]), s, 1e-8) << r.name << ' ' << answers[k];
      EXPECT_NEAR(number(l[5]), d, 1e-8) << r.name << ' ' << answers[k];
      EXPECT_EQ(l[0], "p" + std::to_string(k));
    }
    EXPECT_GT(checked, 100) << r.name;
    const Outcome again = sandbox.kelvarn({"station", r.engine, r.file}, back);
    ASSERT_EQ(again.status, 0) << again.err;
    const auto xy = lines_of(again.out);
    ASSERT_EQ(xy.size(), asked.size());
    for (std::size_t k = 1; k < xy.size(); ++k) {
      const auto a = fields(asked[k]), b = fields(xy[k]);
      EXPECT_NEAR(number(b[4]), number(a[4]), 1e-8) << r.name << ' ' << xy[k];
      EXPECT_NEAR(number(b[5]), number(a[5]), 1e-8) << r.name << ' ' << xy[k];
    }
  }
}

// The warnings, the lower station of a tie, the element and station texts.
TEST(Locate, WarningsAndTheLowerStation) {
  const Sandbox sandbox;
  const std::string ramp = sandbox.write_file("switchback.txt", kSwitchback).string();
  struct Case {
    const char* x;
    const char* y;
    double chainage;
    const char* station;
    const char* element;
    const char* warning;  // in stderr; "" none
  };
  const double back = 400 + 50 * M_PI;
  const Case cases[] = {
      {"3100", "5050", 100, "K0+100.000", "row 2 tangent", "also K0+457.080"},  // on the bisector
      {"3200", "5050", 200 - std::sqrt(0.1), "", "", "the centre of the arc"},      // the half circle's centre
      {"2990", "4995", -10, "K-0+010.000", "start tangent (extended)", "beyond the route's end"},
      {"2985", "5100", back + 15, "", "end tangent (extended)", "beyond the route's end"},
      {"3150", "5030", 150, "K0+150.000", "row 2 tangent", ""},
      {"3225", "5050", 0, "", "row 3 arc", ""},
  };
  for (const Case& c : cases) {
    const Outcome run = sandbox.kelvarn({"locate", "--interchange", ramp, c.x, c.y});
    ASSERT_EQ(run.status, 0) << c.x << ' ' << c.y << run.err;
    const auto lines = lines_of(run.out);
    ASSERT_EQ(lines.size(), 2u) << run.out;
    const auto f = fields(lines[1]);
    if (c.chainage != 0) {
      EXPECT_NEAR(number(f[3]), c.chainage, 2e-3) << lines[1];
    }
    if (*c.station) {
      EXPECT_EQ(f[4], c.station) << lines[1];
    }
    if (*c.element) {
      EXPECT_EQ(f[7], c.element) << lines[1];
    }
    if (*c.warning) {
      EXPECT_NE(run.err.find(c.warning), std::string::npos) << run.err;
    } else {
      EXPECT_EQ(run.err, "") << lines[1];
    }
  }
  // The main line names its PI; a station text through the chains.
  const Outcome pi = sandbox.kelvarn({"locate", "--mainline", kMainline, "--chains", kChains, "3300", "5500"});
  ASSERT_EQ(pi.status, 0) << pi.err;
  const auto f = fields(lines_of(pi.out)[1]);
  EXPECT_EQ(f[7], "JD2 arc");
  EXPECT_EQ(f[4].substr(0, 3), "BK1");
}

// Standard input in each form; bad lines reported with their numbers, the
// others still located, exit 1; JSON read by Debian's Python.
TEST(Locate, StandardInputFormsAndBadLines) {
  const Sandbox sandbox;
  const std::string input =
      "# survey of 2024-06-15\n"
      "3100 5100\n"
      "\n"
      "P1 3190.5 5160\n"
      "P2,3300,5500\n"
      "P3, 3300 , 5500, 101.25\n"
      "3100 5100 x\n"
      "3100,,5100\n"
      "P4 3150 north\n"
      "  # indented comment\n"
      "1 2 3 4 5\n";
  const Outcome run = sandbox.kelvarn({"locate", "--mainline", kMainline}, input);
  EXPECT_EQ(run.status, 1);
  const auto lines = lines_of(run.out);
  ASSERT_EQ(lines.size(), 5u) << run.out;
  EXPECT_EQ(fields(lines[2])[0], "P1");
  EXPECT_EQ(fields(lines[4])[0], "P3");
  EXPECT_EQ(fields(lines[3])[3], fields(lines[4])[3]);
  for (const char* place : {"line 7:", "line 8:", "line 9:", "line 11:"})
    EXPECT_NE(run.err.find(place), std::string::npos) << place << '\n' << run.err;
  EXPECT_EQ(lines_of(run.err).size(), 4u) << run.err;

  const Outcome json = sandbox.kelvarn({"locate", "--mainline", kMainline, "--json", "-", "3100", "5100", "0", "0"});
  ASSERT_EQ(json.status, 0) << json.err;
  const auto path = sandbox.write_file("located.json", json.out);
  const Outcome checked = sandbox.execute(
      KELVARN_PYTHON, {"-c",
                       "import json,sys; d=json.load(open(sys.argv[1])); p=d['points']; "
                       "assert len(p)==2 and p[0]['station'].startswith('K') and "
                       "d['warnings'][0]['code']=='beyond_route_end', d; print('ok')",
                       path.string()});
  EXPECT_EQ(checked.out, "ok\n") << checked.err;
}

// The example chains: chain 1 jumps back from 1600 to 1580 (an overlap of
// 20 m), chain 2 forward from 1800 to 1805.5 (a gap).
TEST(StationCommand, ChainsLettersAndKNotation) {
  const Sandbox sandbox;
  struct Case {
    const char* station;
    double chainage;
    const char* text;
  };
  const Case cases[] = {
      {"B1590", 1610, "BK1+590.000"},     {"A1590", 1590, "AK1+590.000"},   {"AK1+590.5", 1590.5, "AK1+590.500"},
      {"1500", 1500, "AK1+500.000"},      {"K1+700", 1720, "BK1+700.000"},  {"CK1+810", 1824.5, "CK1+810.000"},
      {"1806", 1820.5, "CK1+806.000"},    {"-10", -10, "AK-0+010.000"},
  };
  for (const Case& c : cases) {
    const Outcome run = sandbox.kelvarn({"station", "--mainline", kMainline, "--chains", kChains, c.station});
    ASSERT_EQ(run.status, 0) << c.station << run.err;
    const auto lines = lines_of(run.out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "name\tstation\tchainage\toffset\tx\ty\tbearing");
    const auto f = fields(lines[1]);
    EXPECT_EQ(f[1], c.text) << c.station;
    EXPECT_EQ(number(f[2]), c.chainage) << c.station;
  }
  // In the overlap without a letter, in the gap: the girder file's messages.
  const Outcome overlap = sandbox.kelvarn({"station", "--mainline", kMainline, "--chains", kChains, "1590"});
  EXPECT_EQ(overlap.status, 1);
  EXPECT_NE(overlap.err.find("cannot tell which broken-chain segment station 1590 lies in"), std::string::npos) << overlap.err;
  const Outcome gap = sandbox.kelvarn({"station", "--mainline", kMainline, "--chains", kChains, "K1+803"});
  EXPECT_EQ(gap.status, 1);
  EXPECT_NE(gap.err.find("Station 1803 cannot lie between 1800 and 1805.5"), std::string::npos) << gap.err;
  EXPECT_EQ(gap.out, "");
}

TEST(StationCommand, OffsetsAndStandardInput) {
  const Sandbox sandbox;
  // --offset repeated and as a list: three points a station, left positive.
  const Outcome run =
      sandbox.kelvarn({"station", "--interchange", kInterchange, "--offset", "-5,0", "--offset", "5", "250"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto lines = lines_of(run.out);
  ASSERT_EQ(lines.size(), 4u);
  const auto left = fields(lines[3]), centre = fields(lines[2]), right = fields(lines[1]);
  EXPECT_NEAR(number(centre[4]), 3192.515, 5e-4);  // the worked example's point
  EXPECT_NEAR(number(centre[5]), 5158.370, 5e-4);
  const double b = number(centre[6]) * M_PI / 180;
  EXPECT_NEAR(number(left[4]) - number(centre[4]), 5 * std::sin(b), 1e-9);
  EXPECT_NEAR(number(left[5]) - number(centre[5]), -5 * std::cos(b), 1e-9);
  EXPECT_NEAR(number(right[4]) - number(centre[4]), -5 * std::sin(b), 1e-9);

  // Each line form, a bad line and a refused station.
  const Outcome in = sandbox.kelvarn({"station", "--mainline", kMainline, "--chains", kChains, "--offset", "2"},
                                     "# stations\nBK1+700\nB1700 -3.5\nP7 1500 4\nP8 1590 0\nP9 zz 1\n1500 1 2 3\n"
                                     "1500,,1\n");
  EXPECT_EQ(in.status, 1);
  const auto got = lines_of(in.out);
  ASSERT_EQ(got.size(), 4u) << in.out;
  EXPECT_EQ(fields(got[1])[3], "2");     // --offset for a station alone
  EXPECT_EQ(fields(got[2])[3], "-3.5");  // the line's own offset
  EXPECT_EQ(fields(got[3])[0], "P7");
  EXPECT_EQ(fields(got[3])[1], "AK1+500.000");
  for (const char* place : {"line 5: The program cannot tell which broken-chain segment station 1590", "line 6: not a station", "line 7:", "line 8:"})
    EXPECT_NE(in.err.find(place), std::string::npos) << place << '\n' << in.err;

  // The short form of plain metres stays as it was.
  const Outcome plain = sandbox.kelvarn({"station", "--mainline", kMainline, "1250"});
  EXPECT_EQ(fields(lines_of(plain.out)[0], ' ').size(), 4u);
}

// The setting-out outputs of the example bridges, checked by openpyxl and
// Python against the run's JSON and the route.
TEST(SettingOut, TablesCsvAndJsonAgree) {
  const Sandbox sandbox;
  for (const char* girders : {"mainline_girders.txt", "mainline_girders_px.txt"}) {
    const std::string out = (sandbox.home() / girders).string() + ".out";
    const Outcome run = sandbox.kelvarn({"run", "--mainline", kMainline, "--chains", kChains, "--girders",
                                         kExamples + girders, "--out", out, "--json", out + "/result.json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Outcome check = sandbox.execute(KELVARN_PYTHON, {std::string(KELVARN_SOURCE_DIR) +
                                                               "/tests/app/check_setting_out.py",
                                                           KELVARN_BINARY, out, out + "/result.json", kMainline});
    EXPECT_EQ(check.out, "ok\n") << girders << '\n' << check.out << check.err;
    // The CSV reads back through locate.
    const std::string csv = kelvarn::testing::slurp(out + "/setting-out.csv");
    const Outcome located = sandbox.kelvarn({"locate", "--mainline", kMainline, "--chains", kChains}, csv);
    EXPECT_EQ(located.status, 0) << located.err;
    EXPECT_EQ(lines_of(located.out).size(), lines_of(csv).size() + 1);
  }
  // With an elevation data file: the road-surface elevation of every point
  // in the JSON, the CSV's Z and the sheet's last column, and setting-out.csv
  // named in the summary.
  const std::string elevations =
      sandbox.write_file("graded.txt", "[纵断面]\nK1+400 100\nK1+700 104\n[横坡]\n0 -2 -2\n[支座]\n左幅 0.45 1.95 0.098\n"
                                       "右幅 0.45 1.95 0.098\n")
          .string();
  const std::string out = (sandbox.home() / "graded").string();
  const Outcome run = sandbox.kelvarn({"run", "--mainline", kMainline, "--chains", kChains, "--girders",
                                       kExamples + "mainline_girders.txt", "--elevations", elevations, "--out", out,
                                       "--json", out + "/result.json"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("setting-out.xlsx, " + out + "/setting-out.csv"), std::string::npos) << run.out;
  const Outcome check = sandbox.execute(KELVARN_PYTHON, {std::string(KELVARN_SOURCE_DIR) + "/tests/app/check_setting_out.py",
                                                         KELVARN_BINARY, out, out + "/result.json", kMainline, "graded"});
  EXPECT_EQ(check.out, "ok\n") << check.out << check.err;
}

}  // namespace
