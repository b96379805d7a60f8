// web-ifc, the independent reader of the IFC file: it opens the demo's ramp
// bridge without an exception and without an error line in its log, finds
// one IfcBeam per real girder placed at the girder's start in IFC axes, reads
// the horizontal segments with their sign mapping, and lays the alignment
// onto the route (every point on lines and arcs, the start of clothoids:
// web-ifc's own clothoid is a few millimetres off at the end of a spiral).
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

#include "output/ifc/ifc_writer.h"
#include "output/ifc/ramp_bridge.h"
#include "support/program_run.h"

namespace kelvarn::output::ifc {
namespace {

using alignment::landxml::ElementType;

class WebIfc : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    model_ = new BridgeModel(testing::ramp_bridge(true));
    testing::Sandbox box;
    const auto file = box.home() / "bridge.ifc";
    write_ifc(file, *model_);
    const testing::Outcome run = box.execute(
        KELVARN_NODE, {std::string(KELVARN_SOURCE_DIR) + "/tests/output/ifc/webifc/check_webifc.js",
                       KELVARN_WEBIFC_MODULES, file.string()});
    status_ = run.status;
    stderr_ = run.err;
    result_ = new QJsonObject(QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).object());
  }
  static void TearDownTestSuite() {
    delete model_;
    delete result_;
  }
  void SetUp() override {
    ASSERT_EQ(status_, 0) << stderr_;
    ASSERT_FALSE(result_->isEmpty()) << "no JSON from the web-ifc script: " << stderr_;
    ASSERT_TRUE((*result_)["error"].isNull()) << (*result_)["error"].toString().toStdString();
  }
  static const QJsonObject& result() { return *result_; }
  static const BridgeModel& model() { return *model_; }

 private:
  static inline BridgeModel* model_ = nullptr;
  static inline QJsonObject* result_ = nullptr;
  static inline int status_ = -1;
  static inline std::string stderr_;
};

TEST_F(WebIfc, OpensWithoutAnErrorInItsLog) {
  EXPECT_EQ(result()["schema"].toString(), "IFC4X3_ADD2");
  const QJsonArray log = result()["log"].toArray();
  EXPECT_FALSE(log.isEmpty()) << "the log was not captured";
  for (const auto& line : log) {
    const std::string text = line.toString().toStdString();
    EXPECT_EQ(text.find("[error]"), std::string::npos) << text;
    EXPECT_EQ(text.find("[critical]"), std::string::npos) << text;
    EXPECT_EQ(text.rfind("Trace: ERROR", 0), std::string::npos) << text;
  }
}

TEST_F(WebIfc, OneBeamPerGirderAtItsStartInIfcAxes) {
  std::map<std::string, const Girder*> girders;
  for (const Deck& d : model().decks)
    for (const Girder& g : d.girders) girders[g.span + "-" + std::to_string(g.number)] = &g;
  const QJsonArray beams = result()["beams"].toArray();
  EXPECT_EQ(static_cast<std::size_t>(beams.size()), girders.size());
  for (const auto& value : beams) {
    const QJsonObject b = value.toObject();
    const std::string name = b["name"].toString().toStdString();
    ASSERT_TRUE(girders.count(name)) << name;
    const Girder& g = *girders[name];
    const QJsonArray m = b["matrix"].toArray();  // column-major 4 x 4
    ASSERT_EQ(m.size(), 16);
    EXPECT_NEAR(m[12].toDouble(), g.start.y, 1e-6) << name << ": x is east";
    EXPECT_NEAR(m[13].toDouble(), g.start.x, 1e-6) << name << ": y is north";
    EXPECT_NEAR(m[14].toDouble(), g.bearing_top.value_or(0), 1e-6) << name;
    const double len = std::hypot(g.end.x - g.start.x, g.end.y - g.start.y);
    EXPECT_NEAR(m[0].toDouble(), (g.end.y - g.start.y) / len, 1e-9) << name;
    EXPECT_NEAR(m[1].toDouble(), (g.end.x - g.start.x) / len, 1e-9) << name;
    EXPECT_NEAR(m[10].toDouble(), 1, 1e-12) << name << ": z up";
  }
}

