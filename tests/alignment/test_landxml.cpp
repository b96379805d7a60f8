// LandXML 1.2: reading the sample export (grads, reverse spirals, an
// S-curve, a parabolic profile), a file in US survey feet laid out
// independently, station equations, every refusal with its position, and
// round trips of the imported sample and the bundled example routes through
// the writer, each written file checked by xmllint against the schema.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "alignment/interchange.h"
#include "alignment/landxml_reader.h"
#include "alignment/landxml_route.h"
#include "alignment/landxml_writer.h"
#include "alignment/mainline.h"
#include "common/failure.h"
#include "common/number_text.h"
#include "common/text_input.h"
#include "stationing/broken_chain.h"
#include "support/program_run.h"

namespace kelvarn::alignment::landxml {
namespace {

const std::string kData = std::string(KELVARN_SOURCE_DIR) + "/tests/data/landxml/";
const std::string kSample = kData + "UT-Alignment-Aplitop-1.xml";
const std::string kSchema = kData + "LandXML-1.2.xsd";

std::string sample_text() { return kelvarn::testing::slurp(kSample); }

// The sample's own End points, element by element, as the file writes them.
const Point kSampleEnds[] = {
    {4084593.748632, 335095.950465}, {4084618.341969, 335121.906232}, {4084627.280004, 335120.968928},
    {4084637.444130, 335120.082159}, {4084654.443516, 335153.947234}, {4084640.910411, 335165.882415},
    {4084587.896987, 335201.010293}, {4084557.670490, 335227.521478}, {4084572.721698, 335297.186833},
    {4084602.631780, 335308.145967}, {4084614.657919, 335311.148150}, {4084653.441263, 335325.757842},
    {4084672.071018, 335345.800424}, {4084683.811774, 335385.546437}, {4084689.855782, 335420.420696},
};

// A LandXML text around the given CoordGeom body and alignment children.
std::string document(const std::string& geometry, const std::string& more = {},
                     const std::string& units = R"(<Metric areaUnit="squareMeter" linearUnit="meter" )"
                                                R"(volumeUnit="cubicMeter" temperatureUnit="celsius" )"
                                                R"(pressureUnit="HPA" directionUnit="decimal degrees"/>)") {
  return "<?xml version=\"1.0\"?>\n<LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.2\" "
         "version=\"1.2\" date=\"2024-01-01\" time=\"00:00:00\">\n<Units>" + units +
         "</Units>\n<Alignments>\n<Alignment name=\"A\" staStart=\"0\" length=\"300\">\n<CoordGeom>\n" +
         geometry + "</CoordGeom>\n" + more + "</Alignment>\n</Alignments>\n</LandXML>\n";
}

// Two lines of 100 m due north and a 100 m arc: a consistent route.
const std::string kLine1 = "<Line><Start>0 0</Start><End>100 0</End></Line>\n";
const std::string kLine2 = "<Line><Start>100 0</Start><End>200 0</End></Line>\n";

bool validates(const std::filesystem::path& file, std::string* report) {
  kelvarn::testing::Sandbox sandbox;
  const auto run = sandbox.execute(KELVARN_XMLLINT, {"--noout", "--schema", kSchema, file.string()});
  *report = run.err;
  return run.status == 0;
}

// The same point and bearing along two routes at every metre and at the
// element ends.
void expect_same_route(const Route& expected, const Route& actual, const std::string& label) {
  ASSERT_NEAR(actual.start_station(), expected.start_station(), 1e-9) << label;
  ASSERT_NEAR(actual.end_station(), expected.end_station(), 1e-6) << label;
  for (double s = expected.start_station(); s <= expected.end_station(); s += 0.5) {
    const RoutePoint a = expected.at(s), b = actual.at(s);
    EXPECT_NEAR(b.x, a.x, 1e-6) << label << " at " << s;
    EXPECT_NEAR(b.y, a.y, 1e-6) << label << " at " << s;
    EXPECT_NEAR(std::remainder(b.bearing - a.bearing, kTwoPi), 0, 1e-9) << label << " at " << s;
  }
}

// --- The sample ---------------------------------------------------------

TEST(LandxmlSample, EveryElementEndsOnTheFilesEnd) {
  const ImportedAlignment a = read_landxml(kSample);
  EXPECT_EQ(a.name, "Horizontal");
  EXPECT_EQ(a.unit, LinearUnit::meter);
  ASSERT_EQ(a.elements.size(), std::size(kSampleEnds));
  // The first line's dir of 102.44211605 grads.
  EXPECT_NEAR(a.start_bearing, 102.44211605 * kPi / 200, 1e-15);
  EXPECT_EQ(a.elements[2].radius_start, ImportedRadius::of(-25));  // ccw: a left turn
  EXPECT_TRUE(a.elements[2].radius_end.is_infinite());
  EXPECT_EQ(a.elements[3].radius_end, ImportedRadius::of(22));

  const std::vector<RoutePoint> ends = lay_element_ends(to_element_chain(a));
  for (std::size_t k = 0; k < ends.size(); ++k) {
    EXPECT_NEAR(ends[k].x, kSampleEnds[k].x, 1e-5) << "element " << k + 1;
    EXPECT_NEAR(ends[k].y, kSampleEnds[k].y, 1e-5) << "element " << k + 1;
  }
  EXPECT_LT(a.consistency.largest_deviation, 1e-5);
  EXPECT_LT(a.consistency.largest_gap, 1e-9);
  EXPECT_LT(a.consistency.chained_drift, 1e-5);
  EXPECT_NEAR(a.consistency.length_difference, 507.067 - 507.066812, 1e-6);
  for (const Warning& w : a.warnings) ADD_FAILURE() << w.line << " " << w.code << ": " << w.text;
}

// The parabola of a vertical curve of length L = R |g2 - g1| at the PVI
// (s0, z0) between grades g1 and g2: z = z0 + g1 (s - s0) + (g2 - g1) x^2 / 2L
// with x the distance from the curve's start s0 - L/2.
double grade(const ProfilePvi& a, const ProfilePvi& b) { return (b.elevation - a.elevation) / (b.station - a.station); }

double profile_elevation(const std::vector<ProfilePvi>& rows, double s) {
  for (std::size_t j = 1; j + 1 < rows.size(); ++j) {
    const ProfilePvi& c = rows[j];
    const double ga = grade(rows[j - 1], c), gb = grade(c, rows[j + 1]);
    const double length = c.radius * std::abs(gb - ga);
    const double x = s - (c.station - length / 2);
    if (c.radius > 0 && x >= 0 && x <= length)
      return c.elevation + ga * (s - c.station) + (gb - ga) * x * x / (2 * length);
  }
  for (std::size_t i = 1; i < rows.size(); ++i)
    if (s <= rows[i].station) return rows[i].elevation + grade(rows[i - 1], rows[i]) * (s - rows[i].station);
  return rows.back().elevation;
}

TEST(LandxmlSample, ParabolicCurvesGiveTheElevationsOfTheirGradesAndLengths) {
  const ImportedAlignment a = read_landxml(kSample);
  ASSERT_EQ(a.profile.size(), 4u);
  // By hand: g1 = 6.2 / 79, g2 = -26 / 388, g3 = 4.7 / 40.067; the curve at 79
  // is 129.487 long, R = 129.487 / (g1 - g2) = 889.99...; at 467 47.922 long.
  const double g1 = 6.2 / 79, g2 = -26.0 / 388, g3 = 4.7 / 40.067;
  EXPECT_NEAR(a.profile[1].radius, 129.487 / (g1 - g2), 1e-9);
  EXPECT_NEAR(a.profile[2].radius, 47.922 / (g3 - g2), 1e-9);
  EXPECT_EQ(a.profile[0].radius, 0);
  EXPECT_EQ(a.profile[3].radius, 0);
  const struct {
    double station, elevation;
  } by_hand[] = {
      {0.0, 365.8},
      {14.2565, 365.8 + g1 * 14.2565},       // start of the first curve (79 - 129.487/2)
      {79.0, 372.0 - 129.487 * (g1 - g2) / 8},  // its middle ordinate L w / 8 below the PVI
      {143.7435, 372.0 + g2 * 64.7435},      // its end
      {300.0, 372.0 + g2 * 221.0},           // on the grade between the curves
      {467.0, 346.0 + 47.922 * (g3 - g2) / 8},
      {507.067, 350.7},
  };
  for (const auto& q : by_hand)
    EXPECT_NEAR(profile_elevation(a.profile, q.station), q.elevation, 1e-9) << q.station;
  // The first middle ordinate written out: 0.1454913 * 129.487 / 8.
  EXPECT_NEAR(129.487 * (g1 - g2) / 8, 2.354904, 1e-6);
}

// --- A file in US survey feet ---------------------------------------------

// Laid out independently (Simpson integration of the heading): a line at
// 30 degrees, a spiral into R = 800 ft, 300 ft of arc, the spiral out and a
// line; points rounded to 1e-6 ft with an elevation, no dir, no staStart.
const std::string kFeetGeometry =
    "<Line><Start>10000.000000 20000.000000 100.000</Start><End>10173.205081 20100.000000 100.000</End></Line>\n"
    "<Spiral rot=\"cw\" spiType=\"clothoid\" radiusStart=\"INF\" radiusEnd=\"800\" length=\"150\"><Start>10173.205081 20100.000000 101.000</Start><PI>10259.847525 20150.023038 101.000</PI><End>10300.652485 20178.991055 101.000</End></Spiral>\n"
    "<Curve rot=\"cw\" radius=\"800\" length=\"300\"><Start>10300.652485 20178.991055 102.000</Start><Center>9837.552208 20831.323894 102.000</Center><End>10507.402145 20393.944125 102.000</End></Curve>\n"
    "<Spiral rot=\"cw\" spiType=\"clothoid\" radiusStart=\"800\" radiusEnd=\"INF\" length=\"150\"><Start>10507.402145 20393.944125 103.000</Start><PI>10534.761283 20435.844822 103.000</PI><End>10581.376829 20524.367182 103.000</End></Spiral>\n"
    "<Line><Start>10581.376829 20524.367182 104.000</Start><End>10697.862021 20745.571161 104.000</End></Line>\n";
const std::string kFeetUnits =
    R"(<Imperial areaUnit="squareFoot" linearUnit="USSurveyFoot" volumeUnit="cubicFeet" )"
    R"(temperatureUnit="fahrenheit" pressureUnit="inHG"/>)";

std::string feet_document(const std::string& geometry) {
  std::string text = document(geometry, {}, kFeetUnits);
  return text.replace(text.find("length=\"300\""), 12, "length=\"1050\"");
}

TEST(LandxmlFeet, SurveyFeetFileWithoutDirectionsLaysOntoItsPoints) {
  const ImportedAlignment a = parse_landxml(feet_document(kFeetGeometry), "feet.xml");
  EXPECT_EQ(a.unit, LinearUnit::us_survey_foot);
  EXPECT_DOUBLE_EQ(metres_per_unit(a.unit), 1200.0 / 3937.0);
  EXPECT_STREQ(unit_name(a.unit), "USSurveyFoot");
  ASSERT_EQ(a.elements.size(), 5u);
  EXPECT_NEAR(a.start_bearing, deg_to_rad(30), 1e-8);  // from the first line's points
  EXPECT_NEAR(a.elements[0].length, 200, 1e-6);        // from its points
  const std::vector<RoutePoint> ends = lay_element_ends(to_element_chain(a));
  EXPECT_NEAR(ends.back().x, 10697.862021, 2e-5);
  EXPECT_NEAR(ends.back().y, 20745.571161, 2e-5);
  EXPECT_NEAR(ends.back().bearing, deg_to_rad(62.228875976108796), 1e-8);
  EXPECT_NEAR(a.end_station(), 1050, 1e-6);
  // The 1 mm warning is 0.00328 ft here: nothing of this file reaches it, but
  // the exit spiral written 0.007 ft too long does.
  EXPECT_TRUE(a.warnings.empty()) << a.warnings.front().text;
  std::string shifted = kFeetGeometry;
  shifted.replace(shifted.rfind("length=\"150\""), 12, "length=\"150.007\"");
  const ImportedAlignment b = parse_landxml(feet_document(shifted), "feet.xml");
  const auto deviation = std::find_if(b.warnings.begin(), b.warnings.end(),
                                      [](const Warning& w) { return w.code == "element-deviation"; });
  ASSERT_NE(deviation, b.warnings.end());
  EXPECT_NE(deviation->text.find("element 4 "), std::string::npos) << deviation->text;
  EXPECT_NE(deviation->text.find("USSurveyFoot"), std::string::npos) << deviation->text;
}

// --- Station equations ------------------------------------------------------

TEST(LandxmlEquations, LongChainOnTheSampleGivesLetteredStations) {
  std::string text = sample_text();
  // A long chain at internal station 200: the stations jump ahead by 50.
  text.replace(text.find("<Profile>"), 0,
               "<StaEquation staInternal=\"300\" staAhead=\"330\"/>\n"
               "<StaEquation staInternal=\"200\" staBack=\"200\" staAhead=\"250\"/>\n");
  const ImportedAlignment a = parse_landxml(text, "sample.xml");
  ASSERT_EQ(a.equations.size(), 2u);
  EXPECT_EQ(a.equations[0].sta_internal, 200);  // sorted
  EXPECT_EQ(a.equations[0].sta_back, 200);
  EXPECT_EQ(a.equations[1].sta_back, 350);  // 300 + the jump of 50 before it
  const stationing::ChainTable chains = chain_table(a);
  EXPECT_EQ(chains.chain_count, 2);
  const struct {
    const char* text;
    double chainage;
  } stations[] = {{"A150", 150}, {"B260", 210}, {"B349.5", 299.5}, {"C340", 310}, {"C537.067", 507.067}};
  for (const auto& s : stations)
    EXPECT_NEAR(stationing::zx_parse_station(chains, s.text), s.chainage, 1e-9) << s.text;
  // Back from the chain table to equations, as the writer takes them.
  const std::vector<StationEquation> again = equations_from_chains(chains);
  ASSERT_EQ(again.size(), 2u);
  EXPECT_NEAR(again[1].sta_internal, 300, 1e-9);
}

// --- Refusals ------------------------------------------------------------------

TEST(LandxmlRefusals, EveryRefusalNamesItsCauseAndPosition) {
  const std::string spiral_start = "<Spiral rot=\"cw\" radiusStart=\"INF\" radiusEnd=\"100\" length=\"10\" ";
  const std::string points = "><Start>0 0</Start><PI>5 0</PI><End>9.99 0.17</End></Spiral>\n";
  const struct {
    const char* label;
    std::string text;
    const char* where;
    const char* message;
  } cases[] = {
      {"not XML", "<?xml version=\"1.0\"?>\n<LandXML>\n  <Units></Unit>\n</LandXML>\n", "line 3, column 12",
       "not an XML file"},
      {"empty file", "", "line 1, column 1", "not an XML file"},
      {"not LandXML", "<?xml version=\"1.0\"?>\n\n  <gpx/>\n", "line 3, column 3", "not a LandXML file"},
      {"linear unit", document(kLine1, {}, R"(<Metric linearUnit="millimeter"/>)"), "line 3",
       "\"millimeter\""},
      {"direction unit", document(kLine1, {}, R"(<Metric linearUnit="meter" directionUnit="mils"/>)"),
       "line 3", "\"mils\""},
      {"pntRef", document("<Line><Start pntRef=\"P1\"/><End>1 0</End></Line>\n"), "line 7, column 7",
       "pntRef=\"P1\""},
      {"spiral type", document(spiral_start + "spiType=\"cubicParabola\"" + points), "line 7, column 1",
       "\"cubicParabola\""},
      {"negative length", document("<Curve rot=\"cw\" radius=\"50\" length=\"-3\"><Start>0 0</Start>"
                                   "<Center>0 50</Center><End>1 0</End></Curve>\n"),
       "line 7", "negative length"},
      {"chord beyond the diameter", document("<Curve rot=\"cw\" radius=\"50\" chord=\"101\"><Start>0 0</Start>"
                                             "<End>0 101</End></Curve>\n"),
       "line 7", "longer than the diameter"},
      {"missing attribute", document("<Spiral rot=\"cw\" radiusStart=\"INF\" length=\"10\" spiType=\"clothoid\"" + points),
       "line 7", "<Spiral> has no attribute radiusEnd"},
      {"missing station", document(kLine1).replace(document(kLine1).find("staStart=\"0\""), 12, ""), "line 5",
       "<Alignment> has no attribute staStart"},
      {"angle point", document(kLine1 + "<Line><Start>100 0</Start><End>200 10</End></Line>\n"), "line 8",
       "angle point at element 2"},
      {"inconsistent element", document("<Line dir=\"0\"><Start>0 0</Start><End>100 0.2</End></Line>\n"),
       "line 7", "inconsistent: element 1"},
      {"gap", document(kLine1 + "<Line><Start>100.2 0</Start><End>200 0</End></Line>\n"), "line 8",
       "element 2 starts 0.2000 meter from the end of element 1"},
      {"decreasing stations", document(kLine1 + kLine2, "<StaEquation staInternal=\"50\" staAhead=\"80\" "
                                                        "staIncrement=\"decreasing\"/>\n"),
       "line 10", "decreasing"},
      {"two equations at one station", document(kLine1 + kLine2, "<StaEquation staInternal=\"50\" staAhead=\"80\"/>\n"
                                                                 "<StaEquation staInternal=\"50\" staAhead=\"90\"/>\n"),
       "line 11", "two station equations at the internal station 50"},
      {"equation outside the route", document(kLine1 + kLine2, "<StaEquation staInternal=\"250\" staAhead=\"80\"/>\n"),
       "line 10", "outside the route (0 to 200)"},
      {"wrong back station", document(kLine1 + kLine2, "<StaEquation staInternal=\"50\" staAhead=\"80\"/>\n"
                                                       "<StaEquation staInternal=\"150\" staBack=\"150\" staAhead=\"200\"/>\n"),
       "line 11", "staBack 150 of the station equation differs from the station 180"},
      {"unsymmetric curve", document(kLine1 + kLine2, "<Profile><ProfAlign name=\"V\"><PVI>0 10</PVI>\n"
                                                      "<UnsymParaCurve lengthIn=\"10\" lengthOut=\"20\">100 12</UnsymParaCurve>"
                                                      "<PVI>200 10</PVI></ProfAlign></Profile>\n"),
       "line 11", "<UnsymParaCurve> is not supported"},
      {"no units", "<LandXML><Alignments/></LandXML>", "line 1, column 1", "holds no <Alignment>"},
  };
  for (const auto& c : cases) {
    try {
      parse_landxml(c.text, "case.xml");
      ADD_FAILURE() << c.label << ": not refused";
    } catch (const InputError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(std::string("case.xml, ") + c.where), std::string::npos) << c.label << ": " << what;
      EXPECT_NE(what.find(c.message), std::string::npos) << c.label << ": " << what;
    }
  }
}

TEST(LandxmlRefusals, MoreEquationsThanTheChainTableHolds) {
  std::string equations;
  for (int k = 1; k <= stationing::kChainCapacity + 1; ++k)
    equations += "<StaEquation staInternal=\"" + std::to_string(k * 5) + "\" staAhead=\"" +
                 std::to_string(k * 5) + "\"/>\n";
  EXPECT_THROW(
      {
        try {
          parse_landxml(document(kLine1 + kLine2, equations), "case.xml");
        } catch (const InputError& e) {
          EXPECT_NE(std::string(e.what()).find("20 station equations: the chain table holds 19"), std::string::npos)
              << e.what();
          throw;
        }
      },
      InputError);
}

// --- What is read with a warning, or not refused -----------------------------

TEST(LandxmlReading, WarningsAndTheRealArcOf9999) {
  // A spiral without spiType, a zero-length line (left out), a misleading dir.
  const std::string text = document(
      "<Line dir=\"0.0002\" length=\"100\"><Start>0.000000 0.000000</Start><End>100.000000 0.000000</End></Line>\n"
      "<Line length=\"0\"><Start>100 0</Start><End>100 0</End></Line>\n"
      "<Spiral rot=\"cw\" radiusStart=\"INF\" radiusEnd=\"INF\" length=\"10\"><Start>100.000000 0.000000</Start>"
      "<PI>105.000000 0.000000</PI><End>110.000000 0.000000</End></Spiral>\n");
  const ImportedAlignment a = parse_landxml(text, "w.xml");
  ASSERT_EQ(a.elements.size(), 2u);
  EXPECT_EQ(a.elements[1].index, 3);  // the file's own numbering kept
  std::vector<std::string> codes;
  for (const Warning& w : a.warnings) codes.push_back(w.code);
  EXPECT_NE(std::find(codes.begin(), codes.end(), "direction-disagrees"), codes.end());
  EXPECT_NE(std::find(codes.begin(), codes.end(), "zero-length"), codes.end());
  EXPECT_NE(std::find(codes.begin(), codes.end(), "spiral-type-missing"), codes.end());
  EXPECT_NE(std::find(codes.begin(), codes.end(), "length-disagrees"), codes.end());  // 110 against 300

  // A 9999 m arc of a LandXML file is an arc: 100 m of it leave the tangent
  // by L^2 / 2R = 0.50005 m.
  const double r = 9999, turn = 100 / r;
  const std::string arc = "<Curve rot=\"cw\" radius=\"9999\" length=\"100\"><Start>0 0</Start><Center>0 9999</Center>"
                          "<End>" + shortest_text(r * std::sin(turn)) + " " +
                          shortest_text(r * (1 - std::cos(turn))) + "</End></Curve>\n";
  const ImportedAlignment b = parse_landxml(document(arc), "arc.xml");
  const RoutePoint end = lay_element_ends(to_element_chain(b)).back();
  EXPECT_NEAR(end.y, r * (1 - std::cos(turn)), 1e-9);
  EXPECT_NEAR(end.bearing, turn, 1e-12);
}

TEST(LandxmlReading, TwoAlignmentsAreChosenByName) {
  std::string text = document(kLine1);
  const std::string second = "<Alignment name=\"Ramp B\" staStart=\"50\" length=\"100\"><CoordGeom>" + kLine2 +
                             "</CoordGeom></Alignment>\n";
  text.replace(text.find("</Alignments>"), 0, second);
  EXPECT_EQ(landxml_alignment_names(text, "two.xml"), (std::vector<std::string>{"A", "Ramp B"}));
  try {
    parse_landxml(text, "two.xml");
    ADD_FAILURE() << "two alignments and no name: not refused";
  } catch (const InputError& e) {
    EXPECT_NE(std::string(e.what()).find("2 alignments; choose one by its name: \"A\", \"Ramp B\""),
              std::string::npos) << e.what();
  }
  const ImportedAlignment b = parse_landxml(text, "two.xml", "Ramp B");
  EXPECT_EQ(b.start_station, 50);
  EXPECT_EQ(b.start.x, 100);
  EXPECT_EQ(parse_landxml(text, "two.xml", "A").start.x, 0);
  EXPECT_THROW(parse_landxml(text, "two.xml", "C"), InputError);
}

// --- Round trips through the writer -------------------------------------------

class LandxmlRoundTrip : public ::testing::Test {
 protected:
  // Writes the description, checks it against the schema and reads it back.
  ImportedAlignment written_and_read(const OutputAlignment& out, const std::string& name) {
    const std::filesystem::path file = sandbox_.home() / name;
    write_landxml(file, out);
    std::string report;
    EXPECT_TRUE(validates(file, &report)) << name << ":\n" << report;
    return read_landxml(file.string(), out.name);
  }
  kelvarn::testing::Sandbox sandbox_;
};

TEST_F(LandxmlRoundTrip, ImportedSampleWithEquationAndProfile) {
  std::string text = sample_text();
  text.replace(text.find("<Profile>"), 0, "<StaEquation staInternal=\"200\" staAhead=\"250\"/>\n");
  const ImportedAlignment a = parse_landxml(text, "sample.xml");
  const ImportedAlignment b = written_and_read(describe_imported(a), "sample.xml");
  EXPECT_EQ(b.name, "Horizontal");
  EXPECT_EQ(b.elements.size(), a.elements.size());
  EXPECT_TRUE(b.warnings.empty()) << b.warnings.front().text;
  expect_same_route(*lay_element_route(to_element_chain(a)), *lay_element_route(to_element_chain(b)), "sample");
  ASSERT_EQ(b.equations.size(), 1u);
  EXPECT_EQ(b.equations[0].sta_internal, 200);
  EXPECT_EQ(b.equations[0].sta_back, 200);
  EXPECT_EQ(b.equations[0].sta_ahead, 250);
  ASSERT_EQ(b.profile.size(), a.profile.size());
  for (std::size_t i = 0; i < a.profile.size(); ++i) {
    EXPECT_EQ(b.profile[i].station, a.profile[i].station);
    EXPECT_EQ(b.profile[i].elevation, a.profile[i].elevation);
    EXPECT_NEAR(b.profile[i].radius, a.profile[i].radius, 1e-9 * a.profile[i].radius);
  }
}

TEST_F(LandxmlRoundTrip, InterchangeExampleWithItsSSpiral) {
  const InterchangeRoute route = build_element_route(
      ht_read_alignment(read_text_file(std::string(KELVARN_SOURCE_DIR) + "/examples/interchange.txt")));
  const OutputAlignment out = describe_interchange(route, "interchange");
  const ImportedAlignment b = written_and_read(out, "interchange.xml");
  EXPECT_TRUE(b.warnings.empty()) << b.warnings.front().text;
  expect_same_route(route, *lay_element_route(to_element_chain(b)), "interchange");
}

TEST_F(LandxmlRoundTrip, MainlineExampleWithItsChains) {
  const std::string root = std::string(KELVARN_SOURCE_DIR) + "/examples/";
  const MainlineRoute route = build_mainline_route(zx_read_alignment(read_text_file(root + "mainline.jdx")));
  const stationing::ChainTable chains =
      stationing::read_broken_chains(read_text_file(root + "mainline.dl"), route.end_station());
  OutputAlignment out = describe_mainline(route, "Bridge route");
  out.equations = equations_from_chains(chains);
  out.profile = {{1000, 50, 0, 0}, {1300, 56, 4000, 0}, {1600, 53, 0, 0}};
  const ImportedAlignment b = written_and_read(out, "mainline.xml");
  EXPECT_TRUE(b.warnings.empty()) << b.warnings.front().text;
  expect_same_route(route, *lay_element_route(to_element_chain(b)), "main line");
  const stationing::ChainTable back = chain_table(b);
  ASSERT_EQ(back.chain_count, chains.chain_count);
  for (int i = 1; i <= chains.chain_count; ++i) {
    EXPECT_NEAR(back.chain_back[i], chains.chain_back[i], 1e-9);
    EXPECT_NEAR(back.chain_ahead[i], chains.chain_ahead[i], 1e-9);
  }
  ASSERT_EQ(b.profile.size(), 3u);
  EXPECT_NEAR(b.profile[1].radius, 4000, 1e-9);
}

TEST_F(LandxmlRoundTrip, SurveyFeetKeepTheirUnit) {
  const ImportedAlignment a = parse_landxml(feet_document(kFeetGeometry), "feet.xml");
  const ImportedAlignment b = written_and_read(describe_imported(a), "feet.xml");
  EXPECT_EQ(b.unit, LinearUnit::us_survey_foot);
  expect_same_route(*lay_element_route(to_element_chain(a)), *lay_element_route(to_element_chain(b)), "feet");
}

TEST(LandxmlWriter, NumbersReadBackToTheSameDouble) {
  for (const double v : {0.1, 1.0 / 3, -2.5e-300, 4084594.132145, 1e21, 335085.95782200003})
    EXPECT_EQ(std::stod(shortest_double(v)), v) << shortest_double(v);
  EXPECT_EQ(shortest_double(0.1), "0.1");
  EXPECT_EQ(shortest_double(-0.0), "0");
  EXPECT_EQ(shortest_double(INFINITY), "INF");
}

}  // namespace
}  // namespace kelvarn::alignment::landxml
