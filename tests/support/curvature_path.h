// A reference route built from nothing but its curvature.
//
// A route is described as a chain of pieces, each with a length and a
// curvature that changes linearly from k_start to k_end along it: 0 for a
// straight, 1/R (signed, positive turning right) for an arc, two different
// values for a clothoid spiral, values of opposite sign for an S-spiral
// through its inflection point.  The heading on a piece is then a quadratic
// in arc length and known exactly; the position is the integral of
// (cos, sin) of the heading, summed by six-point Gauss-Legendre quadrature
// over steps that turn by at most 0.02 rad and are at most 1 m long.  On
// pieces of road length that is good to well below 1e-9 m.  Nothing here
// shares a formula with the route engines: it is the yardstick they are
// measured against.
//
// Conventions are those of the route: X north, Y east, bearing from +X
// toward +Y, the direction of travel (cos b, sin b).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace kelvarn::reference {

struct Pose {
  double x = 0;
  double y = 0;
  double bearing = 0;  // radians, not reduced
};

struct CurvaturePiece {
  double length = 0;   // m
  double k_start = 0;  // 1/m, positive turning right
  double k_end = 0;
};

inline CurvaturePiece straight(double length) { return {length, 0, 0}; }
inline CurvaturePiece arc(double length, double k) { return {length, k, k}; }
inline CurvaturePiece spiral(double length, double k_start, double k_end) {
  return {length, k_start, k_end};
}

// Heading at distance u along the piece, starting with heading b0.
inline double heading_along(const CurvaturePiece& piece, double b0, double u) {
  if (u == 0) return b0;
  const double rate = (piece.k_end - piece.k_start) / piece.length;
  return b0 + piece.k_start * u + rate * u * u / 2;
}

// The pose a signed distance d further along the tangent of the pose.
inline Pose along_tangent(Pose p, double d) {
  return {p.x + d * std::cos(p.bearing), p.y + d * std::sin(p.bearing), p.bearing};
}

// The pose at distance u along the piece from the pose at its start.
inline Pose advance(const CurvaturePiece& piece, Pose start, double u) {
  if (u == 0) return start;
  if (piece.k_start == 0 && piece.k_end == 0) return along_tangent(start, u);
  // Gauss-Legendre nodes and weights on [-1, 1], six points (exact to degree 11).
  constexpr double node[3] = {0.2386191860831969086305017, 0.6612093864662645136613996,
                              0.9324695142031520278123016};
  constexpr double weight[3] = {0.4679139345726910473898703, 0.3607615730481386075698335,
                                0.1713244923791703450402961};
  constexpr double max_step = 1.0, max_turn = 0.02;
  const double k_max = std::max(std::abs(piece.k_start), std::abs(piece.k_end));
  const double step = std::min(max_step, max_turn / k_max);
  const int steps = std::max(1, static_cast<int>(std::ceil(std::abs(u) / step)));
  const double h = u / steps;
  double dx = 0, dy = 0;
  for (int i = 0; i < steps; ++i) {
    const double mid = (i + 0.5) * h;
    double sx = 0, sy = 0;
    for (int j = 0; j < 3; ++j) {
      for (const double side : {-1.0, 1.0}) {
        const double b = heading_along(piece, start.bearing, mid + side * node[j] * h / 2);
        sx += weight[j] * std::cos(b);
        sy += weight[j] * std::sin(b);
      }
    }
    dx += sx * h / 2;
    dy += sy * h / 2;
  }
  return {start.x + dx, start.y + dy, heading_along(piece, start.bearing, u)};
}

// A chain of pieces from a start pose.  Distances are measured from the
// start; before it and beyond the end the end tangents run on straight.
class CurvaturePath {
 public:
  CurvaturePath(Pose start, std::vector<CurvaturePiece> pieces)
      : pieces_(std::move(pieces)) {
    Pose pose = start;
    double s = 0;
    for (const CurvaturePiece& piece : pieces_) {
      starts_.push_back(s);
      poses_.push_back(pose);
      pose = advance(piece, pose, piece.length);
      s += piece.length;
    }
    starts_.push_back(s);
    poses_.push_back(pose);
  }

  double length() const { return starts_.back(); }
  Pose start() const { return poses_.front(); }
  Pose end() const { return poses_.back(); }

  // Distance from the path's start to the start of piece j (0-based); entry
  // pieces().size() is the length.
  double piece_start(std::size_t j) const { return starts_.at(j); }
  const std::vector<CurvaturePiece>& pieces() const { return pieces_; }

  Pose at(double s) const {
    if (s <= 0) return along_tangent(start(), s);
    if (s >= length()) return along_tangent(end(), s - length());
    const auto next = std::upper_bound(starts_.begin(), starts_.end(), s);
    const auto j = static_cast<std::size_t>(next - starts_.begin() - 1);
    return advance(pieces_[j], poses_[j], s - starts_[j]);
  }

 private:
  std::vector<CurvaturePiece> pieces_;
  std::vector<double> starts_;  // distance at the start of each piece, then the length
  std::vector<Pose> poses_;     // pose at the start of each piece, then at the end
};

}  // namespace kelvarn::reference
