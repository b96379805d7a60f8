// The vertical profile: the textbook crest example to its digits, a sag
// derived by hand, the public reference curves at every metre, the element
// table, and every refusal.

#include "alignment/vertical_profile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "common/failure.h"

namespace kelvarn::alignment {
namespace {

// PVI K5+030 at 427.68 between +5 % and -4 %, R = 2000.
VerticalProfile crest() { return VerticalProfile({{4800, 416.18, 0, 1}, {5030, 427.68, 2000, 2}, {5300, 416.88, 0, 3}}); }

TEST(VerticalProfile, CrestTextbookExample) {
  const VerticalProfile profile = crest();
  const ProfileElement& e = profile.elements()[1];
  EXPECT_TRUE(e.has_curve);
  EXPECT_TRUE(e.crest);
  EXPECT_NEAR(e.grade_in, 0.05, 1e-15);
  EXPECT_NEAR(e.grade_out, -0.04, 1e-15);
  EXPECT_NEAR(e.omega, -0.09, 1e-15);
  EXPECT_NEAR(e.length, 180, 1e-11);
  EXPECT_NEAR(e.tangent, 90, 1e-11);
  EXPECT_NEAR(e.external, 2.025, 1e-12);
  EXPECT_NEAR(e.start_station, 4940, 1e-11);
  EXPECT_NEAR(e.start_elevation, 423.18, 1e-11);
  EXPECT_NEAR(e.end_station, 5120, 1e-11);
  EXPECT_NEAR(e.end_elevation, 424.08, 1e-11);
  struct Query {
    double station, elevation;
  };
  const Query worked[] = {
      {4940, 423.18}, {5000, 425.28}, {5010, 425.455}, {5030, 427.68 - 2.025}, {5080, 425.28}, {5100, 424.78},
      {4800, 416.18}, {4900, 421.18}, {5200, 420.88},  {5300, 416.88},
  };
  for (const Query& q : worked) EXPECT_NEAR(profile.elevation(q.station), q.elevation, 1e-11) << q.station;
  // Grades: the tangents at the curve ends, zero at the crest's summit
  // (x = L i1 / |w| = 100 m from the curve start).
  EXPECT_NEAR(profile.grade(4940), 0.05, 1e-14);
  EXPECT_NEAR(profile.grade(5120), -0.04, 1e-14);
  EXPECT_NEAR(profile.grade(5040), 0, 1e-14);
  EXPECT_NEAR(profile.grade(4850), 0.05, 1e-15);
}

// A sag by hand: -3 % to +2 % at station 1000 (H 50), R 4000: w = 0.05,
// L = 200, T = 100, E = 1.25; at 950 x = 50 from the start: tangent 51.5,
// plus 50^2 / 8000 = 0.3125.
TEST(VerticalProfile, SagByHand) {
  const VerticalProfile profile({{700, 59}, {1000, 50, 4000}, {1400, 58}});
  const ProfileElement& e = profile.elements()[1];
  EXPECT_FALSE(e.crest);
  EXPECT_NEAR(e.length, 200, 1e-11);
  EXPECT_NEAR(e.external, 1.25, 1e-12);
  EXPECT_NEAR(profile.elevation(950), 51.8125, 1e-11);
  EXPECT_NEAR(profile.elevation(1000), 51.25, 1e-11);
  EXPECT_NEAR(profile.elevation(1050), 51.3125, 1e-11);  // tangent 51, plus 0.3125
  EXPECT_NEAR(profile.elevation(1100), 52, 1e-11);
  EXPECT_NEAR(profile.grade(1000), -0.005, 1e-14);
}

// Equal grades, a zero radius and an end radius make no curve; the PVI
// elevations come back exactly.
TEST(VerticalProfile, NoCurveWhereThereIsNoChangeOrNoRadius) {
  const VerticalProfile profile({{0, 10, 500}, {100, 11, 3000}, {200, 12, 0}, {300, 10, 0}, {400, 12, 900}});
  for (const ProfileElement& e : profile.elements()) EXPECT_FALSE(e.has_curve) << e.station;
  EXPECT_EQ(profile.elevation(300), 10);
  EXPECT_EQ(profile.elevation(400), 12);
  EXPECT_NEAR(profile.elevation(250), 11, 1e-13);
}

TEST(VerticalProfile, StationOutsideIsAnError) {
  const VerticalProfile profile = crest();
  for (const double s : {4799.999, 5300.001, std::nan(""), HUGE_VAL}) {
    EXPECT_THROW(profile.elevation(s), ComputeError) << s;
    EXPECT_THROW(profile.grade(s), ComputeError) << s;
  }
  EXPECT_FALSE(profile.contains(4799.999));
  EXPECT_TRUE(profile.contains(5300));
}

// Curves that fill their room exactly, or with the radius rounded so that
// they overlap by less than a millimetre, are accepted; beyond that refused.
TEST(VerticalProfile, RefusalsNameTheLine) {
  struct Case {
    const char* name;
    std::vector<PviRow> rows;
    int line;  // 0: accepted
    const char* reason;
  };
  // Between 0 and 100, grades +2 %, -2 %, +2 %: w = 0.04 at both PVIs, each
  // curve T = R * 0.02; room between them 100 m.
  const Case cases[] = {
      {"one row", {{0, 10, 0, 5}}, 5, "at least two"},
      {"no rows", {}, -1, "at least two"},
      {"equal stations", {{0, 10, 0, 1}, {0, 11, 0, 2}}, 2, "must increase"},
      {"decreasing", {{0, 10, 0, 1}, {100, 11, 0, 2}, {50, 12, 0, 3}}, 3, "must increase"},
      {"negative radius", {{0, 10, 0, 1}, {100, 12, -100, 2}, {200, 10, 0, 3}}, 2, "negative"},
      {"negative end radius ignored", {{0, 10, -5, 1}, {100, 12, 0, 2}, {200, 10, -5, 3}}, 0, ""},
      {"not finite", {{0, NAN, 0, 1}, {100, 12, 0, 2}}, 1, "not finite"},
      {"fills its room", {{-200, 6, 0, 1}, {0, 10, 2500, 2}, {100, 8, 2500, 3}, {300, 12, 0, 4}}, 0, ""},
      {"overlap within 1 mm", {{-200, 6, 0, 1}, {0, 10, 2500.02, 2}, {100, 8, 2500.02, 3}, {300, 12, 0, 4}}, 0, ""},
      {"overlap beyond 1 mm", {{-200, 6, 0, 1}, {0, 10, 2500.04, 2}, {100, 8, 2500.04, 3}, {300, 12, 0, 4}}, 3, "overlap"},
      {"first curve before the start", {{-49.9, 9.002, 0, 1}, {0, 10, 5000, 2}, {100, 8, 0, 3}, {300, 12, 0, 4}}, 2, "before the start"},
      {"last curve beyond the end", {{-200, 6, 0, 1}, {0, 10, 0, 2}, {100, 8, 5000, 3}, {149.9, 8.998, 0, 4}}, 3, "beyond the end"},
      {"curve reaches the start within 1 mm", {{-49.9995, 9.00001, 0, 1}, {0, 10, 2500, 2}, {100, 8, 0, 3}}, 0, ""},
      {"curve reaches the start by 2 mm", {{-49.998, 9.00004, 0, 1}, {0, 10, 2500, 2}, {100, 8, 0, 3}}, 2, "before the start"},
  };
  for (const Case& c : cases) {
    if (c.line == 0) {
      EXPECT_NO_THROW(VerticalProfile(c.rows, "levels.txt")) << c.name;
      continue;
    }
    try {
      VerticalProfile profile(c.rows, "levels.txt");
      ADD_FAILURE() << "accepted: " << c.name;
    } catch (const InputError& error) {
      const std::string detail = error.what();
      const std::string where = c.line > 0 ? "levels.txt, line " + std::to_string(c.line) + ":" : "levels.txt:";
      EXPECT_EQ(detail.rfind(where, 0), 0u) << c.name << ": " << detail;
      EXPECT_NE(detail.find(c.reason), std::string::npos) << c.name << ": " << detail;
    }
  }
}

// The public reference curves: a 100 m parabola (or a constant grade) from
// elevation 10, elevations to the 6 decimals given and the tangent's
// vertical component (the sine of the grade angle) to its 6 decimals.
TEST(VerticalProfile, ReferenceCurvesEveryMetre) {
  const std::filesystem::path folder = std::filesystem::path(KELVARN_SOURCE_DIR) / "tests/data/vertical";
  const std::regex name(R"(Vertical_(ParabolicArc|ConstantGradient)_100\.0_10\.0_(-?[0-9.]+)_(-?[0-9.]+)_Meter\.csv)");
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::smatch m;
    const std::string file = entry.path().filename().string();
    if (!std::regex_match(file, m, name)) continue;
    ++files;
    const double g1 = std::stod(m[2]) / 100, g2 = std::stod(m[3]) / 100;
    std::vector<PviRow> rows;
    if (m[1] == "ParabolicArc")
      rows = {{0, 10}, {50, 10 + 50 * g1, 100 / std::abs(g2 - g1)}, {100, 10 + 50 * g1 + 50 * g2}};
    else
      rows = {{0, 10}, {100, 10 + 100 * g1}};
    const VerticalProfile profile(rows);
    std::ifstream in(entry.path());
    std::string line;
    std::getline(in, line);  // header
    int points = 0;
    while (std::getline(in, line)) {
      double dist, y, dx, dy;
      char comma;
      std::istringstream fields(line);
      if (!(fields >> dist >> comma >> y >> comma >> dx >> comma >> dy)) continue;
      ++points;
      EXPECT_NEAR(profile.elevation(dist), y, 5.1e-7) << file << " at " << dist;
      const double g = profile.grade(dist);
      EXPECT_NEAR(g / std::sqrt(1 + g * g), dy, 5.1e-7) << file << " at " << dist;
      EXPECT_NEAR(1 / std::sqrt(1 + g * g), dx, 5.1e-7) << file << " at " << dist;
    }
    EXPECT_EQ(points, 101) << file;
  }
  EXPECT_EQ(files, 17);
}

}  // namespace
}  // namespace kelvarn::alignment