TEST_F(WebIfc, HorizontalSegmentsCarryTheElements) {
  const auto& elements = model().alignment.elements;
  const QJsonArray segments = result()["horizontal"].toArray();
  ASSERT_EQ(static_cast<std::size_t>(segments.size()), elements.size() + 1);
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const QJsonObject s = segments[static_cast<int>(i)].toObject();
    const auto& e = elements[i];
    const char* kind = e.kind == ElementType::line ? "LINE" : e.kind == ElementType::curve ? "CIRCULARARC" : "CLOTHOID";
    EXPECT_EQ(s["kind"].toString().toStdString(), kind) << i;
    EXPECT_EQ(s["length"].toDouble(), e.length) << i;
    EXPECT_EQ(s["radius_start"].toDouble(), e.radius_start.is_infinite() ? 0 : -e.radius_start.value()) << i;
    EXPECT_EQ(s["radius_end"].toDouble(), e.radius_end.is_infinite() ? 0 : -e.radius_end.value()) << i;
    EXPECT_EQ(s["start"][0].toDouble(), e.start.y) << i;
    EXPECT_EQ(s["start"][1].toDouble(), e.start.x) << i;
    const double direction = std::remainder(s["direction"].toDouble() - (alignment::kPi / 2 - e.bearing_start),
                                            alignment::kTwoPi);
    EXPECT_NEAR(direction, 0, 1e-12) << i;
  }
  EXPECT_EQ(segments.last()["length"].toDouble(), 0.0);
}

TEST_F(WebIfc, AlignmentPointsLieOnTheRoute) {
  const alignment::InterchangeRoute route = testing::ramp_route();
  const auto& elements = model().alignment.elements;
  const QJsonArray alignments = result()["alignments"].toArray();
  ASSERT_EQ(alignments.size(), 1);
  const QJsonArray curves = alignments[0]["horizontal"].toArray();
  ASSERT_EQ(static_cast<std::size_t>(curves.size()), elements.size() + 1);
  std::size_t checked = 0;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const auto& e = elements[i];
    const QJsonArray points = curves[static_cast<int>(i)]["points"].toArray();
    ASSERT_GE(points.size(), 2) << i;
    for (int k = 0; k < points.size(); ++k) {
      if (e.kind == ElementType::spiral && k > 0) break;
      // Kelvarn plane of the point: X north = IFC y, Y east = IFC x.
      const double px = points[k]["y"].toDouble(), py = points[k]["x"].toDouble();
      double station = e.sta_start;
      if (e.kind == ElementType::line) {
        station += (px - e.start.x) * std::cos(e.bearing_start) + (py - e.start.y) * std::sin(e.bearing_start);
      } else if (e.kind == ElementType::curve) {
        const double a0 = std::atan2(e.start.y - e.center->y, e.start.x - e.center->x);
        const double a1 = std::atan2(py - e.center->y, px - e.center->x);
        station += std::abs(e.radius_start.value() * std::remainder(a1 - a0, alignment::kTwoPi));
      }
      const alignment::RoutePoint q = route.at(station);
      EXPECT_LT(std::hypot(px - q.x, py - q.y), 1e-6) << "element " << i << " point " << k;
      ++checked;
    }
    if (e.kind != ElementType::spiral) {
      // The last point is the element's end: the length is right.
      const alignment::RoutePoint end = route.at(e.sta_start + e.length);
      EXPECT_NEAR(points.last()["y"].toDouble(), end.x, 1e-6) << i;
      EXPECT_NEAR(points.last()["x"].toDouble(), end.y, 1e-6) << i;
    }
  }
  EXPECT_GT(checked, 40u);
  // The profile is read as well, from the start of the alignment.
  const QJsonArray vertical = alignments[0]["vertical"].toArray();
  ASSERT_EQ(static_cast<std::size_t>(vertical.size()), model().profile.size() + 1);
  const QJsonArray first = vertical[0]["points"].toArray();
  EXPECT_NEAR(first[0]["x"].toDouble(), 0, 1e-9);
  EXPECT_NEAR(first[0]["y"].toDouble(), model().profile[0].start_height, 1e-9);
}

}  // namespace
}  // namespace kelvarn::output::ifc
