#include "alignment/spiral.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>

#include "alignment/alignment_model.h"
#include "common/failure.h"

namespace kelvarn::alignment {

namespace {

// Summing stops after the first term below this magnitude has been added.
constexpr double kSmallestTerm = 1e-20;

// The quadrature lays pieces over which the heading turns at most this much.
constexpr double kMaxPieceTurn = 0.25;

// A stretch that turns through more than 16 rad (64 pieces) is not
// integrated piece by piece: far out on the clothoid, where the heading
// exceeds that, the Fresnel integrals are evaluated from the continued
// fraction of the complementary error function, to the rounding in a few
// dozen steps, so that the cost of a position does not grow with the turn
// and the many route queries of a layout stay fast even on a mistyped radius.
constexpr double kMaxPieces = 64;
constexpr double kFarHeading = kMaxPieces * kMaxPieceTurn;

// Beyond this heading (250000 rad, forty thousand revolutions) a spiral is
// no road at all, and its heading no longer has a digit after the point.
constexpr double kMaxHeading = 2.5e5;

// Seven-point Gauss-Legendre rule on [-1, 1].  Fewer points fall short on
// the first piece, where the heading grows from zero as l^2: six leave
// errors of 1e-14, seven reach the rounding of the series.
struct GaussNode {
  double node, weight;
};
constexpr GaussNode kGauss7[] = {
    {-0.9491079123427585245262, 0.1294849661688696932706},
    {-0.7415311855993944398639, 0.2797053914892766679015},
    {-0.4058451513773971669066, 0.3818300505051189449504},
    {0.0, 0.4179591836734693877551},
    {0.4058451513773971669066, 0.3818300505051189449504},
    {0.7415311855993944398639, 0.2797053914892766679015},
    {0.9491079123427585245262, 0.1294849661688696932706},
};

// Ratios term(n+1) / (-tau^2 term(n)) of the four series, from the
// closed forms of their terms (tau the heading at the evaluated point).
double x_ratio(int n) {
  return (4.0 * n + 1) / ((2.0 * n + 1) * (2.0 * n + 2) * (4.0 * n + 5));
}
double y_ratio(int n) {
  return (4.0 * n + 3) / ((2.0 * n + 2) * (2.0 * n + 3) * (4.0 * n + 7));
}
double q_ratio(int n) {
  return (4.0 * n + 1) * (4.0 * n + 2) /
         ((2.0 * n + 1) * (2.0 * n + 2) * (4.0 * n + 5) * (4.0 * n + 6));
}
double p_ratio(int n) {
  return (4.0 * n + 3) * (4.0 * n + 4) /
         ((2.0 * n + 2) * (2.0 * n + 3) * (4.0 * n + 7) * (4.0 * n + 8));
}

// Heading of the clothoid at arc length l: l^2 / (2 A2).  A point at the
// origin has heading 0 on any clothoid; elsewhere a zero A2 has no heading.
double heading(double l, double A2) {
  if (l == 0) return 0;
  return divide(l * l, 2 * A2, "spiral heading (zero parameter A2)");
}

// Heading at the end of a spiral of length L ending at radius R: L / (2R).
double end_heading(double L, double R) {
  if (L == 0) return 0;
  return divide(L, 2 * R, "spiral end heading (zero radius)");
}

// The common summation: term(n) for n = 0, 1, ... added until one below
// 1e-20 has been added.  A term that overflows ends the sum as an error
// rather than a loop that never ends.
template <class NextTerm>
series::Sum sum_terms(NextTerm next_term, const char* what) {
  series::Sum sum;
  double term = 100;
  while (std::fabs(term) >= kSmallestTerm) {
    term = next_term(sum.terms);
    if (!std::isfinite(term)) throw ComputeError(std::string("overflow in the series of ") + what);
    sum.value += term;
    ++sum.terms;
  }
  sum.value = require_finite(sum.value, what);
  return sum;
}

// One series term carried from the previous one: term(0) = first, then
// term(n+1) = -tau^2 ratio(n) term(n).
// The ratio is a template argument so that the summing loop inlines it.
template <double (*Ratio)(int)>
class Recurrence {
 public:
  Recurrence(double first, double tau) : term_(first), minus_tau2_(-tau * tau) {}
  double at(int n) {
    if (n > 0) term_ *= minus_tau2_ * Ratio(n - 1);
    return term_;
  }

