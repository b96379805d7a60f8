// web-ifc, the independent reader of the IFC file, on what `kelvarn run
// --ifc` writes for each bundled example (and the main line with an
// elevation data file: a vertical profile and bearings).  It opens the file
// without an exception and without an error line in its log; it finds one
// IfcBeam per real girder of the run's JSON result, placed at the girder's
// start in IFC axes (x east, y north; z the top of the start bearing when
// the bearings are known); its horizontal segments follow `kelvarn station`
// (start point and direction, length, the radius with its sign from the turn
// of the route); and the points it evaluates along the alignment lie on the
// route as `kelvarn station` gives it (every point on lines and arcs, the
// start of clothoids: web-ifc's own clothoid is a few millimetres off at the
// end of a spiral), and on the profile as `kelvarn station --elevations`
// gives it.
#include <algorithm>
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <charconv>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace {

using kelvarn::testing::Outcome;
using kelvarn::testing::Sandbox;

constexpr double kPi = 3.14159265358979323846;
const std::string kExamples = std::string(KELVARN_SOURCE_DIR) + "/examples/";

// The bundled main line's elevation data (profile from K1+400 to K1+800 with
// a crest, crossfall, both decks' bearing seats).
constexpr const char* kElevations =
    "# 标高资料\n[纵断面]\nK1+400   100.000\nAK1+600  104.000  3000\nK1+800   101.000\n"
    "[横坡]\n0  -2  -2\nA1600 2 -2 0.75 -0.75\n[支座]\n左幅  0.45  1.95  0.098\n右幅  0.45  1.95  0.098\n";

struct Case {
  const char* name;
  std::vector<std::string> route;  // the route options, as station takes them too
  const char* girders;
  bool elevations;
  double start_station;  // continuous chainage of the route's start
};

const std::vector<std::string> kMainline{"--mainline", kExamples + "mainline.jdx", "--chains", kExamples + "mainline.dl"};
const std::vector<std::string> kRamp{"--interchange", kExamples + "interchange.txt"};

const Case kCases[] = {
    {"mainline", kMainline, "mainline_girders.txt", false, 1000},
    {"mainline_px", kMainline, "mainline_girders_px.txt", false, 1000},
    {"interchange", kRamp, "interchange_girders.txt", false, 0},
    {"mainline_elevations", kMainline, "mainline_girders.txt", true, 1000},
};

std::string number(double v) {
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, v).ptr;
  return std::string(text, end);
}

struct StationPoint {
  double x = 0, y = 0, bearing = 0;  // Kelvarn plane: x north, y east; bearing radians clockwise from north
  double elevation = 0;              // with --elevations
};

// What one case wrote and what web-ifc read of it, once per case.
struct Read {
  std::string error;  // non-empty: the case could not be run
  QJsonObject webifc, result;
};

class WebIfc : public ::testing::TestWithParam<Case> {
 protected:
  static void SetUpTestSuite() {
    reads_ = new std::map<std::string, Read>;
    box_ = new Sandbox;
    box_->write_file("elevations.txt", kElevations);
  }
  static void TearDownTestSuite() {
    delete reads_;
    delete box_;
    reads_ = nullptr;
    box_ = nullptr;
  }

  void SetUp() override {
    const Case& c = GetParam();
    if (!reads_->count(c.name)) (*reads_)[c.name] = run(c);
    const Read& r = read();
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_TRUE(r.webifc["error"].isNull()) << r.webifc["error"].toString().toStdString();
  }

  const Read& read() const { return reads_->at(GetParam().name); }

