// LandXML on the command line: a bridge on an imported alignment against the
// same bridge on its element file, lettered stations of a file with a
// station equation against continuous chainage, a road in US survey feet end
// to end, the choice among several alignments, the options' refusals, and
// the routes written by station --landxml-out read back and checked by
// xmllint.  The JSON results are compared by Debian's Python.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace {

using kelvarn::testing::Outcome;
using kelvarn::testing::Sandbox;
using kelvarn::testing::slurp;

const std::string kSource = KELVARN_SOURCE_DIR;
const std::string kExamples = kSource + "/examples/";
const std::string kData = kSource + "/tests/data/landxml/";

// Compares two JSON results member by member: every number within the
// tolerance, every text and array length equal; prints what differs.  The
// members of the route's source (its form, name and LandXML check) and the
// members named on the command line are left out (at any depth).
constexpr const char* kCompare = R"(
import json, sys
a = json.load(open(sys.argv[1], encoding="utf-8"))
b = json.load(open(sys.argv[2], encoding="utf-8"))
tol = float(sys.argv[3])
skip = set(sys.argv[4:]) | {"alignment_form", "alignment_name", "station_equations", "inputs", "settings"}
bad = []
def walk(path, x, y):
    if isinstance(x, dict) and isinstance(y, dict):
        for k in sorted(set(x) | set(y)):
            if k in skip:
                continue
            if k not in x or k not in y:
                bad.append(path + "." + k + " missing")
            else:
                walk(path + "." + k, x[k], y[k])
    elif isinstance(x, list) and isinstance(y, list):
        if len(x) != len(y):
            bad.append(path + " length")
            return
        for i, (u, v) in enumerate(zip(x, y)):
            walk(path + "." + str(i), u, v)
    elif isinstance(x, bool) or isinstance(y, bool) or isinstance(x, str) or isinstance(y, str):
        if x != y:
            bad.append(path + ": " + repr(x) + " vs " + repr(y))
    elif abs(x - y) > tol:
        bad.append(path + ": " + repr(x) + " vs " + repr(y))
for k in sorted(set(a) | set(b)):
    if k in skip or k.startswith("landxml_"):
        continue
    if k not in a or k not in b:
        bad.append(k + " missing")
        continue
    walk(k, a[k], b[k])
print("\n".join(bad[:20]))
sys.exit(1 if bad else 0)
)";

// One member of a JSON result as Python prints it.
constexpr const char* kMember = R"(
import json, sys
print(json.load(open(sys.argv[1], encoding="utf-8"))[sys.argv[2]])
)";

class LandxmlRun : public ::testing::Test {
 protected:
  Outcome kelvarn(const std::vector<std::string>& arguments) const { return sandbox_.kelvarn(arguments); }

  std::string file(const std::string& name) const { return (sandbox_.home() / name).string(); }

