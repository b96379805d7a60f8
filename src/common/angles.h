// Angles: the one value of pi, whole-turn reductions and degree conversions.
//
// Every angle of the program is in radians unless its name says degrees.  A
// bearing is measured clockwise from north (from +X toward +Y).  The
// reductions subtract or add whole turns one at a time, so that an angle
// already inside the range comes back bit for bit, and an angle one turn off
// loses nothing but the turn; the results of the route engines and every
// point offset from them depend on exactly these operations.
#pragma once

#include <cmath>

namespace kelvarn {

// 4 atan(1), the one value of pi every part of the program uses.
inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2 * kPi;

// Radians to degrees and back, as a * 180 / pi and a * pi / 180.
inline double rad_to_deg(double a) { return a * 180.0 / kPi; }
inline double deg_to_rad(double a) { return a * kPi / 180.0; }

// An angle brought toward [-pi, pi] by one whole turn at most: for an angle
// that lies within one turn of that range (the difference of two bearings).
inline double reduce_signed_once(double a) {
  if (a < -kPi) return a + kTwoPi;
  if (a > kPi) return a - kTwoPi;
  return a;
}

// An angle brought toward [0, 2 pi) by one whole turn at most: for an angle
// within one turn of that range.  A value a hair below 0 comes out as
// exactly 2 pi (the main-line bearing keeps that, as it always has).
inline double reduce_turn_once(double a) {
  if (a >= kTwoPi) a -= kTwoPi;
  if (a < 0) a += kTwoPi;
  return a;
}

// An angle in [0, 2 pi), by as many whole turns as it takes; a value a hair
// below 0 that would come out as exactly 2 pi is 0.  Beyond a million turns
// the remainder is taken at once instead (no bearing of a road gets there).
// A non-finite angle comes back as it is.
inline double reduce_turn(double a) {
  constexpr double kStepwiseLimit = 1e6 * kTwoPi;
  if (std::abs(a) >= kStepwiseLimit) a = std::fmod(a, kTwoPi);
  while (a >= kTwoPi) a -= kTwoPi;
  while (a < 0) a += kTwoPi;
  return a == kTwoPi ? 0 : a;
}

// An angle in [-pi, pi], as the IEEE remainder of a whole turn.
inline double reduce_signed(double a) { return std::remainder(a, kTwoPi); }

}  // namespace kelvarn