  // `kelvarn station` at each continuous station, with the design
  // elevation when asked (the stations then lie within the profile).  With
  // a chain file the command reads station values within their chain
  // segment, so each chainage is written with its chain letter (the bundled
  // chains: back 1600 ahead 1580, back 1800 ahead 1805.5), and the answer is
  // its tab-separated table.
  std::vector<StationPoint> stations(const std::vector<double>& at, bool elevations = false) const {
    std::vector<std::string> a{"station"};
    const std::vector<std::string> route = GetParam().route;
    const bool chains = std::find(route.begin(), route.end(), "--chains") != route.end();
    a.insert(a.end(), route.begin(), route.end());
    if (elevations) a.insert(a.end(), {"--elevations", (box_->home() / "elevations.txt").string()});
    a.push_back("--");
    for (const double s : at) {
      if (!chains) {
        a.push_back(number(s));
      } else if (s < 1600) {
        a.push_back("A" + number(s));
      } else if (s < 1820) {
        a.push_back("B" + number(s - 20));
      } else {
        a.push_back("C" + number(s - 14.5));
      }
    }
    const Outcome out = box_->execute(KELVARN_BINARY, a);
    EXPECT_EQ(out.status, 0) << out.err;
    std::vector<StationPoint> points;
    std::istringstream lines(out.out);
    std::string line;
    if (chains) std::getline(lines, line);  // the table's header
    for (; std::getline(lines, line);) {
      if (chains) {
        // name, station text, chainage, offset, x, y, bearing[, elevation ...]
        std::vector<std::string> f;
        std::string field;
        std::istringstream cells(line);
        while (std::getline(cells, field, '\t')) f.push_back(field);
        if (f.size() < 7) continue;
        StationPoint p;
        p.x = std::stod(f[4]);
        p.y = std::stod(f[5]);
        p.bearing = std::stod(f[6]) * kPi / 180;
        if (elevations && f.size() > 7) p.elevation = std::stod(f[7]);
        points.push_back(p);
        continue;
      }
      std::istringstream fields(line);
      double station = 0;
      StationPoint p;
      fields >> station >> p.x >> p.y >> p.bearing;
      if (elevations) fields >> p.elevation;
      p.bearing *= kPi / 180;
      points.push_back(p);
    }
    EXPECT_EQ(points.size(), at.size());
    points.resize(at.size());
    return points;
  }

 private:
  Read run(const Case& c) const {
    Read r;
    const auto ifc = box_->home() / (std::string(c.name) + ".ifc");
    const auto json = box_->home() / (std::string(c.name) + ".json");
    std::vector<std::string> a{"run"};
    const std::vector<std::string> route = c.route;
    a.insert(a.end(), route.begin(), route.end());
    a.insert(a.end(), {"--girders", kExamples + c.girders, "--ifc", ifc.string(), "--json", json.string()});
    if (c.elevations) a.insert(a.end(), {"--elevations", (box_->home() / "elevations.txt").string()});
    const Outcome run = box_->execute(KELVARN_BINARY, a);
    if (run.status != 0) return {"kelvarn run failed: " + run.err, {}, {}};
    const Outcome node = box_->execute(
        KELVARN_NODE,
        {std::string(KELVARN_SOURCE_DIR) + "/tests/output/ifc/webifc/check_webifc.js", KELVARN_WEBIFC_MODULES, ifc.string()});
    r.webifc = QJsonDocument::fromJson(QByteArray::fromStdString(node.out)).object();
    r.result = QJsonDocument::fromJson(QByteArray::fromStdString(kelvarn::testing::slurp(json))).object();
    if (node.status != 0 || r.webifc.isEmpty()) r.error = "no JSON from the web-ifc script: " + node.err;
    return r;
  }

  static inline std::map<std::string, Read>* reads_ = nullptr;
  static inline Sandbox* box_ = nullptr;
};

TEST_P(WebIfc, OpensWithoutAnErrorInItsLog) {
  EXPECT_EQ(read().webifc["schema"].toString(), "IFC4X3_ADD2");
  const QJsonArray log = read().webifc["log"].toArray();
  EXPECT_FALSE(log.isEmpty()) << "the log was not captured";
  for (const auto& line : log) {
    const std::string text = line.toString().toStdString();
    EXPECT_EQ(text.find("[error]"), std::string::npos) << text;
    EXPECT_EQ(text.find("[critical]"), std::string::npos) << text;
    EXPECT_EQ(text.rfind("Trace: ERROR", 0), std::string::npos) << text;
  }
}

