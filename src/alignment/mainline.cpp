#include "alignment/mainline.h"

#include <cmath>
#include <string>

#include "alignment/spiral.h"
#include "common/failure.h"
#include "common/number_text.h"

namespace kelvarn::alignment {

namespace {

// ---------------------------------------------------------------- reading

std::string trim_blanks(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// Index of the first byte of the last UTF-8 character of text[0, end).
std::size_t last_char_start(const std::string& text, std::size_t end) {
  std::size_t k = end;
  while (k > 0) {
    --k;
    if ((static_cast<unsigned char>(text[k]) & 0xC0) != 0x80) break;
  }
  return k;
}

bool contains_ht(const std::string& name) {
  for (std::size_t k = 0; k + 1 < name.size(); ++k)
    if ((name[k] == 'H' || name[k] == 'h') && (name[k + 1] == 'T' || name[k + 1] == 't'))
      return true;
  return false;
}

// The switchback marking of a name line: "HT" anywhere (any case) marks the
// PI; then a last character "1" keeps the outgoing tangent normal and a
// second-to-last character "1" the incoming one.
void read_switchback_marking(PiInput& row) {
  const std::string& name = row.pi_name_line;
  if (!contains_ht(name)) return;
  row.pi_switchback = true;
  const std::size_t last = last_char_start(name, name.size());
  row.pi_sb_out_normal = name.substr(last) == "1";
  if (last > 0) {
    const std::size_t second = last_char_start(name, last);
    row.pi_sb_in_normal = name.substr(second, last - second) == "1";
  }
}

double field_number(const TextFile& file, int line, const std::string& field, const char* what) {
  const auto value = strict_number(field);
  if (!value) throw InputError(file.path, line, std::string(what) + " '" + field + "' is not a number");
  return *value;
}

// A spiral's outer radius as the file writes it: 0 is the infinite radius.
Radius outer_radius(double value) { return value == 0 ? Radius::infinite() : Radius::metres(value); }

// The outer radius as the curve formulas take it: 0 for the infinite radius.
double outer_radius_value(Radius r) { return r.is_infinite() ? 0.0 : r.value(); }

void read_data_line(const TextFile& file, int line, PiInput& row) {
  const std::string& text = file.lines[static_cast<std::size_t>(line - 1)];
  const std::size_t count = count_fields(text);
  if (count != 5 && count != 7)
    throw InputError(file.path, line,
                     "PI data line has " + std::to_string(count) +
                         " numbers; expected 5 (X Y R Ls1 Ls2) or 7 (X Y R Ls1 Ls2 Rs1 Rs2)");
  const auto fields = split_fields(text);
  row.pi_x = field_number(file, line, fields[0], "X");
  row.pi_y = field_number(file, line, fields[1], "Y");
  row.pi_radius = field_number(file, line, fields[2], "radius");
  row.pi_spiral_in = field_number(file, line, fields[3], "entry spiral length");
  row.pi_spiral_out = field_number(file, line, fields[4], "exit spiral length");
  if (fields.size() == 7) {
    row.pi_radius_in = outer_radius(field_number(file, line, fields[5], "entry spiral start radius"));
    row.pi_radius_out = outer_radius(field_number(file, line, fields[6], "exit spiral end radius"));
  }
}

// An interior PI needs a curve: a radius, and no negative length or radius
// (the formulas negate a switchback's values themselves).
void check_interior_pi(const TextFile& file, int line, const PiInput& row) {
  if (row.pi_radius == 0) throw InputError(file.path, line, "radius 0 at a PI with a curve");
  const struct {
    double value;
    const char* what;
  } values[] = {{row.pi_radius, "radius"},
                {row.pi_spiral_in, "entry spiral length"},
                {row.pi_spiral_out, "exit spiral length"},
                {outer_radius_value(row.pi_radius_in), "entry spiral start radius"},
                {outer_radius_value(row.pi_radius_out), "exit spiral end radius"}};
  for (const auto& v : values)
    if (v.value < 0)
      throw InputError(file.path, line,
                       std::string("negative ") + v.what + " at a PI with a curve");
  if (row.pi_radius_in == Radius::metres(row.pi_radius) && row.pi_spiral_in != 0)
    throw InputError(file.path, line, "entry spiral starts at the arc's own radius");
  if (row.pi_radius_out == Radius::metres(row.pi_radius) && row.pi_spiral_out != 0)
    throw InputError(file.path, line, "exit spiral ends at the arc's own radius");
}

// ---------------------------------------------------------------- geometry

// The rows under construction: the build's own, mutable until the route
// takes them over.
struct Work {
  double start_station = 0;
  std::vector<PiRow> rows;  // PI i is rows[i - 1]

  int pi_count() const { return static_cast<int>(rows.size()); }
  PiRow& pi(int i) { return rows.at(static_cast<std::size_t>(i - 1)); }
  const PiRow& pi(int i) const { return rows.at(static_cast<std::size_t>(i - 1)); }
};

// A value reduced once into [-pi, pi] (one step of 2 pi only).
double reduce_once(double v) { return reduce_signed_once(v); }

// The same angle turned by a whole turn toward the other side of zero.
double flip_turn(double a) { return a >= 0 ? a - kTwoPi : a + kTwoPi; }

double sign_of(double v) { return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0); }

Point direction(double bearing) { return {std::cos(bearing), std::sin(bearing)}; }

double distance(Point a, Point b) { return std::hypot(b.x - a.x, b.y - a.y); }

// The point at clothoid length v (signed) of a full spiral laid from `origin`
// along `bearing` with parameter A2.
Point spiral_point(Point origin, double bearing, double v, double A2) {
  const Point local = spiral_xy(v, A2);
  return origin + rot(bearing, local.x, local.y);
}

// rot(theta, x, y) with the cosine and sine of theta given.
Point turned(double c, double s, double x, double y) { return {x * c - y * s, x * s + y * c}; }

// The same, with the bearing's cosine and sine given.
Point spiral_point(Point origin, double c, double s, double v, double A2) {
  const Point local = spiral_xy(v, A2);
  return origin + turned(c, s, local.x, local.y);
}

// The lead term l0/(2 Rs s): how far the imaginary full spiral's tangent is
// turned back from the real tangent at an incomplete spiral's outer end.
double lead_turn(double lead, double Rs, double s) {
  return Rs != 0 ? divide(lead, 2 * Rs * s, "imaginary spiral lead turn") : 0.0;
}

// The imaginary lead l0 = R Ls / (Rs - R) of an incomplete spiral from Rs.
double spiral_lead(double R, double Ls, double Rs) {
  return Rs != 0 ? divide(R * Ls, Rs - R, "imaginary spiral lead") : 0.0;
}

bool is_switchback_values(double R, double Rs1, double Rs2, double Ls1, double Ls2) {
  return Ls1 < 0 || Ls2 < 0 || R < 0 || Rs1 < 0 || Rs2 < 0;
}

// Per-curve values that every stretch of the curve uses.
struct CurveFrame {
  double s;      // turn direction, +1 right, -1 left
  double sigma;  // -1 at a switchback (its stored lengths are negated), else +1
  double R, Ls1, Ls2, l01, l02, Rs1, Rs2;
  double theta0, theta3;  // bearings of the imaginary full spirals' tangents
};

CurveFrame curve_frame(const PiRow& row) {
  CurveFrame f{};
  f.s = sign_of(row.pi_deflection);
  f.sigma = row.as_read.pi_switchback ? -1.0 : 1.0;
  f.R = row.curve_radius;
  f.Ls1 = row.curve_spiral_in;
  f.Ls2 = row.curve_spiral_out;
  f.Rs1 = row.curve_radius_in;
  f.Rs2 = row.curve_radius_out;
  f.l01 = row.spiral_lead_in;
  f.l02 = row.spiral_lead_out;
  f.theta0 = row.virtual_bearing_in;
  f.theta3 = row.virtual_bearing_out;
  return f;
}

// Entry spiral parameter A2 = s R (Ls1 + l01) and the exit spiral's, laid
// backwards from the curve end: A2 = -s R (Ls2 + l02).
double entry_A2(const CurveFrame& f) { return f.s * f.R * (f.Ls1 + f.l01); }
double exit_A2(const CurveFrame& f) { return -f.s * f.R * (f.Ls2 + f.l02); }

// ---------------------------------------------------------------- build passes

void set_azimuths(Work& t) {
  const int n = t.pi_count();
  for (int i = 1; i <= n - 1; ++i)
    t.pi(i).pi_azimuth = azimuth({t.pi(i).as_read.pi_x, t.pi(i).as_read.pi_y}, {t.pi(i + 1).as_read.pi_x, t.pi(i + 1).as_read.pi_y});
}

Point pi_point(const Work& t, int i) { return {t.pi(i).as_read.pi_x, t.pi(i).as_read.pi_y}; }

// A switchback's tangents are travelled toward or away from its PI as its
// digit flags say; an azimuth shared by two switchbacks takes the later's.
void set_switchback_azimuths(Work& t) {
  const int n = t.pi_count();
  for (int i = 2; i <= n - 1; ++i) {
    const PiRow& row = t.pi(i);
    if (!row.as_read.pi_switchback) continue;
    t.pi(i - 1).pi_azimuth = row.as_read.pi_sb_in_normal ? azimuth(pi_point(t, i - 1), pi_point(t, i))
                                                      : azimuth(pi_point(t, i), pi_point(t, i - 1));
    t.pi(i).pi_azimuth = row.as_read.pi_sb_out_normal ? azimuth(pi_point(t, i), pi_point(t, i + 1))
                                                   : azimuth(pi_point(t, i + 1), pi_point(t, i));
  }
}

void set_deflections(Work& t) {
  const int n = t.pi_count();
  for (int i = 2; i <= n - 1; ++i) {
    PiRow& row = t.pi(i);
    double d = reduce_once(row.pi_azimuth - t.pi(i - 1).pi_azimuth);
    if (row.as_read.pi_switchback) d = d < 0 ? d + kTwoPi : d - kTwoPi;
    if (d == 0)
      throw ComputeError("zero deflection at PI " + std::to_string(i) + " '" + row.as_read.pi_name_line +
                         "': it lies on the line through its neighbours");
    row.pi_deflection = d;
  }
}

// The values the curve formulas take: as read, negated at an interior
// switchback (its curve is laid out backwards).
void set_formula_values(Work& t) {
  const int n = t.pi_count();
  for (int i = 1; i <= n; ++i) {
    PiRow& row = t.pi(i);
    const PiInput& in = row.as_read;
    const double sign = in.pi_switchback && i > 1 && i < n ? -1.0 : 1.0;
    row.curve_radius = sign * in.pi_radius;
    row.curve_spiral_in = sign * in.pi_spiral_in;
    row.curve_spiral_out = sign * in.pi_spiral_out;
    row.curve_radius_in = sign * outer_radius_value(in.pi_radius_in);
    row.curve_radius_out = sign * outer_radius_value(in.pi_radius_out);
  }
}

void set_curve_elements(Work& t) {
  const int n = t.pi_count();
  for (int i = 1; i <= n; ++i) t.pi(i).tangent_in = t.pi(i).tangent_out = 0;
  for (int i = 2; i <= n - 1; ++i) {
    PiRow& row = t.pi(i);
    const CurveElements e =
        zx_curve_elements(row.curve_radius, row.curve_radius_in, row.curve_radius_out, row.curve_spiral_in,
                          row.curve_spiral_out, row.pi_deflection, t.pi(i - 1).pi_azimuth, row.pi_azimuth);
    row.tangent_in = e.tangent_in;
    row.tangent_out = e.tangent_out;
    row.spiral_lead_in = e.lead_in;
    row.spiral_lead_out = e.lead_out;
    row.virtual_bearing_in = e.virtual_bearing_in;
    row.virtual_bearing_out = e.virtual_bearing_out;
    row.virtual_deflection = e.virtual_deflection;
    // The imaginary full curve turns through s alpha': (Ls1 + l01)/2R on its
    // entry spiral, Lc/R on the arc and (Ls2 + l02)/2R on its exit spiral.
    const double turn = sign_of(row.pi_deflection) * e.virtual_deflection;
    const double sum_ls = row.curve_spiral_in + row.curve_spiral_out;
    const double sum_leads = e.lead_in + e.lead_out;
    row.arc_length = turn * row.curve_radius - (sum_ls + sum_leads) / 2;
    row.curve_length = turn * row.curve_radius + (sum_ls - sum_leads) / 2;
    if (row.as_read.pi_switchback) row.curve_length = -row.curve_length;
  }
}

// Signed distances between consecutive PIs along the direction of travel: a
// switchback's reversed tangent is travelled away from the PI ahead.
std::vector<double> pi_distances(const Work& t) {
  const int n = t.pi_count();
  std::vector<double> d(static_cast<std::size_t>(n), 0.0);  // d[i] = D(i), i = 1..n-1
  for (int i = 2; i <= n; ++i) d[static_cast<std::size_t>(i - 1)] = distance(pi_point(t, i - 1), pi_point(t, i));
  for (int i = 2; i <= n - 1; ++i) {
    const PiRow& row = t.pi(i);
    if (!row.as_read.pi_switchback) continue;
    auto& in = d[static_cast<std::size_t>(i - 1)];
    auto& out = d[static_cast<std::size_t>(i)];
    in = row.as_read.pi_sb_in_normal ? std::abs(in) : -std::abs(in);
    out = row.as_read.pi_sb_out_normal ? std::abs(out) : -std::abs(out);
  }
  return d;
}

void set_stations(Work& t) {
  const int n = t.pi_count();
  const std::vector<double> d = pi_distances(t);
  t.pi(1).pi_station = t.start_station;
  for (int i = 2; i <= n; ++i) {
    // Row 1 has no curve: its T1, T2 and L are 0.
    const PiRow& prev = t.pi(i - 1);
    t.pi(i).pi_station = prev.pi_station + d[static_cast<std::size_t>(i - 1)] + prev.curve_length -
                         (prev.tangent_in + prev.tangent_out);
  }
  for (int i = 2; i <= n - 1; ++i) {
    PiRow& row = t.pi(i);
    const double ls1 = std::abs(row.curve_spiral_in), ls2 = std::abs(row.curve_spiral_out);
    const double zh = row.pi_station - row.tangent_in;
    row.curve_start_station = zh;
    row.arc_start_station = zh + ls1;
    row.curve_mid_station = zh + row.curve_length / 2 + (ls1 - ls2) / 2;
    row.arc_end_station = zh + row.curve_length - ls2;
    row.curve_end_station = zh + row.curve_length;
  }
}

void set_end_key_points(PiRow& row) {
  row.curve_start_x = row.arc_start_x = row.curve_mid_x = row.arc_end_x = row.curve_end_x = row.as_read.pi_x;
  row.curve_start_y = row.arc_start_y = row.curve_mid_y = row.arc_end_y = row.curve_end_y = row.as_read.pi_y;
}

// Arc start from the entry spiral, laid from the curve start along the
// imaginary full spiral; the bearing there is theta' + (Ls1 + l01)/(2 R s).
void set_arc_start(PiRow& row, double azimuth_in) {
  const CurveFrame f = curve_frame(row);
  const Point curve_start{row.curve_start_x, row.curve_start_y};
  Point arc_start = curve_start, origin = curve_start;
  if (f.Ls1 != 0) {
    const double A2 = entry_A2(f);
    const Point lead = spiral_xy(f.sigma * f.l01, A2);
    origin = curve_start - rot(f.theta0, lead.x, lead.y);
    arc_start = spiral_point(origin, f.theta0, f.sigma * (f.Ls1 + f.l01), A2);
  }
  row.spiral_origin_in_x = origin.x;
  row.spiral_origin_in_y = origin.y;
  row.arc_start_x = arc_start.x;
  row.arc_start_y = arc_start.y;
  const double theta_prime = azimuth_in - lead_turn(f.l01, f.Rs1, f.s);
  row.arc_start_bearing = theta_prime + divide(f.Ls1 + f.l01, 2 * f.R * f.s, "arc start bearing");
}

// Arc end from the exit spiral, laid backwards from the curve end.
void set_arc_end(PiRow& row) {
  const CurveFrame f = curve_frame(row);
  const Point curve_end{row.curve_end_x, row.curve_end_y};
  Point arc_end = curve_end, origin = curve_end;
  if (f.Ls2 != 0) {
    const double phi = kPi + f.theta3;
    const double A2 = exit_A2(f);
    const Point lead = spiral_xy(f.sigma * f.l02, A2);
    origin = curve_end - rot(phi, lead.x, lead.y);
    arc_end = spiral_point(origin, phi, f.sigma * (f.Ls2 + f.l02), A2);
  }
  row.spiral_origin_out_x = origin.x;
  row.spiral_origin_out_y = origin.y;
  row.arc_end_x = arc_end.x;
  row.arc_end_y = arc_end.y;
  const double theta_second = row.pi_azimuth + lead_turn(f.l02, f.Rs2, f.s);
  row.arc_end_bearing = theta_second - divide(f.Ls2 + f.l02, 2 * f.R * f.s, "arc end bearing");
}

void set_arc_middle(PiRow& row) {
  const double s = sign_of(row.pi_deflection);
  const double r = s * std::abs(row.curve_radius);
  const double u = std::abs(row.arc_length) / 2;
  const Point mid = Point{row.arc_start_x, row.arc_start_y} +
                    rot(row.arc_start_bearing, zx_arc_x(u, r), zx_arc_y(u, r));
  row.curve_mid_x = mid.x;
  row.curve_mid_y = mid.y;
  row.curve_mid_bearing = row.arc_start_bearing + divide(row.arc_length, 2 * row.curve_radius * s, "arc middle bearing");
}

void set_key_points(Work& t) {
  const int n = t.pi_count();
  set_end_key_points(t.pi(1));
  set_end_key_points(t.pi(n));
  for (int i = 2; i <= n - 1; ++i) {
    PiRow& row = t.pi(i);
    const double a_in = t.pi(i - 1).pi_azimuth;
    const Point pi = pi_point(t, i);
    const Point start = pi + row.tangent_in * direction(a_in + kPi);
    const Point end = pi + row.tangent_out * direction(row.pi_azimuth);
    row.curve_start_x = start.x;
    row.curve_start_y = start.y;
    row.curve_end_x = end.x;
    row.curve_end_y = end.y;
    row.turn_right = row.pi_deflection > 0;
    set_arc_start(row, a_in);
    set_arc_end(row);
    set_arc_middle(row);
  }
}

void set_query_trig(Work& t) {
  const int n = t.pi_count();
  for (int i = 1; i <= n; ++i) {
    PiRow& row = t.pi(i);
    row.azimuth_cos = std::cos(row.pi_azimuth);
    row.azimuth_sin = std::sin(row.pi_azimuth);
    if (i == 1 || i == n) continue;
    row.entry_cos = std::cos(row.virtual_bearing_in);
    row.entry_sin = std::sin(row.virtual_bearing_in);
    row.exit_cos = std::cos(kPi + row.virtual_bearing_out);
    row.exit_sin = std::sin(kPi + row.virtual_bearing_out);
    row.arc_start_cos = std::cos(row.arc_start_bearing);
    row.arc_start_sin = std::sin(row.arc_start_bearing);
  }
}

void check_finite(const Work& t) {
  for (const PiRow& r : t.rows) {
    const double values[] = {r.pi_azimuth, r.tangent_in, r.tangent_out, r.curve_length, r.arc_length,
                             r.pi_station, r.curve_start_station, r.curve_end_station,
                             r.curve_start_x, r.curve_start_y, r.arc_start_x, r.arc_start_y,
                             r.curve_mid_x, r.curve_mid_y, r.arc_end_x, r.arc_end_y, r.curve_end_x,
                             r.curve_end_y, r.arc_start_bearing, r.arc_end_bearing, r.curve_mid_bearing,
                             r.spiral_origin_in_x, r.spiral_origin_in_y, r.spiral_origin_out_x,
                             r.spiral_origin_out_y};
    for (double v : values) require_finite(v, ("curve of PI '" + r.as_read.pi_name_line + "'").c_str());
  }
}

// ---------------------------------------------------------------- query

RoutePoint along(Point from, double bearing, double c, double s, double d) {
  return {from.x + d * c, from.y + d * s, bearing};
}

// Along the outgoing tangent of a row, d past `from`.
RoutePoint along_tangent(const PiRow& row, Point from, double d) {
  return along(from, row.pi_azimuth, row.azimuth_cos, row.azimuth_sin, d);
}

RoutePoint entry_spiral(const PiRow& row, double azimuth_in, double u) {
  const CurveFrame f = curve_frame(row);
  const double v = u + f.l01;
  RoutePoint p{row.curve_start_x, row.curve_start_y, 0};
  if (u != 0) {
    const Point q = spiral_point({row.spiral_origin_in_x, row.spiral_origin_in_y}, row.entry_cos,
                                 row.entry_sin, f.sigma * v, entry_A2(f));
    p.x = q.x;
    p.y = q.y;
  }
  p.bearing = azimuth_in - lead_turn(f.l01, f.Rs1, f.s) + v * v / (2 * f.R * (f.Ls1 + f.l01) * f.s);
  return p;
}

RoutePoint circular_arc(const PiRow& row, double u) {
  const double s = sign_of(row.pi_deflection);
  const double r = s * std::abs(row.curve_radius);
  const Point q = Point{row.arc_start_x, row.arc_start_y} +
                  turned(row.arc_start_cos, row.arc_start_sin, zx_arc_x(std::abs(u), r),
                         zx_arc_y(std::abs(u), r));
  return {q.x, q.y, row.arc_start_bearing + u / (s * row.curve_radius)};
}

RoutePoint exit_spiral(const PiRow& row, double u) {
  const CurveFrame f = curve_frame(row);
  const double v = u + f.l02;
  const Point q = spiral_point({row.spiral_origin_out_x, row.spiral_origin_out_y}, row.exit_cos,
                               row.exit_sin, f.sigma * v, exit_A2(f));
  const double bearing =
      row.pi_azimuth + lead_turn(f.l02, f.Rs2, f.s) - v * v / (2 * f.R * (f.Ls2 + f.l02) * f.s);
  return {q.x, q.y, bearing};
}

double reduce_bearing(double b) { return reduce_turn_once(b); }

// The answer of a query, its bearing reduced; coordinates near the end of
// the double range may overflow on the way out, and then fail here.
RoutePoint finished(RoutePoint p) {
  require_finite(p.x, "X of a route point");
  require_finite(p.y, "Y of a route point");
  p.bearing = reduce_bearing(require_finite(p.bearing, "bearing of a route point"));
  return p;
}

}  // namespace

// A curve whose spirals turn through more than its deflection has no arc
// left: its arc length comes out negative and the curve doubles back on
// itself.  The first such PI (ordinary, not a switchback, whose formulas
// lay its curve out backwards on purpose), 1-based; 0 when there is none.
constexpr double kArcLengthTolerance = 1e-6;  // metres: spirals that meet exactly leave an arc of 0

int first_negative_arc(const Work& t) {
  for (int i = 2; i <= t.pi_count() - 1; ++i) {
    const PiRow& row = t.pi(i);
    if (!row.as_read.pi_switchback && row.arc_length < -kArcLengthTolerance) return i;
  }
  return 0;
}

std::string negative_arc_detail(const PiRow& row) {
  return "the spirals of PI '" + row.as_read.pi_name_line + "' (" + shortest_text(row.as_read.pi_spiral_in) +
         " + " + shortest_text(row.as_read.pi_spiral_out) + " m at radius " + shortest_text(row.as_read.pi_radius) +
         " m) turn through more than its deflection of " + fixed_text(rad_to_deg(std::abs(row.pi_deflection)), 3) +
         " degrees: the arc between them would be " + fixed_text(row.arc_length, 3) +
         " m long; shorten the spirals or enlarge the radius";
}

// The curve elements of every PI, as the build derives them first.
Work curve_work(const MainlineInput& input) {
  Work table;
  table.start_station = input.start_station;
  table.rows.reserve(input.pis.size());
  for (const PiInput& pi : input.pis) table.rows.push_back(PiRow{pi});
  set_azimuths(table);
  set_switchback_azimuths(table);
  set_deflections(table);
  set_formula_values(table);
  set_curve_elements(table);
  return table;
}

// ---------------------------------------------------------------- interface

MainlineInput zx_read_alignment(const TextFile& file) {
  MainlineInput input;
  FreeFormatReader head(file);
  head.read_text("title");
  input.start_station = head.read_number("start station");

  std::vector<int> data_lines;
  for (int line = head.next_line(); line <= static_cast<int>(file.lines.size()); line += 2) {
    PiInput row;
    row.pi_name_line = trim_blanks(file.lines[static_cast<std::size_t>(line - 1)]);
    if (row.pi_name_line.empty()) break;
    if (input.pis.size() == static_cast<std::size_t>(kTableCapacity))
      throw InputError(file.path, line, "more than " + std::to_string(kTableCapacity) + " PIs");
    if (line + 1 > static_cast<int>(file.lines.size()))
      throw InputError(file.path, line, "name line '" + row.pi_name_line + "' without its data line");
    read_data_line(file, line + 1, row);
    read_switchback_marking(row);
    input.pis.push_back(row);
    data_lines.push_back(line + 1);
  }
  const std::size_t n = input.pis.size();
  if (n < 2) throw InputError(file.path, "a main line needs at least two PIs (start and end point)");
  for (std::size_t k = 1; k + 1 < n; ++k) check_interior_pi(file, data_lines[k], input.pis[k]);
  // The spirals must fit their deflection; the curve elements are derived
  // here once for that, so that the refusal names the PI's data line.
  const Work elements = curve_work(input);
  if (const int pi = first_negative_arc(elements); pi != 0)
    throw InputError(file.path, data_lines[static_cast<std::size_t>(pi - 1)], negative_arc_detail(elements.pi(pi)));
  return input;
}

std::vector<PiRow> zx_build_alignment(const MainlineInput& input) {
  if (input.pis.size() < 2) throw ComputeError("a main line needs at least two PIs");
  if (input.pis.size() > static_cast<std::size_t>(kTableCapacity))
    throw ComputeError("more than " + std::to_string(kTableCapacity) + " PIs");
  Work table = curve_work(input);
  if (const int pi = first_negative_arc(table); pi != 0) throw ComputeError(negative_arc_detail(table.pi(pi)));
  set_stations(table);
  set_key_points(table);
  set_query_trig(table);
  check_finite(table);
  return std::move(table.rows);
}

MainlineRoute build_mainline_route(const MainlineInput& input) {
  return MainlineRoute(input.start_station, zx_build_alignment(input));
}

CurveElements zx_curve_elements(double R, double Rs1, double Rs2, double Ls1, double Ls2,
                                double deflection, double azimuth_in, double azimuth_out) {
  const double s = sign_of(deflection);
  if (s == 0) throw ComputeError("zero deflection");
  const bool switchback = is_switchback_values(R, Rs1, Rs2, Ls1, Ls2);
  const double sigma = switchback ? -1.0 : 1.0;
  CurveElements e;

  // Imaginary leads and the tangent bearings of the imaginary full spirals.
  e.lead_in = spiral_lead(R, Ls1, Rs1);
  e.lead_out = spiral_lead(R, Ls2, Rs2);
  const double turn_in = lead_turn(e.lead_in, Rs1, s), turn_out = lead_turn(e.lead_out, Rs2, s);
  const double theta0 = reduce_once(azimuth_in - turn_in);
  const double theta3 = reduce_once(azimuth_out + turn_out);

  // Imaginary deflection: the reduced difference of the two bearings, made to
  // turn past half a circle at a switchback and the same way as the real
  // deflection; then carried by whole turns onto delta + both lead turns,
  // since a long lead can turn the imaginary curve through more than a turn.
  double alpha = reduce_once(theta3 - theta0);
  if (switchback) alpha = flip_turn(alpha);
  if (deflection * alpha < 0) alpha = flip_turn(alpha);
  const double target = deflection + turn_in + turn_out;
  alpha += kTwoPi * std::round((target - alpha) / kTwoPi);

  const double p1 = spiral_p(Ls1 + e.lead_in, R), q1 = spiral_q(Ls1 + e.lead_in, R);
  const double p2 = spiral_p(Ls2 + e.lead_out, R), q2 = spiral_q(Ls2 + e.lead_out, R);
  double t1 = zx_tangent_in(R, p1, p2, q1, s * alpha);
  double t2 = zx_tangent_out(R, p1, p2, q2, s * alpha);
  if (switchback) {
    t1 = -t1;
    t2 = -t2;
  }

  // Imaginary curve ends around the imaginary PI at the local origin, then
  // the real curve ends found on the imaginary spirals.
  const Point p_start = -t1 * direction(theta0);
  const Point p_end = t2 * direction(theta3);
  Point s1 = p_start, s2 = p_end;
  if (Ls1 != 0) {
    const double A2 = s * R * (Ls1 + e.lead_in);
    s1 = spiral_point(p_start, theta0, sigma * e.lead_in, A2);
  }
  if (Ls2 != 0) {
    const double A2 = -s * R * (Ls2 + e.lead_out);
    s2 = spiral_point(p_end, kPi + theta3, sigma * e.lead_out, A2);
  }

  // The real PI lies where the real tangents through the real curve ends meet.
  const Point a = direction(azimuth_in), b = direction(azimuth_out);
  const Point pi = zx_line_intersect(s1, {s1.x + 100 * a.x, s1.y + 100 * a.y}, s2,
                                     {s2.x + 100 * b.x, s2.y + 100 * b.y});
  e.tangent_in = distance(pi, s1);
  e.tangent_out = distance(pi, s2);
  if (switchback) {
    // A curve end beyond the PI along the direction of travel has a negative
    // tangent length.
    if (std::abs(reduce_once(azimuth(pi, s1) - azimuth_in)) < 0.0001) e.tangent_in = -e.tangent_in;
    if (std::abs(reduce_once(azimuth(s2, pi) - azimuth_out)) < 0.0001) e.tangent_out = -e.tangent_out;
  }
  e.virtual_bearing_in = theta0;
  e.virtual_bearing_out = theta3;
  e.virtual_deflection = alpha;
  return e;
}

double zx_tangent_in(double R, double p1, double p2, double q1, double turn) {
  return divide(R + p2 - (R + p1) * std::cos(turn), std::sin(turn), "tangent length T1") + q1;
}

double zx_tangent_out(double R, double p1, double p2, double q2, double turn) {
  return divide(R + p1 - (R + p2) * std::cos(turn), std::sin(turn), "tangent length T2") + q2;
}

// Solved parametrically from point 1: an east-west line has no usable slope
// in the first coordinate, but its direction vector is as good as any.
Point zx_line_intersect(Point p1, Point p2, Point p3, Point p4) {
  const double x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y, x3 = p3.x, y3 = p3.y, x4 = p4.x, y4 = p4.y;
  const double d1x = x2 - x1, d1y = y2 - y1;
  const double d2x = x4 - x3, d2y = y4 - y3;
  const double cross = d1x * d2y - d1y * d2x;
  const double t = divide((x3 - x1) * d2y - (y3 - y1) * d2x, cross, "intersection of parallel lines");
  return {x1 + t * d1x, y1 + t * d1y};
}

double zx_arc_x(double l, double r) { return r * std::sin(divide(l, r, "arc angle")); }

double zx_arc_y(double l, double r) { return r * (1 - std::cos(divide(l, r, "arc angle"))); }

namespace {

// The stretches of the main line a station can lie on.
enum class Stretch { entry_spiral, arc, exit_spiral, tangent_after, first_tangent, last_tangent };

// The stretch that holds a station and the PI it belongs to (a tangent
// belongs to the PI whose curve it leaves; the first tangent to PI 1).
struct Located {
  Stretch stretch;
  int i;
};

// Where the stretches meet, the later one in this order holds the station:
// entry spiral, arc, exit spiral, the tangent after the curve, the first
// tangent (up to the second PI's curve start), the last tangent (from the
// last curve's end).
Located locate(const MainlineRoute& t, double station) {
  const int n = t.pi_count();
  // A route of two PIs is the straight line from PI 1, stationed from the start.
  if (n == 2) return {Stretch::first_tangent, 1};
  const PiRow& last = t.pi(n - 1);
  if (station >= last.curve_end_station) return {Stretch::last_tangent, n - 1};
  if (station <= t.pi(2).curve_start_station) return {Stretch::first_tangent, 1};

  // The curve whose start is the last one at or before the station (rows
  // 2..n-1 exist: n >= 3 here).
  int i = n - 1;
  const std::vector<PiRow>& rows = t.rows();
  for (int k = 2; k <= n - 2; ++k)
    if (rows[static_cast<std::size_t>(k - 1)].curve_start_station <= station &&
        station < rows[static_cast<std::size_t>(k)].curve_start_station) {
      i = k;
      break;
    }
  const PiRow& row = t.pi(i);
  const double next_start = t.pi(i + 1).curve_start_station;
  if (row.curve_end_station <= station && station <= next_start) return {Stretch::tangent_after, i};
  if (row.arc_end_station < station && station < row.curve_end_station) return {Stretch::exit_spiral, i};
  if (row.arc_start_station <= station && station <= row.arc_end_station) return {Stretch::arc, i};
  if (row.curve_start_station <= station && station < row.arc_start_station)
    return {Stretch::entry_spiral, i};
  throw ComputeError("station " + std::to_string(station) + " lies on no stretch of the main line");
}

// -1 at a switchback, whose curve the formulas lay out against the stations.
double station_sense(const PiRow& row) { return row.as_read.pi_switchback ? -1.0 : 1.0; }

}  // namespace

RoutePoint zx_station_to_xy(const MainlineRoute& t, double station) {
  const Located at = locate(t, station);
  const PiRow& row = t.pi(at.i);
  const double u_sign = station_sense(row);
  switch (at.stretch) {
    case Stretch::entry_spiral:
      return finished(entry_spiral(row, t.pi(at.i - 1).pi_azimuth, u_sign * (station - row.curve_start_station)));
    case Stretch::arc: return finished(circular_arc(row, u_sign * (station - row.arc_start_station)));
    case Stretch::exit_spiral: return finished(exit_spiral(row, u_sign * (row.curve_end_station - station)));
    case Stretch::first_tangent:
      return finished(along_tangent(row, {row.as_read.pi_x, row.as_read.pi_y}, station - row.pi_station));
    case Stretch::tangent_after:
    case Stretch::last_tangent:
      return finished(
          along_tangent(row, {row.curve_end_x, row.curve_end_y}, station - row.curve_end_station));
  }
  throw ComputeError("station query on an unknown stretch of the main line");
}

RoutePoint MainlineRoute::at(double station) const { return zx_station_to_xy(*this, station); }

// The derivative of the bearing formulas of the query along the station: on
// a spiral u_sign v / (s R (Ls + l0)) with v the signed length from the full
// clothoid's origin, on the arc u_sign / (s R), with the values as the
// formulas take them (negated at a switchback, where u_sign is -1 too).
double MainlineRoute::curvature(double station) const {
  const Located at = locate(*this, station);
  const PiRow& row = pi(at.i);
  const double u_sign = station_sense(row);
  switch (at.stretch) {
    case Stretch::entry_spiral: {
      const CurveFrame f = curve_frame(row);
      const double v = u_sign * (station - row.curve_start_station) + f.l01;
      return require_finite(u_sign * v / (f.R * (f.Ls1 + f.l01) * f.s), "curvature of an entry spiral");
    }
    case Stretch::arc: {
      const double s = sign_of(row.pi_deflection);
      return require_finite(u_sign / (s * row.curve_radius), "curvature of an arc");
    }
    case Stretch::exit_spiral: {
      const CurveFrame f = curve_frame(row);
      const double v = u_sign * (row.curve_end_station - station) + f.l02;
      return require_finite(u_sign * v / (f.R * (f.Ls2 + f.l02) * f.s), "curvature of an exit spiral");
    }
    case Stretch::first_tangent:
    case Stretch::tangent_after:
    case Stretch::last_tangent: return 0;
  }
  return 0;
}

RouteElement MainlineRoute::element_at(double station) const {
  const Located at = locate(*this, station);
  RouteElement e;
  e.pi = at.i;
  switch (at.stretch) {
    case Stretch::entry_spiral:
    case Stretch::exit_spiral: e.shape = RouteElement::Shape::spiral; break;
    case Stretch::arc: e.shape = RouteElement::Shape::arc; break;
    case Stretch::first_tangent: e.beyond_end = station < start_station(); break;
    case Stretch::tangent_after: break;
    case Stretch::last_tangent: e.beyond_end = station > end_station(); break;
  }
  return e;
}

}  // namespace kelvarn::alignment
