// Positions on a clothoid (Euler spiral), the transition curve of both route
// engines.
//
// Along a clothoid the curvature grows linearly with the arc length l from
// the point of infinite radius: l * rho = A2 (A2 the parameter squared, signed:
// a negative A2 mirrors the spiral to the left).  In the local frame the
// origin is that point, x runs along its tangent and y to the side the spiral
// turns to when A2 > 0.  The heading at l is tau = l^2 / (2 A2).
//
// Where |tau| <= 2 at the evaluated point (every ordinary road spiral) the
// classic power series are summed, each term computed from the previous one,
// until a term below 1e-20 has been added.  Beyond that the series lose
// their digits to cancellation and the position is integrated instead by
// composite Gauss-Legendre quadrature of (cos, sin) of the heading, over
// pieces that turn by at most a quarter radian; both agree to about 1e-15
// relative where they meet.  A stretch that turns through more than 16 rad
// lies far out on the clothoid, where the Fresnel integrals give its end
// points to about 1e-15 relative at a small fixed cost, from the continued
// fraction of the complementary error function; beyond a heading of 250000
// rad a spiral is refused as an overflow.
#pragma once

#include "alignment/alignment_model.h"

namespace kelvarn::alignment {

// k! as a double, for k of a 16-bit counter; a ComputeError for a negative k
// or a result beyond the double range.
double factorial(int k);

// x and y of the point at arc length L (either sign) from the origin.
double spiral_x(double L, double A2);
double spiral_y(double L, double A2);

// x(l2) - x(l1) and y(l2) - y(l1) on one clothoid.
double spiral_dx(double l1, double l2, double A2);
double spiral_dy(double l1, double l2, double A2);

// Both coordinates at once, exactly as the two functions above give them;
// beyond the series limit the quadrature then runs once, not twice.
Point spiral_xy(double L, double A2);
Point spiral_dxy(double l1, double l2, double A2);

// Tangent offset q and shift p of a spiral of length L that ends at radius
// R (A2 = L R): q = x(L) - R sin(L/2R), p = y(L) - R (1 - cos(L/2R)).
double spiral_q(double L, double R);
double spiral_p(double L, double R);

// The power series themselves, with the number of terms summed; they hold
// for any tau but are used above only where |tau| <= 2.
namespace series {

struct Sum {
  double value = 0;
  int terms = 0;
};

Sum x(double L, double A2);
Sum y(double L, double A2);
Sum dx(double l1, double l2, double A2);
Sum dy(double l1, double l2, double A2);
Sum q(double L, double R);
Sum p(double L, double R);

}  // namespace series

// The same positions by composite Gauss-Legendre quadrature of the heading
// (by the Fresnel integrals far out), for any tau up to the overflow; used
// above beyond the series limit.
namespace quadrature {

double x(double L, double A2);
double y(double L, double A2);
double dx(double l1, double l2, double A2);
double dy(double l1, double l2, double A2);
double q(double L, double R);
double p(double L, double R);

}  // namespace quadrature

// The largest |tau| up to which the series are used.
inline constexpr double kSeriesTauLimit = 2.0;

}  // namespace kelvarn::alignment