// One beam per real girder of the result, at its start point in IFC axes,
// its x axis along the girder in plan, at the top of its start bearing when
// the run computed the bearings.
TEST_P(WebIfc, OneBeamPerRealGirderAtItsStartInIfcAxes) {
  const QJsonArray girders = read().result["girders"].toArray();
  std::map<std::string, double> bearing_top;
  for (const auto& value : read().result["bearings"].toArray()) {
    const QJsonObject b = value.toObject();
    if (b["end"].toString() != "start") continue;
    bearing_top[b["deck"].toString().toStdString() + b["span"].toString().toStdString() + "-" +
                std::to_string(b["girder"].toInt())] = b["bearing_top"].toDouble();
  }
  EXPECT_EQ(bearing_top.empty(), !GetParam().elevations);
  std::map<std::string, QJsonObject> beams;
  for (const auto& value : read().webifc["beams"].toArray())
    beams[value.toObject()["name"].toString().toStdString()] = value.toObject();
  ASSERT_GT(girders.size(), 0);
  EXPECT_EQ(static_cast<std::size_t>(girders.size()), beams.size());
  for (const auto& value : girders) {
    const QJsonObject g = value.toObject();
    const std::string deck = g["deck"].toString().toStdString();
    const std::string span_girder = g["span"].toString().toStdString() + "-" + std::to_string(g["girder"].toInt());
    const std::string name = (deck == "left" ? "L " : "R ") + span_girder;
    ASSERT_TRUE(beams.count(name)) << name;
    const QJsonArray m = beams[name]["matrix"].toArray();  // column-major 4 x 4
    ASSERT_EQ(m.size(), 16);
    const double sx = g["start_x"].toDouble(), sy = g["start_y"].toDouble();
    EXPECT_NEAR(m[12].toDouble(), sy, 1e-6) << name << ": x is east";
    EXPECT_NEAR(m[13].toDouble(), sx, 1e-6) << name << ": y is north";
    const auto top = bearing_top.find(deck + span_girder);
    EXPECT_NEAR(m[14].toDouble(), top == bearing_top.end() ? 0.0 : top->second, 1e-6) << name;
    const double dx = g["end_x"].toDouble() - sx, dy = g["end_y"].toDouble() - sy, plan = std::hypot(dx, dy);
    EXPECT_NEAR(m[0].toDouble(), dy / plan, 1e-9) << name;
    EXPECT_NEAR(m[1].toDouble(), dx / plan, 1e-9) << name;
    EXPECT_NEAR(m[10].toDouble(), 1, 1e-12) << name << ": z up";
  }
}

// The direction of a bearing, counter-clockwise from IFC x, less `direction`,
// reduced to (-pi, pi].
double turn(double direction, double bearing) { return std::remainder(direction - (kPi / 2 - bearing), 2 * kPi); }

// Each horizontal segment starts where `kelvarn station` puts the route at
// the sum of the lengths before it, in the route's direction; an arc's radius
// is its length over its turn, a clothoid's curvatures average to its turn
// over its length, a line does not turn; left turns are positive radii.
TEST_P(WebIfc, HorizontalSegmentsFollowTheRoute) {
  const QJsonArray segments = read().webifc["horizontal"].toArray();
  ASSERT_GE(segments.size(), 2);
  std::vector<double> at{GetParam().start_station};
  for (const auto& s : segments) at.push_back(at.back() + s.toObject()["length"].toDouble());
  const std::vector<StationPoint> route = stations(at);
  for (int i = 0; i < segments.size(); ++i) {
    const QJsonObject s = segments[i].toObject();
    const StationPoint& p = route[static_cast<std::size_t>(i)];
    const StationPoint& q = route[static_cast<std::size_t>(i) + 1];
    const std::string kind = s["kind"].toString().toStdString();
    EXPECT_NEAR(s["start"][0].toDouble(), p.y, 1e-6) << i;
    EXPECT_NEAR(s["start"][1].toDouble(), p.x, 1e-6) << i;
    EXPECT_NEAR(turn(s["direction"].toDouble(), p.bearing), 0, 1e-9) << i;
    const double length = s["length"].toDouble();
    const double turned = -std::remainder(q.bearing - p.bearing, 2 * kPi);  // counter-clockwise
    const double r1 = s["radius_start"].toDouble(), r2 = s["radius_end"].toDouble();
    if (i + 1 == segments.size()) {
      EXPECT_EQ(length, 0.0) << "the closing segment";
      EXPECT_EQ(kind, "LINE");
    } else if (kind == "LINE") {
      EXPECT_EQ(r1, 0.0) << i;
      EXPECT_EQ(r2, 0.0) << i;
      EXPECT_NEAR(turned, 0, 1e-9) << i;
    } else if (kind == "CIRCULARARC") {
      EXPECT_EQ(r1, r2) << i;
      EXPECT_NEAR(length / r1, turned, 1e-9) << i << ": radius and sign";
    } else {
      ASSERT_EQ(kind, "CLOTHOID") << i;
      const double k1 = r1 == 0 ? 0 : 1 / r1, k2 = r2 == 0 ? 0 : 1 / r2;
      EXPECT_NE(k1, k2) << i;
      EXPECT_NEAR(length * (k1 + k2) / 2, turned, 1e-9) << i << ": radii and sign";
    }
  }
}

