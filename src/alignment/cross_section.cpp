// The crossfall of the road surface.

#include "alignment/cross_section.h"

#include <algorithm>
#include <cmath>

#include "common/failure.h"

namespace kelvarn::alignment {
namespace {

// A row's line of 0 means it has no line in a file, so the error then names the file alone.
[[noreturn]] void refuse(const std::string& file, int line, const std::string& reason) {
  if (line > 0) throw InputError(file, line, reason);
  throw InputError(file, reason);
}

// a + t (b - a), exact at both ends (t = 0 gives a, t = 1 gives b).
double lerp(double a, double b, double t) { return t < 0.5 ? a + t * (b - a) : b - (1 - t) * (b - a); }

}  // namespace

CrossSection::CrossSection(std::vector<CrossfallRow> rows, const std::string& file) : rows_(std::move(rows)) {
  for (std::size_t k = 0; k < rows_.size(); ++k) {
    const CrossfallRow& row = rows_[k];
    // This check comes first because a NaN pivot would pass the pivot comparison below, which is
    // false for NaN.
    if (!std::isfinite(row.station) || !std::isfinite(row.left_slope) || !std::isfinite(row.right_slope) ||
        !std::isfinite(row.left_pivot) || !std::isfinite(row.right_pivot))
      refuse(file, row.line, "a crossfall value is not finite");
    // Equal stations are refused too, since at() divides by the difference between neighbouring
    // stations.
    if (k > 0 && !(row.station > rows_[k - 1].station)) refuse(file, row.line, "crossfall stations must increase");
    if (row.left_pivot < row.right_pivot) refuse(file, row.line, "the left pivot line lies right of the right pivot line");
  }
}

Crossfall CrossSection::at(double station) const {
  if (!std::isfinite(station)) throw ComputeError("crossfall station is not finite");
  if (rows_.empty()) return {};
  const auto held = [](const CrossfallRow& r) {
    return Crossfall{r.left_slope, r.right_slope, r.left_pivot, r.right_pivot};
  };
  // With the ends handled here, the station lies strictly between the first and last rows, so the
  // search below finds a row that has another before it. A single row is held everywhere.
  if (station <= rows_.front().station) return held(rows_.front());
  if (station >= rows_.back().station) return held(rows_.back());
  const auto above = std::upper_bound(rows_.begin(), rows_.end(), station,
                                      [](double s, const CrossfallRow& row) { return s < row.station; });
  const CrossfallRow& b = *above;
  const CrossfallRow& a = *(above - 1);
  // Between rows at 100 and 150, station 120 gives t = 0.4, and slopes of -2 and 3 give -2 + 0.4 *
  // 5 = 0 percent.
  const double t = (station - a.station) / (b.station - a.station);
  return Crossfall{lerp(a.left_slope, b.left_slope, t), lerp(a.right_slope, b.right_slope, t),
                   lerp(a.left_pivot, b.left_pivot, t), lerp(a.right_pivot, b.right_pivot, t)};
}

SurfacePoint CrossSection::surface(double station, double offset) const {
  if (!std::isfinite(offset)) throw ComputeError("crossfall offset is not finite");
  const Crossfall c = at(station);
  // A left slope of -2 with its pivot at 0.75 puts offset 10.75 at -2 / 100 * 10 = -0.2 m. Where
  // both pivots coincide, the pivot offset itself reports the left slope.
  if (offset >= c.left_pivot) return {c.left_slope / 100 * (offset - c.left_pivot), c.left_slope};
  if (offset <= c.right_pivot) return {c.right_slope / 100 * (c.right_pivot - offset), c.right_slope};
  return {0, 0};
}

}  // namespace kelvarn::alignment
