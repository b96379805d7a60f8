// Clothoid positions: the worked 60 m spiral into R 300, the recurrence of
// the series against the closed form of their terms, the quadrature against
// the series and against a fine Simpson rule, and the failures.
#include "alignment/spiral.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "common/failure.h"

namespace kelvarn::alignment {
namespace {

// ---------------------------------------------------------------------------
// Reference: every term from its closed form, with (-1)^n, the powers and the
// factorial evaluated afresh, summed with the same stopping rule.

series::Sum naive_sum(const std::function<double(int)>& term_at) {
  series::Sum sum;
  double term = 100;
  while (std::fabs(term) >= 1e-20) {
    term = term_at(sum.terms);
    sum.value += term;
    ++sum.terms;
  }
  return sum;
}

double sign_of_term(int n) { return std::pow(-1.0, n); }

series::Sum naive_dx(double l1, double l2, double A2) {
  return naive_sum([=](int n) {
    const int k = 4 * n + 1;
    return sign_of_term(n) * (std::pow(l2, k) - std::pow(l1, k)) /
           (std::pow(2 * A2, 2 * n) * factorial(2 * n) * k);
  });
}

series::Sum naive_dy(double l1, double l2, double A2) {
  return naive_sum([=](int n) {
    const int k = 4 * n + 3;
    return sign_of_term(n) * (std::pow(l2, k) - std::pow(l1, k)) /
           (std::pow(2 * A2, 2 * n + 1) * factorial(2 * n + 1) * k);
  });
}

series::Sum naive_x(double L, double A2) {
  return naive_sum([=](int n) {
    return sign_of_term(n) * std::pow(L, 4 * n + 1) /
           (std::pow(2 * A2, 2 * n) * factorial(2 * n) * (4 * n + 1));
  });
}

series::Sum naive_y(double L, double A2) {
  return naive_sum([=](int n) {
    return sign_of_term(n) * std::pow(L, 4 * n + 3) /
           (std::pow(2 * A2, 2 * n + 1) * factorial(2 * n + 1) * (4 * n + 3));
  });
}

series::Sum naive_q(double L, double R) {
  return naive_sum([=](int n) {
    return sign_of_term(n) * std::pow(L, 2 * n + 1) /
           (std::pow(R, 2 * n) * factorial(2 * n) * (4 * n + 1) * (4 * n + 2) *
            std::pow(2.0, 2 * n));
  });
}

series::Sum naive_p(double L, double R) {
  return naive_sum([=](int n) {
    return sign_of_term(n) * std::pow(L, 2 * n + 2) /
           (std::pow(R, 2 * n + 1) * factorial(2 * n + 1) * (4 * n + 3) * (4 * n + 4) *
            std::pow(2.0, 2 * n + 1));
  });
}

// ---------------------------------------------------------------------------
// Reference: composite Simpson rule in long double, for the position advance
// from l1 to l2 on the clothoid A2, with 4096 intervals per radian of turn
// (and 4096 more): good to about 1e-14 relative up to spiral angles of 500.

struct Advance {
  long double x = 0, y = 0;
};

Advance simpson(double l1, double l2, double A2) {
  const double turn = std::fabs(l2 * l2 - l1 * l1) / (2 * std::fabs(A2));
  const long intervals = 4096 * (1 + static_cast<long>(std::ceil(turn)));
  const long double step = (static_cast<long double>(l2) - l1) / intervals;
  Advance sum;
  for (long i = 0; i <= intervals; ++i) {
    const long double l = l1 + step * i;
    const long double h = l * l / (2.0L * A2);
    const long double w = (i == 0 || i == intervals) ? 1 : (i % 2 ? 4 : 2);
    sum.x += w * std::cos(h);
    sum.y += w * std::sin(h);
  }
  return {sum.x * step / 3, sum.y * step / 3};
}

// |got - want| within rel |want|, reported with the case.
void expect_relative(double got, double want, double rel, const std::string& what) {
  EXPECT_LE(std::fabs(got - want), rel * std::fabs(want))
      << what << ": got " << got << ", want " << want;
}

std::string name_of(double a, double b, double c) {
  return "(" + std::to_string(a) + ", " + std::to_string(b) + ", " + std::to_string(c) + ")";
}

// ---------------------------------------------------------------------------

TEST(SpiralSeries, WorkedSpiralOf60MetresIntoRadius300) {
  const series::Sum x = series::x(60, 18000), y = series::y(60, 18000);
  const series::Sum q = series::q(60, 300), p = series::p(60, 300);
  EXPECT_NEAR(x.value, 59.94003, 5e-6);
  EXPECT_EQ(x.terms, 7);
  EXPECT_NEAR(y.value, 1.998572, 5e-7);
  EXPECT_NEAR(q.value, 29.99000, 5e-6);
  EXPECT_NEAR(p.value, 0.499821, 5e-7);

  // q and p are the spiral's end less the offsets of the circle it joins.
  EXPECT_NEAR(q.value, x.value - 300 * std::sin(0.1), 1e-12);
  EXPECT_NEAR(p.value, y.value - 300 * (1 - std::cos(0.1)), 1e-12);

  EXPECT_EQ(spiral_x(60, 18000), x.value);
  EXPECT_EQ(spiral_y(60, 18000), y.value);
  EXPECT_EQ(spiral_q(60, 300), q.value);
  EXPECT_EQ(spiral_p(60, 300), p.value);
}

TEST(SpiralSeries, ZeroLengthIsTheOriginWhateverTheParameter) {
  for (const double a : {18000.0, -18000.0, 0.0}) {
    for (const series::Sum s : {series::x(0, a), series::y(0, a), series::q(0, a),
                                series::p(0, a), series::dx(25, 25, a), series::dy(-7, -7, a)}) {
      EXPECT_EQ(s.value, 0) << a;
      EXPECT_EQ(s.terms, 1) << a;
    }
    for (const double v : {spiral_x(0, a), spiral_y(0, a), spiral_q(0, a), spiral_p(0, a),
                           spiral_dx(25, 25, a), spiral_dy(25, 25, a), quadrature::x(0, a),
                           quadrature::q(0, a), quadrature::dy(3, 3, a)}) {
      EXPECT_EQ(v, 0) << a;
    }
  }
}

// A spiral angle of 3 rad: the terms shrink slowly and the sum still ends.
// The stop test is absolute, so the count of 17 holds for L from about 0.79
// to 93 at this angle.
TEST(SpiralSeries, SlowSeriesAtSpiralAngleThreeEndsAfter17Terms) {
  for (const double L : {1.0, 10.0, 90.0}) {
    const double A2 = L * L / 6;
    const series::Sum x = series::x(L, A2);
    EXPECT_EQ(x.terms, 17) << L;
    expect_relative(x.value, quadrature::x(L, A2), 1e-15, "x at angle 3, L " + std::to_string(L));
  }
}

// Spirals of roads and ramps, as (l1, l2, A2): from the tangent (l1 = 0),
// between two radii of one sign (both directions) and across an inflection.
struct RoadSpiral {
  double l1, l2, A2;
};
constexpr RoadSpiral kRoadSpirals[] = {
    {0, 60, 18000},          // 60 m into R 300
    {0, 100, 25000},         // 100 m into R 250
    {0, 35, 2100},           // ramp: 35 m into R 60
    {0, 150, 150000},        // 150 m into R 1000
    {0, 80, -32000},         // left, 80 m into R -400
    {0, -70, 28000},         // traversed backwards from the tangent
    {240, 360, 144000},      // 120 m from R 600 to R 400
    {360, 240, 144000},      // the same, curvature decreasing
    {-360, -240, -144000},   // left, curvature decreasing
    {-60, 40, 24000},        // across the inflection of an S-shape
    {10000, 10100, 1.01e8},  // 100 m from R 10100 to R 10000, far from the origin
};

// A difference of positions carries the rounding of the positions it
// differences, so dx and dy are held to the size of those.
TEST(SpiralSeries, RecurrenceAgreesWithTermByTermFormula) {
  for (const auto& s : kRoadSpirals) {
    const std::string at = name_of(s.l1, s.l2, s.A2);
    const double R = s.A2 / s.l2;
    const double x_size =
        std::fabs(naive_x(s.l2, s.A2).value) + std::fabs(naive_x(s.l1, s.A2).value);
    const double y_size =
        std::fabs(naive_y(s.l2, s.A2).value) + std::fabs(naive_y(s.l1, s.A2).value);
    const struct {
      const char* what;
      series::Sum got, want;
      double size;
    } sums[] = {
        {"x", series::x(s.l2, s.A2), naive_x(s.l2, s.A2), 0},
        {"y", series::y(s.l2, s.A2), naive_y(s.l2, s.A2), 0},
        {"dx", series::dx(s.l1, s.l2, s.A2), naive_dx(s.l1, s.l2, s.A2), x_size},
        {"dy", series::dy(s.l1, s.l2, s.A2), naive_dy(s.l1, s.l2, s.A2), y_size},
        {"q", series::q(s.l2, R), naive_q(s.l2, R), 0},
        {"p", series::p(s.l2, R), naive_p(s.l2, R), 0},
    };
    for (const auto& c : sums) {
      const double size = c.size > 0 ? c.size : std::fabs(c.want.value);
      EXPECT_LE(std::fabs(c.got.value - c.want.value), 1e-15 * size)
          << c.what << at << ": got " << c.got.value << ", want " << c.want.value;
      EXPECT_EQ(c.got.terms, c.want.terms) << c.what << at;
    }
  }
}

TEST(SpiralSeries, DifferenceIsTheDifferenceOfPositionsAndAntisymmetric) {
  for (const auto& s : kRoadSpirals) {
    const std::string at = name_of(s.l1, s.l2, s.A2);
    const double dx = spiral_dx(s.l1, s.l2, s.A2), dy = spiral_dy(s.l1, s.l2, s.A2);
    const double scale = std::max(std::fabs(s.l1), std::fabs(s.l2));
    EXPECT_NEAR(dx, spiral_x(s.l2, s.A2) - spiral_x(s.l1, s.A2), 1e-14 * scale) << at;
    EXPECT_NEAR(dy, spiral_y(s.l2, s.A2) - spiral_y(s.l1, s.A2), 1e-14 * scale) << at;
    EXPECT_EQ(spiral_dx(s.l2, s.l1, s.A2), -dx) << at;
    EXPECT_EQ(spiral_dy(s.l2, s.l1, s.A2), -dy) << at;
  }
}

// A negative A2 mirrors the spiral: y changes sign, x does not, by either
// method.
TEST(SpiralSeries, NegativeParameterMirrorsOnlyTheSideOffset) {
  for (const double tau : {0.1, 1.5, 5.0, 50.0}) {
    const double L = 80, A2 = L * L / (2 * tau);
    EXPECT_EQ(spiral_x(L, -A2), spiral_x(L, A2)) << tau;
    EXPECT_EQ(spiral_y(L, -A2), -spiral_y(L, A2)) << tau;
    EXPECT_EQ(spiral_dx(20, L, -A2), spiral_dx(20, L, A2)) << tau;
    EXPECT_EQ(spiral_dy(20, L, -A2), -spiral_dy(20, L, A2)) << tau;
  }
}

// q is odd in L and even in R, p even in L and odd in R, on both sides of the
// series limit.
TEST(SpiralSeries, OffsetsKeepTheirSymmetriesOnBothSidesOfTheLimit) {
  const struct {
    double L, R;
  } spirals[] = {{60, 300}, {150, 40}, {160, 40}, {300, 50}, {1000, 50}};
  for (const auto& s : spirals) {
    const double q = spiral_q(s.L, s.R), p = spiral_p(s.L, s.R);
    const std::string at = std::to_string(s.L) + ", " + std::to_string(s.R);
    EXPECT_EQ(spiral_q(-s.L, s.R), -q) << at;
    EXPECT_EQ(spiral_q(s.L, -s.R), q) << at;
    EXPECT_EQ(spiral_p(-s.L, s.R), p) << at;
    EXPECT_EQ(spiral_p(s.L, -s.R), -p) << at;
  }
}

// Where both methods hold (spiral angle between 1 and 2 rad, and a little
// beyond) they agree to the rounding of the series.
TEST(SpiralQuadrature, AgreesWithTheSeriesBelowTheLimit) {
  for (const double tau : {1.05, 1.5, 1.9, 2.0, 2.5}) {
    for (const double L : {100.0, -30.0}) {
      for (const double side : {1.0, -1.0}) {
        const double A2 = side * L * L / (2 * tau), R = A2 / L;
        const std::string at = name_of(tau, L, side);
        expect_relative(quadrature::x(L, A2), series::x(L, A2).value, 1e-15, "x" + at);
        expect_relative(quadrature::y(L, A2), series::y(L, A2).value, 1e-15, "y" + at);
        expect_relative(quadrature::dx(0.6 * L, L, A2), series::dx(0.6 * L, L, A2).value, 2e-15,
                        "dx" + at);
        expect_relative(quadrature::dy(0.6 * L, L, A2), series::dy(0.6 * L, L, A2).value, 2e-15,
                        "dy" + at);
        expect_relative(quadrature::q(L, R), series::q(L, R).value, 2e-15, "q" + at);
        expect_relative(quadrature::p(L, R), series::p(L, R).value, 2e-15, "p" + at);
      }
    }
  }
}

// Far beyond the limit, against the fine Simpson rule.
TEST(SpiralQuadrature, LargeSpiralAnglesMatchAFineSimpsonRule) {
  for (const double tau : {5.0, 50.0, 500.0}) {
    const double L = 100, A2 = L * L / (2 * tau), R = A2 / L;
    const Advance ref = simpson(0, L, A2);
    const std::string at = " at angle " + std::to_string(tau);
    EXPECT_NEAR(spiral_x(L, A2), ref.x, 1e-13 * L) << at;
    EXPECT_NEAR(spiral_y(L, A2), ref.y, 1e-13 * L) << at;
    EXPECT_NEAR(spiral_dx(-0.3 * L, L, A2),
                static_cast<double>(ref.x + simpson(-0.3 * L, 0, A2).x), 1e-13 * L)
        << at;
    EXPECT_NEAR(spiral_q(L, R), static_cast<double>(ref.x - R * std::sin(L / (2 * R))), 1e-13 * L)
        << at;
    EXPECT_NEAR(spiral_p(L, R), static_cast<double>(ref.y - R * (1 - std::cos(L / (2 * R)))),
                1e-13 * L)
        << at;
  }
}

// Stretches that turn through more than 16 rad are taken from the Fresnel
// integrals, not integrated piece by piece: just past that switch and well
// beyond it, from the origin and between two far points, both turning
// directions, against the fine Simpson rule; and the two-coordinate forms
// give exactly the one-coordinate ones.
TEST(SpiralFarOut, FresnelFormMatchesAFineSimpsonRule) {
  for (const double tau : {16.5, 40.0, 300.0}) {
    for (const double side : {1.0, -1.0}) {
      const double L = 100, A2 = side * L * L / (2 * tau);
      const std::string at = name_of(tau, L, side);
      const Advance whole = simpson(0, L, A2), tail = simpson(0.2 * L, L, A2);
      EXPECT_NEAR(spiral_x(L, A2), whole.x, 1e-13 * L) << at;
      EXPECT_NEAR(spiral_y(L, A2), whole.y, 1e-13 * L) << at;
      EXPECT_NEAR(spiral_dx(0.2 * L, L, A2), tail.x, 1e-13 * L) << at;
      EXPECT_NEAR(spiral_dy(0.2 * L, L, A2), tail.y, 1e-13 * L) << at;
      EXPECT_EQ(spiral_xy(L, A2).x, spiral_x(L, A2)) << at;
      EXPECT_EQ(spiral_xy(-L, A2).y, spiral_y(-L, A2)) << at;
      EXPECT_EQ(spiral_dxy(0.2 * L, L, A2).x, spiral_dx(0.2 * L, L, A2)) << at;
      EXPECT_EQ(spiral_dxy(0.2 * L, L, A2).y, spiral_dy(0.2 * L, L, A2)) << at;
    }
  }
}

// 100 m between R 1010 and R 1000 far out on a left-hand clothoid (A2 =
// -1.01e7, spiral angle about 5 rad at both ends): the interchange's spiral
// between two radii.
TEST(SpiralQuadrature, SpiralBetweenTwoLargeRadiiFarFromTheOrigin) {
  const double l1 = -10100, l2 = -10000, A2 = -1.01e7;
  const Advance ref = simpson(l1, l2, A2);
  EXPECT_NEAR(spiral_dx(l1, l2, A2), ref.x, 1e-12);
  EXPECT_NEAR(spiral_dy(l1, l2, A2), ref.y, 1e-12);
  // The chord of 100 m of curve with radius about 1005 m.
  EXPECT_NEAR(std::hypot(spiral_dx(l1, l2, A2), spiral_dy(l1, l2, A2)),
              2 * 1005 * std::sin(50.0 / 1005), 1e-3);
}

TEST(SpiralFailures, ZeroParameterWithALengthIsADivisionByZero) {
  const std::function<double()> calls[] = {
      [] { return series::x(10, 0).value; },     [] { return series::y(10, 0).value; },
      [] { return series::dx(0, 10, 0).value; }, [] { return series::dy(5, 10, 0).value; },
      [] { return series::q(10, 0).value; },     [] { return series::p(10, 0).value; },
      [] { return spiral_x(10, 0); },            [] { return spiral_y(-10, 0); },
      [] { return spiral_dx(0, 10, 0); },        [] { return spiral_dy(5, 10, 0); },
      [] { return spiral_q(10, 0); },            [] { return spiral_p(10, 0); },
      [] { return quadrature::x(10, 0); },       [] { return quadrature::dy(5, 10, 0); },
      [] { return quadrature::p(10, 0); },
  };
  for (std::size_t i = 0; i < std::size(calls); ++i) {
    EXPECT_THROW(calls[i](), ComputeError) << "call " << i;
  }
}

// A spiral turning through 5e11 rad: the series overflows and the quadrature
// refuses its billions of pieces, both as errors instead of endless loops.
TEST(SpiralFailures, AbsurdSpiralAngleIsAnOverflow) {
  EXPECT_THROW(series::x(1e6, 1), ComputeError);
  EXPECT_THROW(series::dy(0, 1e6, 1), ComputeError);
  EXPECT_THROW(spiral_x(1e6, 1), ComputeError);
  EXPECT_THROW(spiral_q(1e6, 1e-6), ComputeError);
}

TEST(Factorial, ExactWithinTheDoubleRangeAndAnOverflowBeyond) {
  EXPECT_EQ(factorial(0), 1);
  EXPECT_EQ(factorial(1), 1);
  EXPECT_EQ(factorial(5), 120);
  EXPECT_EQ(factorial(20), 2432902008176640000.0);
  EXPECT_TRUE(std::isfinite(factorial(170)));
  EXPECT_THROW(factorial(171), ComputeError);
  EXPECT_THROW(factorial(-1), ComputeError);
}

}  // namespace
}  // namespace kelvarn::alignment