// The points web-ifc evaluates along the alignment lie on the route: the
// station of a point on a line is its distance along the segment's start
// direction, on an arc its angle about the centre times the radius.
TEST_P(WebIfc, AlignmentPointsLieOnTheRoute) {
  const QJsonArray segments = read().webifc["horizontal"].toArray();
  const QJsonArray alignments = read().webifc["alignments"].toArray();
  ASSERT_EQ(alignments.size(), 1);
  const QJsonArray curves = alignments[0]["horizontal"].toArray();
  ASSERT_EQ(curves.size(), segments.size());
  std::vector<double> at;
  std::vector<std::pair<double, double>> points;  // IFC x, y
  double start = GetParam().start_station;
  for (int i = 0; i + 1 < segments.size(); ++i) {
    const QJsonObject s = segments[i].toObject();
    const std::string kind = s["kind"].toString().toStdString();
    const double x0 = s["start"][0].toDouble(), y0 = s["start"][1].toDouble(), d = s["direction"].toDouble();
    const double r = s["radius_start"].toDouble();
    const QJsonArray ps = curves[i]["points"].toArray();
    EXPECT_GE(ps.size(), 2) << i;
    for (int k = 0; k < ps.size(); ++k) {
      const double x = ps[k]["x"].toDouble(), y = ps[k]["y"].toDouble();
      double along = 0;
      if (kind == "LINE") {
        along = (x - x0) * std::cos(d) + (y - y0) * std::sin(d);
      } else if (kind == "CIRCULARARC") {
        const double cx = x0 - r * std::sin(d), cy = y0 + r * std::cos(d);  // left of the direction for r > 0
        const double a0 = std::atan2(y0 - cy, x0 - cx), a1 = std::atan2(y - cy, x - cx);
        along = std::remainder(a1 - a0, 2 * kPi) * r;
      } else if (k > 0) {
        break;  // a clothoid: its start only
      }
      at.push_back(start + along);
      points.emplace_back(x, y);
    }
    start += s["length"].toDouble();
  }
  const std::vector<StationPoint> route = stations(at);
  double worst = 0;
  for (std::size_t k = 0; k < at.size(); ++k) {
    const double miss = std::hypot(points[k].first - route[k].y, points[k].second - route[k].x);
    worst = std::max(worst, miss);
    EXPECT_LT(miss, 1e-6) << "point " << k << " at station " << number(at[k]);
  }
  EXPECT_GT(at.size(), 20u);
  RecordProperty("worst_miss_m", ::testing::PrintToString(worst));
}

// With an elevation data file web-ifc reads the vertical alignment; its
// points (distance along the alignment, height) lie on the profile as
// `kelvarn station --elevations` gives it.
TEST_P(WebIfc, VerticalPointsLieOnTheProfile) {
  const QJsonArray vertical = read().webifc["alignments"][0]["vertical"].toArray();
  if (!GetParam().elevations) {
    EXPECT_TRUE(vertical.isEmpty());
    return;
  }
  ASSERT_GE(vertical.size(), 2);
  std::vector<double> at, heights;
  for (const auto& curve : vertical)
    for (const auto& p : curve.toObject()["points"].toArray()) {
      at.push_back(GetParam().start_station + p.toObject()["x"].toDouble());
      heights.push_back(p.toObject()["y"].toDouble());
    }
  const std::vector<StationPoint> profile = stations(at, true);
  for (std::size_t k = 0; k < at.size(); ++k)
    EXPECT_NEAR(heights[k], profile[k].elevation, 1e-6) << "station " << number(at[k]);
  EXPECT_GT(at.size(), 10u);
}

INSTANTIATE_TEST_SUITE_P(BundledExamples, WebIfc, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