  // A run that must succeed, its JSON written to `json`.
  void run_ok(std::vector<std::string> arguments, const std::string& json) const {
    arguments.insert(arguments.begin(), "run");
    arguments.insert(arguments.end(), {"--json", file(json)});
    const Outcome run = kelvarn(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
  }

  void expect_same_results(const std::string& a, const std::string& b, double tolerance,
                           const std::vector<std::string>& skip = {}) const {
    std::vector<std::string> arguments = {"-c", kCompare, file(a), file(b), std::to_string(tolerance)};
    arguments.insert(arguments.end(), skip.begin(), skip.end());
    const Outcome compare = sandbox_.execute(KELVARN_PYTHON, arguments);
    EXPECT_EQ(compare.status, 0) << compare.out << compare.err;
  }

  std::string member(const std::string& json, const std::string& key) const {
    const Outcome run = sandbox_.execute(KELVARN_PYTHON, {"-c", kMember, file(json), key});
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out.substr(0, run.out.find('\n'));
  }

  // xmllint against the LandXML 1.2 schema.
  void expect_valid(const std::string& xml) const {
    const Outcome lint =
        sandbox_.execute(KELVARN_XMLLINT, {"--noout", "--schema", kData + "LandXML-1.2.xsd", file(xml)});
    EXPECT_EQ(lint.status, 0) << lint.err;
  }

  Sandbox sandbox_;
};

// The interchange example written as LandXML and laid again by the element
// engine: the same bridge to 1e-9 m (and radians) in every member.
TEST_F(LandxmlRun, ABridgeOnAnImportedAlignmentEqualsItsElementFile) {
  const Outcome write = kelvarn({"station", "--interchange", kExamples + "interchange.txt", "--landxml-out",
                                 file("ramp.xml")});
  ASSERT_EQ(write.status, 0) << write.err;
  expect_valid("ramp.xml");
  const std::string girders = kExamples + "interchange_girders.txt";
  run_ok({"--interchange", kExamples + "interchange.txt", "--girders", girders}, "typed.json");
  run_ok({"--landxml", file("ramp.xml"), "--girders", girders}, "imported.json");
  expect_same_results("typed.json", "imported.json", 1e-9);
  EXPECT_EQ(member("imported.json", "alignment_form"), "landxml");
  EXPECT_EQ(member("imported.json", "alignment_name"), "interchange");
  EXPECT_EQ(member("imported.json", "linear_unit"), "meter");
}

// A long chain (the numbering steps back 50 m at internal station 200): the
// girder file's lettered stations give the bridge of the same stations
// written as continuous chainage on the sample without the equation.
TEST_F(LandxmlRun, LetteredStationsOfAStationEquationEqualContinuousChainage) {
  std::string text = slurp(kData + "UT-Alignment-Aplitop-1.xml");
  sandbox_.write_file("plain.xml", text);
  text.replace(text.find("<Profile>"), 0, "<StaEquation staInternal=\"200\" staBack=\"200\" staAhead=\"150\"/>\n");
  sandbox_.write_file("chained.xml", text);
  const std::string head = "90 0 0\n2 2*-2\n\n2.5 -2.5 0 0\n3 -3 0 0\n";
  // Internal 280 and 330 are stations 230 and 280 behind the equation.
  sandbox_.write_file("lettered.txt", head + "1 A120 A170 0.04 2 ZY\n2 A170 B230 0.04 2 ZY\n3 B230 B280 0.04 2 ZY\n");
  sandbox_.write_file("continuous.txt", head + "1 120 170 0.04 2 ZY\n2 170 280 0.04 2 ZY\n3 280 330 0.04 2 ZY\n");
  run_ok({"--landxml", file("chained.xml"), "--girders", file("lettered.txt")}, "lettered.json");
  run_ok({"--landxml", file("plain.xml"), "--girders", file("continuous.txt")}, "continuous.json");
  // The station texts differ as written; everything computed is the same.
  expect_same_results("lettered.json", "continuous.json", 0, {"span_start_text", "span_end_text", "station_text", "true_station_text"});
  EXPECT_EQ(member("lettered.json", "station_equations"), "1");
  // The station command reads lettered and K-notation stations through the
  // same equation, and locate finds the lettered station back.
  const Outcome asked = kelvarn({"station", "--landxml", file("chained.xml"), "B230", "AK0+170"});
  ASSERT_EQ(asked.status, 0) << asked.err;
  const auto rows = kelvarn::testing::lines_of(asked.out);
  ASSERT_EQ(rows.size(), 3u) << asked.out;
  EXPECT_EQ(rows[1].substr(0, rows[1].find('\t', 13)), "\tBK0+230.000\t280") << rows[1];
  EXPECT_EQ(rows[2].substr(0, rows[2].find('\t', 13)), "\tAK0+170.000\t170") << rows[2];
  std::vector<std::string> xy;
  for (const std::size_t field : {4, 5}) {
    std::size_t at = 0;
    for (std::size_t k = 0; k < field; ++k) at = rows[1].find('\t', at) + 1;
    xy.push_back(rows[1].substr(at, rows[1].find('\t', at) - at));
  }
  const Outcome located = kelvarn({"locate", "--landxml", file("chained.xml"), xy[0], xy[1]});
  ASSERT_EQ(located.status, 0) << located.err;
  EXPECT_NE(located.out.find("\tBK0+230.000\t"), std::string::npos) << located.out;
  // A station inside the overlap without its letter is ambiguous.
  sandbox_.write_file("ambiguous.txt", head + "1 160 190 0.04 2 ZY\n");
  const Outcome ambiguous = kelvarn({"run", "--landxml", file("chained.xml"), "--girders", file("ambiguous.txt")});
  EXPECT_EQ(ambiguous.status, 1);
}

// A road in US survey feet with a girder file in feet: the unit is carried
// through, named in the summary and the JSON, the lengths are feet.
TEST_F(LandxmlRun, SurveyFeetEndToEnd) {
  const Outcome run = kelvarn({"run", "--landxml", kData + "feet_route.xml", "--girders", kData + "feet_girders.txt",
                               "--json", file("feet.json")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("linear unit: USSurveyFoot"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("alignment: Feet road (LandXML"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(" US ft (span "), std::string::npos) << run.out;
  EXPECT_EQ(member("feet.json", "linear_unit"), "USSurveyFoot");
  // Station 180 ft lies on the first tangent, 30 degrees east of north from
  // (10000, 20000): its point by hand, in feet.
  const double x = 10000 + 180 * std::sqrt(3.0) / 2, y = 20000 + 180 * 0.5;
  EXPECT_NEAR(std::stod(member("feet.json", "centre_x_start").substr(1)), x, 1e-5);
  EXPECT_NEAR(std::stod(member("feet.json", "centre_y_start").substr(1)), y, 1e-5);
}

// A file of two alignments: refused without --alignment, with the names
// listed; each taken by its name; an unknown name refused.
TEST_F(LandxmlRun, TwoAlignmentsAndTheAlignmentOption) {
  std::string text = slurp(kData + "feet_route.xml");
  std::string second = text.substr(text.find("<Alignment "), text.find("</Alignments>") - text.find("<Alignment "));
  second.replace(second.find("Feet road"), 9, "Ramp B");
  text.insert(text.find("</Alignments>"), second);
  sandbox_.write_file("two.xml", text);
  const std::string girders = kData + "feet_girders.txt";
  const Outcome none = kelvarn({"run", "--landxml", file("two.xml"), "--girders", girders});
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.err.find("\"Feet road\", \"Ramp B\""), std::string::npos) << none.err;
  const Outcome named = kelvarn({"run", "--landxml", file("two.xml"), "--alignment", "Ramp B", "--girders", girders});
  EXPECT_EQ(named.status, 0) << named.err;
  EXPECT_NE(named.out.find("alignment: Ramp B"), std::string::npos) << named.out;
  EXPECT_EQ(kelvarn({"run", "--landxml", file("two.xml"), "--alignment", "C", "--girders", girders}).status, 1);
  const Outcome station = kelvarn({"station", "--landxml", file("two.xml"), "--alignment", "Ramp B", "0"});
  // The bearing of a file without dir attributes comes from its rounded points.
  EXPECT_EQ(station.out.rfind("0 10000 20000 29.99999", 0), 0u) << station.out << station.err;
}

// The options that do not go together are usage errors.
TEST_F(LandxmlRun, OptionsThatDoNotGoTogether) {
  const std::string xml = kData + "feet_route.xml", girders = kData + "feet_girders.txt";
  const std::vector<std::vector<std::string>> refused = {
      {"run", "--landxml", xml, "--chains", kExamples + "mainline.dl", "--girders", girders},
      {"run", "--landxml", xml, "--interchange", kExamples + "interchange.txt", "--girders", girders},
      {"run", "--mainline", kExamples + "mainline.jdx", "--alignment", "A", "--girders", girders},
      {"station", "--landxml", xml, "--landxml-out", "-", "0"},
  };
  for (const std::vector<std::string>& arguments : refused) {
    const Outcome run = kelvarn(arguments);
    EXPECT_EQ(run.status, 2) << arguments[2] << " " << arguments[4] << ": " << run.err;
  }
}

// Each bundled route written by station --landxml-out validates and reads
// back onto the same points and bearings; the main line keeps its broken
// chains as station equations, so its lettered girder file lays the same
// bridge from the written file.
TEST_F(LandxmlRun, WrittenRoutesReadBack) {
  const std::string main = kExamples + "mainline.jdx", chains = kExamples + "mainline.dl";
  ASSERT_EQ(kelvarn({"station", "--mainline", main, "--chains", chains, "--landxml-out", file("main.xml")}).status, 0);
  ASSERT_EQ(kelvarn({"station", "--interchange", kExamples + "interchange.txt", "--landxml-out", file("ramp.xml")})
                .status, 0);
  ASSERT_EQ(kelvarn({"station", "--landxml", kData + "feet_route.xml", "--landxml-out", file("feet.xml")}).status, 0);
  for (const char* xml : {"main.xml", "ramp.xml", "feet.xml"}) expect_valid(xml);
  EXPECT_NE(slurp(file("main.xml")).find("<StaEquation "), std::string::npos);
  EXPECT_NE(slurp(file("main.xml")).find("name=\"Bridge route\""), std::string::npos);
  EXPECT_NE(slurp(file("feet.xml")).find("linearUnit=\"USSurveyFoot\""), std::string::npos);
  // Dense stations along each route, before its start and beyond its end too.
  const auto stations = [](double from, double to) {
    std::vector<std::string> out;
    for (double s = from; s <= to; s += 7.25) out.push_back(std::to_string(s));
    return out;
  };
  const auto same_answers = [&](std::vector<std::string> typed, std::vector<std::string> written,
                                const std::vector<std::string>& at) {
    typed.insert(typed.begin(), "station");
    written.insert(written.begin(), "station");
    typed.insert(typed.end(), at.begin(), at.end());
    written.insert(written.end(), at.begin(), at.end());
    const Outcome a = kelvarn(typed), b = kelvarn(written);
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    const auto la = kelvarn::testing::lines_of(a.out), lb = kelvarn::testing::lines_of(b.out);
    ASSERT_EQ(la.size(), lb.size());
    for (std::size_t i = 0; i < la.size(); ++i) {
      double s1, x1, y1, b1, s2, x2, y2, b2;
      ASSERT_EQ(std::sscanf(la[i].c_str(), "%lf %lf %lf %lf", &s1, &x1, &y1, &b1), 4);
      ASSERT_EQ(std::sscanf(lb[i].c_str(), "%lf %lf %lf %lf", &s2, &x2, &y2, &b2), 4);
      EXPECT_NEAR(x2, x1, 1e-6) << la[i];
      EXPECT_NEAR(y2, y1, 1e-6) << la[i];
      EXPECT_NEAR(std::remainder(b2 - b1, 360.0), 0, 1e-7) << la[i];
    }
  };
  same_answers({"--mainline", main}, {"--landxml", file("main.xml")}, stations(990, 1940));
  same_answers({"--interchange", kExamples + "interchange.txt"}, {"--landxml", file("ramp.xml")}, stations(-10, 670));
  same_answers({"--landxml", kData + "feet_route.xml"}, {"--landxml", file("feet.xml")}, stations(-5, 1060));
  const std::string girders = kExamples + "mainline_girders.txt";
  run_ok({"--mainline", main, "--chains", chains, "--girders", girders}, "main_typed.json");
  run_ok({"--landxml", file("main.xml"), "--girders", girders}, "main_written.json");
  expect_same_results("main_typed.json", "main_written.json", 1e-6);
}

}  // namespace