 private:
  double term_;
  double minus_tau2_;
};

template <double (*Ratio)(int)>
series::Sum sum_recurrence(double first, double tau, const char* what) {
  Recurrence<Ratio> r(first, tau);
  return sum_terms([&](int n) { return r.at(n); }, what);
}

// The difference of one series at l2 and at l1, term by term.
template <double (*Ratio)(int)>
series::Sum sum_difference(double first2, double tau2, double first1, double tau1, const char* what) {
  Recurrence<Ratio> at_l2(first2, tau2), at_l1(first1, tau1);
  return sum_terms([&](int n) { return at_l2.at(n) - at_l1.at(n); }, what);
}

// (x, y) advance over [lo, hi] by the Gauss rule: the integrals of the
// cosine and sine of the heading.
Point gauss_piece(double lo, double hi, double A2) {
  const double mid = 0.5 * (lo + hi), half = 0.5 * (hi - lo);
  double cx = 0, sy = 0;
  for (const auto& g : kGauss7) {
    const double l = mid + half * g.node;
    const double h = l * l / (2 * A2);
    cx += g.weight * std::cos(h);
    sy += g.weight * std::sin(h);
  }
  return {half * cx, half * sy};
}

// (x, y) advance over [a, b] with a and b on one side of the origin by the
// Gauss rule: pieces of equal turn, whose ends lie at
// |l| = sqrt(a^2 + (b^2 - a^2) k/n).
Point quadrature_one_side(double a, double b, double A2, int pieces) {
  const double side = (a < 0 || b < 0) ? -1.0 : 1.0;
  Point sum;
  double lo = a;
  for (int k = 1; k <= pieces; ++k) {
    const double hi =
        k == pieces ? b : side * std::sqrt(a * a + (b * b - a * a) * k / pieces);
    const Point piece = gauss_piece(lo, hi, A2);
    sum.x += piece.x;
    sum.y += piece.y;
    lo = hi;
  }
  return sum;
}

// The point at arc length l, heading tau = l^2 / (2 |A2|) of at least
// kFarHeading.  With a = sqrt(2 |A2|) and z = |l| / a, x + i y is
// a int_0^z e^(i u^2) du = a sqrt(pi)/2 e^(i pi/4) (1 - erfc(w)) for
// w = e^(-i pi/4) z, and erfc(w) = e^(-w^2) / sqrt(pi) / (w + (1/2) / (w +
// 1 / (w + (3/2) / (w + ...)))), summed by the modified Lentz method.  At
// these headings the fraction settles to 1e-16 within 30 steps.
Point far_point(double l, double A2) {
  using Complex = std::complex<double>;
  const double a = std::sqrt(2 * std::fabs(A2));
  const Complex w = std::polar(std::fabs(l) / a, -kPi / 4);
  constexpr double kTiny = 1e-300;
  Complex fraction = w, c = w, d = 0;
  for (int n = 1; n <= 200; ++n) {
    d = w + (n / 2.0) * d;
    if (d == 0.0) d = kTiny;
    d = 1.0 / d;
    c = w + (n / 2.0) / c;
    if (c == 0.0) c = kTiny;
    const Complex step = c * d;
    fraction *= step;
    if (std::abs(step - 1.0) < 1e-16) break;
  }
  // e^(-w^2) = e^(i tau), with the heading rounded as the quadrature rounds it.
  const Complex erfc = std::polar(1.0, l * l / (2 * std::fabs(A2))) / (std::sqrt(kPi) * fraction);
  const Complex f = std::sqrt(kPi) / 2 * std::polar(1.0, kPi / 4) * (1.0 - erfc);
  const double side = l < 0 ? -1.0 : 1.0, turn = A2 < 0 ? -1.0 : 1.0;
  return {side * a * f.real(), side * turn * a * f.imag()};
}

// The point at arc length l from the origin: integrated near the origin,
// from the Fresnel integrals far out.
Point point_from_origin(double l, double A2) {
  const double tau = l * l / (2 * std::fabs(A2));
  if (tau <= kFarHeading) {
    return quadrature_one_side(0, l, A2, std::max(1, static_cast<int>(std::ceil(tau / kMaxPieceTurn))));
  }
  return far_point(l, A2);
}

// (x, y) advance over [a, b] with a and b on one side of the origin: by the
// Gauss rule over a stretch that turns little, as the difference of the two
// points from the origin over one that turns much.
Point integrate_one_side(double a, double b, double A2) {
  const double turn = std::fabs(b * b - a * a) / (2 * std::fabs(A2));
  const double wanted = std::ceil(turn / kMaxPieceTurn);
  if (wanted <= kMaxPieces) return quadrature_one_side(a, b, A2, std::max(1, static_cast<int>(wanted)));
  const double far = std::max(a * a, b * b) / (2 * std::fabs(A2));
  if (!(far <= kMaxHeading)) throw ComputeError("overflow: spiral turns too far to integrate");
  const Point from = point_from_origin(a, A2), to = point_from_origin(b, A2);
  return {to.x - from.x, to.y - from.y};
}

// (x(l2) - x(l1), y(l2) - y(l1)) by quadrature; a span across the origin
// (the inflection of an S-shape) is split there.
Point integrate_span(double l1, double l2, double A2) {
  if ((l1 < 0 && l2 > 0) || (l1 > 0 && l2 < 0)) {
    const Point first = integrate_one_side(l1, 0, A2), second = integrate_one_side(0, l2, A2);
    return {first.x + second.x, first.y + second.y};
  }
  return integrate_one_side(l1, l2, A2);
}

// The heading at the farther of two points, for the choice of method.
double span_tau(double l1, double l2, double A2) {
  const double far = std::max(std::fabs(l1), std::fabs(l2));
  return heading(far, A2);
}

bool within_series(double tau) { return std::fabs(tau) <= kSeriesTauLimit; }

// Position advance from l1 to l2, with the zero-length and zero-parameter
// rules of the series.
Point advance(double l1, double l2, double A2) {
  if (l1 == l2) return {};
  if (A2 == 0) throw ComputeError("division by zero: spiral heading (zero parameter A2)");
  return integrate_span(l1, l2, A2);
}

// q and p of a spiral ending on a circle of radius R: its end point less the
// circle's own offsets there (1 - cos a written 2 sin^2(a/2), without cancellation).
Point offsets(double L, double R) {
  if (L == 0) return {};
  const double a = end_heading(L, R);
  const Point end = integrate_span(0, L, L * R);
  const double s = std::sin(a / 2);
  return {end.x - R * std::sin(a), end.y - 2 * R * s * s};
}

}  // namespace

double factorial(int k) {
  if (k < 0) throw ComputeError("overflow: factorial of a negative number");
  double f = 1;
  for (int i = 2; i <= k; ++i) {
    f *= i;
    if (!std::isfinite(f)) throw ComputeError("overflow: factorial beyond the double range");
  }
  return f;
}

namespace series {

// x = sum (-1)^n L^(4n+1) / ((2 A2)^(2n) (2n)! (4n+1)) = L - L^5/(40 A^4) + ...
Sum x(double L, double A2) { return sum_recurrence<x_ratio>(L, heading(L, A2), "spiral x"); }

// y = sum (-1)^n L^(4n+3) / ((2 A2)^(2n+1) (2n+1)! (4n+3)) = L^3/(6 A2) - ...
Sum y(double L, double A2) {
  const double tau = heading(L, A2);
  return sum_recurrence<y_ratio>(L * tau / 3, tau, "spiral y");
}

Sum dx(double l1, double l2, double A2) {
  if (l1 == l2) return {0, 1};
  return sum_difference<x_ratio>(l2, heading(l2, A2), l1, heading(l1, A2), "spiral dx");
}

Sum dy(double l1, double l2, double A2) {
  if (l1 == l2) return {0, 1};
  const double tau2 = heading(l2, A2), tau1 = heading(l1, A2);
  return sum_difference<y_ratio>(l2 * tau2 / 3, tau2, l1 * tau1 / 3, tau1, "spiral dy");
}

// q = sum (-1)^n L^(2n+1) / (R^(2n) (2n)! (4n+1)(4n+2) 2^(2n)) = L/2 - L^3/(240 R^2) + ...
Sum q(double L, double R) { return sum_recurrence<q_ratio>(L / 2, end_heading(L, R), "spiral q"); }

// p = sum (-1)^n L^(2n+2) / (R^(2n+1) (2n+1)! (4n+3)(4n+4) 2^(2n+1)) = L^2/(24 R) - ...
Sum p(double L, double R) {
  const double tau = end_heading(L, R);
  return sum_recurrence<p_ratio>(L * tau / 12, tau, "spiral p");
}

}  // namespace series

namespace quadrature {

double x(double L, double A2) { return require_finite(advance(0, L, A2).x, "spiral x"); }
double y(double L, double A2) { return require_finite(advance(0, L, A2).y, "spiral y"); }
double dx(double l1, double l2, double A2) {
  return require_finite(advance(l1, l2, A2).x, "spiral dx");
}
double dy(double l1, double l2, double A2) {
  return require_finite(advance(l1, l2, A2).y, "spiral dy");
}
double q(double L, double R) { return require_finite(offsets(L, R).x, "spiral q"); }
double p(double L, double R) { return require_finite(offsets(L, R).y, "spiral p"); }

}  // namespace quadrature

double spiral_x(double L, double A2) {
  return within_series(heading(L, A2)) ? series::x(L, A2).value : quadrature::x(L, A2);
}

double spiral_y(double L, double A2) {
  return within_series(heading(L, A2)) ? series::y(L, A2).value : quadrature::y(L, A2);
}

double spiral_dx(double l1, double l2, double A2) {
  if (l1 == l2) return 0;
  return within_series(span_tau(l1, l2, A2)) ? series::dx(l1, l2, A2).value
                                              : quadrature::dx(l1, l2, A2);
}

double spiral_dy(double l1, double l2, double A2) {
  if (l1 == l2) return 0;
  return within_series(span_tau(l1, l2, A2)) ? series::dy(l1, l2, A2).value
                                              : quadrature::dy(l1, l2, A2);
}

Point spiral_xy(double L, double A2) {
  if (within_series(heading(L, A2))) return {series::x(L, A2).value, series::y(L, A2).value};
  const Point p = advance(0, L, A2);
  return {require_finite(p.x, "spiral x"), require_finite(p.y, "spiral y")};
}

Point spiral_dxy(double l1, double l2, double A2) {
  if (l1 == l2) return {0, 0};
  if (within_series(span_tau(l1, l2, A2))) return {series::dx(l1, l2, A2).value, series::dy(l1, l2, A2).value};
  const Point p = advance(l1, l2, A2);
  return {require_finite(p.x, "spiral dx"), require_finite(p.y, "spiral dy")};
}

double spiral_q(double L, double R) {
  return within_series(end_heading(L, R)) ? series::q(L, R).value : quadrature::q(L, R);
}

double spiral_p(double L, double R) {
  return within_series(end_heading(L, R)) ? series::p(L, R).value : quadrature::p(L, R);
}

}  // namespace kelvarn::alignment
