// The shared helpers of the route engines: D.MMSS angles and bearings
// between points.
#include "alignment/alignment_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/failure.h"

namespace kelvarn::alignment {
namespace {

TEST(DmsToDeg, ReadsDegreesMinutesAndSecondsFromTheDigits) {
  const struct {
    double dms, degrees;
  } angles[] = {
      {30.3, 30.5},
      {45.3, 45.5},
      {0.29, 29.0 / 60},  // 100 * 0.29 lies a hair below 29
      {-12.3045, -12.5125},
      {0, 0},
      {120.0000, 120},
      {36.5212, 36.87},  // the start bearing of the example ramp
      {1.0001, 1 + 1.0 / 3600},
      {45.301525, 45 + 30.0 / 60 + 15.25 / 3600},  // further digits are decimals of seconds
      {214748.5959, 214748 + 59.0 / 60 + 59.0 / 3600},
  };
  for (const auto& a : angles) EXPECT_DOUBLE_EQ(dms_to_deg(a.dms), a.degrees) << a.dms;
}

TEST(DmsToDeg, DegreesFrom214749OnAndNonFiniteValuesFail) {
  for (const double v : {214749.0, -214749.0, 1e300, std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_THROW(dms_to_deg(v), ComputeError) << v;
  }
  EXPECT_NO_THROW(dms_to_deg(std::nextafter(214749.0, 0.0)));
  EXPECT_NO_THROW(dms_to_deg(4.9e-324));  // the longest shortest form there is
}

TEST(Azimuth, QuadrantsAndTheTieBreaksOfTheAxes) {
  const struct {
    Point to;
    double bearing;
  } bearings[] = {
      {{10, 0}, 0},
      {{0, 10}, kPi / 2},
      {{-10, 0}, kPi},
      {{0, -10}, 3 * kPi / 2},
      {{10, -10}, 7 * kPi / 4},
      {{-10, 10}, 3 * kPi / 4},
      {{0, 0}, 3 * kPi / 2},  // a point to itself
      {{10, -0.0}, 0},        // due north with a negative zero east
      {{-10, -0.0}, kPi},
  };
  for (const auto& b : bearings) {
    EXPECT_DOUBLE_EQ(azimuth({0, 0}, b.to), b.bearing) << b.to.x << ", " << b.to.y;
  }
  // The first tangent of the example main line.
  EXPECT_NEAR(rad_to_deg(azimuth({3000, 5000}, {3200, 5150})), 36.8699, 5e-5);
}

// A bearing a hair west of north rounds to a full turn, which is north.
TEST(Azimuth, StaysBelowAFullTurn) {
  EXPECT_EQ(azimuth({0, 0}, {1, -1e-17}), 0);
  EXPECT_FALSE(std::signbit(azimuth({5, 5}, {15, 5})));
}

}  // namespace
}  // namespace kelvarn::alignment
