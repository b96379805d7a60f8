// Both route engines measured against an independent construction.
//
// Each route is described a second time by its curvature alone: straights
// 0, arcs 1/R, spirals changing linearly over their length, taken from the
// data lines as a designer reads them.  For a main-line PI the arc length
// follows from the total turn of the curve; for a ramp the elements are the
// pieces (an S-spiral one piece through zero curvature).  That description
// is integrated numerically (support/curvature_path.h) and every station the
// engines answer is compared with it: points to 1e-6 m, bearings to 1e-9 rad,
// bearings always modulo a full turn.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <functional>
#include <iomanip>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "alignment/interchange.h"
#include "alignment/mainline.h"
#include "common/text_input.h"
#include "support/curvature_path.h"

namespace {

using kelvarn::alignment::kPi;
using kelvarn::alignment::kTwoPi;
using kelvarn::alignment::RoutePoint;
using kelvarn::reference::CurvaturePath;
using kelvarn::reference::CurvaturePiece;
using kelvarn::reference::Pose;

constexpr double kPointTolerance = 1e-6;    // m
constexpr double kBearingTolerance = 1e-9;  // rad
constexpr double kNearStation = 1e-7;       // m, the step to either side of a key station

using Query = std::function<RoutePoint(double)>;

std::string read_example(const std::string& name) {
  std::ifstream in(std::string(KELVARN_SOURCE_DIR) + "/examples/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string trimmed(std::string text) {
  const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), blank));
  text.erase(std::find_if_not(text.rbegin(), text.rend(), blank).base(), text.end());
  return text;
}

// Signed difference of two bearings, reduced into [-pi, pi].
double bearing_gap(double a, double b) { return std::remainder(a - b, kTwoPi); }

double bearing_of(double dx, double dy) {
  const double b = std::atan2(dy, dx);
  return b < 0 ? b + kTwoPi : b;
}

double distance(double x1, double y1, double x2, double y2) { return std::hypot(x1 - x2, y1 - y2); }

// Distance of a point from the line through (x0, y0) with the given bearing.
double off_line(double x, double y, double x0, double y0, double bearing) {
  return std::abs(-(x - x0) * std::sin(bearing) + (y - y0) * std::cos(bearing));
}

std::string show(double x, double y, double bearing) {
  std::ostringstream out;
  out << std::setprecision(12) << "(" << x << ", " << y << ", bearing " << bearing << " rad = "
      << bearing * 180 / kPi << " deg)";
  return out.str();
}

std::string show(const Pose& p) { return show(p.x, p.y, p.bearing); }
std::string show(const RoutePoint& p) { return show(p.x, p.y, p.bearing); }

// Stations from `from` to `to` every `step`, both ends included.
std::vector<double> stations_along(double from, double to, double step) {
  std::vector<double> stations{from};
  const double span = to - from;
  if (!(span > 0) || span > 1e5) {  // a broken table; the station checks report it
    stations.push_back(to);
    return stations;
  }
  const int n = static_cast<int>(std::ceil(span / step));
  for (int i = 1; i < n; ++i) stations.push_back(from + span * i / n);
  stations.push_back(to);
  return stations;
}

// The largest deviation of an engine from the reference over a set of
// stations, with the station and both answers kept for the report.
struct Worst {
  double point = 0, bearing = 0;
  double point_station = 0, bearing_station = 0;
  Pose point_expected, bearing_expected;
  RoutePoint point_got, bearing_got;

  void take(double station, const Pose& expected, const RoutePoint& got) {
    const double d = distance(expected.x, expected.y, got.x, got.y);
    const double b = std::abs(bearing_gap(expected.bearing, got.bearing));
    if (!std::isnan(point) && !(d <= point)) {
      point = d;
      point_station = station;
      point_expected = expected;
      point_got = got;
    }
    if (!std::isnan(bearing) && !(b <= bearing)) {
      bearing = b;
      bearing_station = station;
      bearing_expected = expected;
      bearing_got = got;
    }
  }
};

// Samples the engine at the stations against the path, whose distance 0 lies
// at station0, and reports the worst point and bearing (NaN counts as worst).
void expect_follows(const std::string& where, const Query& engine, const CurvaturePath& path,
                    double station0, const std::vector<double>& stations) {
  Worst worst;
  for (const double t : stations) worst.take(t, path.at(t - station0), engine(t));
  EXPECT_LE(worst.point, kPointTolerance)
      << where << ": point off by " << worst.point << " m at station " << std::setprecision(12)
      << worst.point_station << "\n  expected " << show(worst.point_expected) << "\n  got      "
      << show(worst.point_got);
  EXPECT_LE(worst.bearing, kBearingTolerance)
      << where << ": bearing off by " << worst.bearing << " rad at station "
      << std::setprecision(12) << worst.bearing_station << "\n  expected "
      << show(worst.bearing_expected) << "\n  got      " << show(worst.bearing_got);
}

// No jump at a key station: 1e-7 m to either side the point moves by about
// that much and the bearing by the curvature over that distance.
void expect_continuous(const std::string& where, const Query& engine,
                       const std::vector<double>& key_stations, double k_max) {
  const double bearing_tolerance = 1e-9 + kNearStation * k_max;
  for (const double t : key_stations) {
    const RoutePoint at = engine(t);
    for (const double side : {-kNearStation, kNearStation}) {
      const RoutePoint near = engine(t + side);
      const double moved = distance(at.x, at.y, near.x, near.y);
      const double turned = std::abs(bearing_gap(at.bearing, near.bearing));
      EXPECT_LE(moved, 1.5 * kNearStation)
          << where << ": jump at station " << std::setprecision(12) << t << " (side " << side
          << "): " << show(at) << " against " << show(near);
      EXPECT_LE(turned, bearing_tolerance)
          << where << ": bearing jump at station " << std::setprecision(12) << t << " (side "
          << side << "): " << show(at) << " against " << show(near);
    }
  }
}

// ---------------------------------------------------------------------------
// Main line: a PI file read independently of the engine's reader.

struct PiData {
  std::string name;
  double x = 0, y = 0, radius = 0, ls1 = 0, ls2 = 0, rs1 = 0, rs2 = 0;
  bool switchback = false, in_normal = false, out_normal = false;
};

struct PiFile {
  double start_station = 0;
  std::vector<PiData> pis;  // PI i is pis[i - 1]
};

PiFile parse_pi_file(const std::string& text) {
  std::istringstream in(text);
  std::string line, name;
  std::getline(in, line);  // title
  std::getline(in, line);
  PiFile file{std::stod(line), {}};
  while (std::getline(in, name) && !trimmed(name).empty() && std::getline(in, line)) {
    PiData pi;
    pi.name = trimmed(name);
    std::istringstream row(line);
    row >> pi.x >> pi.y >> pi.radius >> pi.ls1 >> pi.ls2 >> pi.rs1 >> pi.rs2;
    std::string upper = pi.name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    pi.switchback = upper.find("HT") != std::string::npos;
    pi.in_normal = pi.name.size() >= 2 && pi.name[pi.name.size() - 2] == '1';
    pi.out_normal = pi.name.back() == '1';
    file.pis.push_back(pi);
  }
  return file;
}

// Bearing in which the route travels the tangent from PI j to PI j+1: toward
// PI j+1, unless a switchback at one of its ends travels it reversed (the
// later PI has the last word).
double tangent_bearing(const PiFile& file, int j) {
  const int n = static_cast<int>(file.pis.size());
  const PiData& from = file.pis[static_cast<std::size_t>(j - 1)];
  const PiData& to = file.pis[static_cast<std::size_t>(j)];
  bool reversed = false;
  if (j >= 2 && from.switchback) reversed = !from.out_normal;
  if (j + 1 <= n - 1 && to.switchback) reversed = !to.in_normal;
  const double forward = bearing_of(to.x - from.x, to.y - from.y);
  return reversed ? std::fmod(forward + kPi, kTwoPi) : forward;
}

// Signed turn of the curve at PI i: the short way round, or for a switchback
// the long way, more than half a circle.
double curve_turn(const PiFile& file, int i) {
  double turn = bearing_gap(tangent_bearing(file, i), tangent_bearing(file, i - 1));
  if (file.pis[static_cast<std::size_t>(i - 1)].switchback) turn += turn < 0 ? kTwoPi : -kTwoPi;
  return turn;
}

// The curvature profile of a PI's curve: entry spiral from s/Rs1 (0 from the
// tangent) to s/R, the arc, exit spiral from s/R to s/Rs2; the arc length is
// what is left of the turn once the spirals have taken their share.
std::vector<CurvaturePiece> curve_profile(const PiData& pi, double turn) {
  const double s = turn > 0 ? 1 : -1;
  const double k0 = pi.rs1 != 0 ? s / pi.rs1 : 0;
  const double k = s / pi.radius;
  const double k3 = pi.rs2 != 0 ? s / pi.rs2 : 0;
  const double arc = (turn - pi.ls1 * (k0 + k) / 2 - pi.ls2 * (k + k3) / 2) / k;
  return {kelvarn::reference::spiral(pi.ls1, k0, k), kelvarn::reference::arc(arc, k),
          kelvarn::reference::spiral(pi.ls2, k, k3)};
}

double largest_curvature(const std::vector<CurvaturePiece>& pieces) {
  double k = 0;
  for (const auto& p : pieces) k = std::max({k, std::abs(p.k_start), std::abs(p.k_end)});
  return k;
}

void check_mainline(const std::string& name, const std::string& text) {
  SCOPED_TRACE(name);
  const PiFile file = parse_pi_file(text);
  const kelvarn::alignment::MainlineRoute table = kelvarn::alignment::build_mainline_route(
      kelvarn::alignment::zx_read_alignment(kelvarn::decode_text(name, text)));
  const int n = static_cast<int>(file.pis.size());
  ASSERT_EQ(table.pi_count(), n);
  ASSERT_GE(n, 3);
  const Query engine = [&table](double t) {
    return kelvarn::alignment::zx_station_to_xy(table, t);
  };

  std::vector<double> key_stations;
  double k_max = 0;
  // The tangent into each curve starts where the previous one ended (PI 1
  // for the first) and runs on with the travelled bearing.
  Pose tangent_start{file.pis[0].x, file.pis[0].y, tangent_bearing(file, 1)};
  double tangent_station = table.start_station();
  std::vector<double> tangent_stations{tangent_station - 100};

  for (int i = 2; i <= n - 1; ++i) {
    const PiData& pi = file.pis[static_cast<std::size_t>(i - 1)];
    const kelvarn::alignment::PiRow& row = table.pi(i);
    const std::string where = "curve at " + pi.name;
    const double bearing_in = tangent_bearing(file, i - 1);
    const double bearing_out = tangent_bearing(file, i);

    const CurvaturePath tangent(tangent_start, {kelvarn::reference::straight(
                                                   row.curve_start_station - tangent_station)});
    auto along = stations_along(tangent_station, row.curve_start_station, 2.0);
    tangent_stations.insert(tangent_stations.end(), along.begin(), along.end());
    expect_follows("tangent before " + pi.name, engine, tangent, tangent_station, tangent_stations);

    // The curve starts on the incoming tangent, where the table says.
    const RoutePoint start = engine(row.curve_start_station);
    EXPECT_LE(off_line(start.x, start.y, pi.x, pi.y, bearing_in), kPointTolerance)
        << where << ": curve start " << show(start) << " is not on the incoming tangent through ("
        << pi.x << ", " << pi.y << ") at bearing " << bearing_in;
    EXPECT_LE(distance(start.x, start.y, row.curve_start_x, row.curve_start_y), kPointTolerance)
        << where << ": query at the curve start " << show(start) << ", table ("
        << row.curve_start_x << ", " << row.curve_start_y << ")";

    // The whole curve follows the profile integrated from that point.
    const double turn = curve_turn(file, i);
    const auto profile = curve_profile(pi, turn);
    const CurvaturePath curve({start.x, start.y, bearing_in}, profile);
    const double zh = row.curve_start_station;
    std::vector<double> keys{zh, row.arc_start_station, row.curve_mid_station, row.arc_end_station,
                             row.curve_end_station};
    auto on_curve = stations_along(zh, zh + curve.length(), 0.5);
    on_curve.insert(on_curve.end(), keys.begin(), keys.end());
    expect_follows(where, engine, curve, zh, on_curve);

    // It ends on the outgoing tangent, at the table's curve end.
    const Pose end = curve.end();
    EXPECT_LE(off_line(end.x, end.y, pi.x, pi.y, bearing_out), kPointTolerance)
        << where << ": the curve integrated from the engine's start ends at " << show(end)
        << ", off the outgoing tangent through (" << pi.x << ", " << pi.y << ") at bearing "
        << bearing_out;
    EXPECT_LE(distance(end.x, end.y, row.curve_end_x, row.curve_end_y), kPointTolerance)
        << where << ": expected curve end " << show(end) << ", table (" << row.curve_end_x << ", "
        << row.curve_end_y << ")";

    // The key stations are spaced as the profile says.
    const double lc = profile[1].length;
    EXPECT_NEAR(row.arc_start_station - zh, pi.ls1, kPointTolerance) << where << ": entry spiral";
    EXPECT_NEAR(row.curve_mid_station - row.arc_start_station, lc / 2, kPointTolerance)
        << where << ": half arc";
    EXPECT_NEAR(row.arc_end_station - row.arc_start_station, lc, kPointTolerance)
        << where << ": arc";
    EXPECT_NEAR(row.curve_end_station - row.arc_end_station, pi.ls2, kPointTolerance)
        << where << ": exit spiral";
    EXPECT_NEAR(row.curve_end_station - zh, curve.length(), kPointTolerance)
        << where << ": whole curve";

    key_stations.insert(key_stations.end(), keys.begin(), keys.end());
    k_max = std::max(k_max, largest_curvature(profile));
    const RoutePoint after = engine(row.curve_end_station);
    tangent_start = {after.x, after.y, bearing_out};
    tangent_station = row.curve_end_station;
    tangent_stations.clear();
  }

  // The last tangent reaches PI N at the route's end station and runs on.
  const PiData& last = file.pis.back();
  const double end_station = table.pi(n).pi_station;
  const CurvaturePath tangent(tangent_start,
                              {kelvarn::reference::straight(end_station - tangent_station)});
  auto along = stations_along(tangent_station, end_station, 2.0);
  along.push_back(end_station + 100);
  expect_follows("tangent after the last curve", engine, tangent, tangent_station, along);
  EXPECT_LE(distance(tangent.end().x, tangent.end().y, last.x, last.y), kPointTolerance)
      << "the route ends at " << show(tangent.end()) << ", not at the last PI (" << last.x << ", "
      << last.y << ")";

  expect_continuous(name, engine, key_stations, k_max);
}

// ---------------------------------------------------------------------------
// Interchange: an element file read independently, each row one piece.

constexpr double kInfiniteRadius = 9999;

double curvature(double radius) { return radius == kInfiniteRadius ? 0 : 1 / radius; }

// An angle written D.MMSS in decimal degrees, read from its digits.
double dms_text_to_degrees(const std::string& text) {
  const auto dot = text.find('.');
  std::string digits = dot == std::string::npos ? "" : text.substr(dot + 1);
  if (digits.size() < 4) digits.resize(4, '0');
  const double degrees = std::stod(text.substr(0, dot));
  const double minutes = std::stod(digits.substr(0, 2));
  const double seconds = std::stod(digits.substr(2, 2) + "." + digits.substr(4) + "0");
  return degrees + minutes / 60 + seconds / 3600;
}

struct RampFile {
  double start_station = 0;
  CurvaturePath path;
};

RampFile parse_ramp_file(const std::string& text) {
  std::istringstream in(text);
  std::string line, bearing;
  std::getline(in, line);
  std::replace(line.begin(), line.end(), ',', ' ');
  std::istringstream head(line);
  double station = 0, x = 0, y = 0;
  head >> station >> x >> y >> bearing;
  std::vector<CurvaturePiece> pieces;
  while (std::getline(in, line) && !trimmed(line).empty()) {
    std::istringstream row(line);
    double r_start = 0, r_end = 0, length = 0;
    row >> r_start >> r_end >> length;
    pieces.push_back(kelvarn::reference::spiral(length, curvature(r_start), curvature(r_end)));
  }
  const double start_bearing = dms_text_to_degrees(bearing) * kPi / 180;
  return {station, CurvaturePath({x, y, start_bearing}, std::move(pieces))};
}

kelvarn::alignment::InterchangeRoute build_ramp(const std::string& name, const std::string& text) {
  return kelvarn::alignment::build_element_route(kelvarn::alignment::ht_read_alignment(kelvarn::decode_text(name, text)));
}

void check_interchange(const std::string& name, const std::string& text) {
  SCOPED_TRACE(name);
  const RampFile ramp = parse_ramp_file(text);
  const CurvaturePath& path = ramp.path;
  const auto table = build_ramp(name, text);
  const Query engine = [&table](double t) {
    return kelvarn::alignment::ht_station_to_xy(table, t);
  };
  const double st0 = ramp.start_station;
  const int n = table.el_count();
  ASSERT_GE(n, 1);

  // The element table: every element start (and the route's end) on the path.
  std::vector<double> starts;
  for (int j = 1; j <= n + 1; ++j) {
    const auto& el = table.el(j);
    const Pose expected = path.at(el.el_station - st0);
    starts.push_back(el.el_station);
    EXPECT_LE(distance(el.el_x, el.el_y, expected.x, expected.y), kPointTolerance)
        << "start of element " << j << " at station " << el.el_station << ": expected "
        << show(expected) << ", table " << show(el.el_x, el.el_y, el.el_bearing);
    EXPECT_LE(std::abs(bearing_gap(el.el_bearing, expected.bearing)), kBearingTolerance)
        << "bearing at the start of element " << j << ": expected " << show(expected)
        << ", table " << show(el.el_x, el.el_y, el.el_bearing);
  }
  EXPECT_NEAR(table.el(n + 1).el_station, st0 + path.length(), kPointTolerance) << "route end";

  // Every row of the file, sampled along its length with the element starts
  // that fall in it; the first and last reach 10 m beyond the route's ends.
  const auto& pieces = path.pieces();
  for (std::size_t j = 0; j < pieces.size(); ++j) {
    const double from = st0 + path.piece_start(j), to = st0 + path.piece_start(j + 1);
    auto stations = stations_along(from, to, 0.5);
    for (const double s : starts) {
      if (s >= from && s <= to) stations.push_back(s);
    }
    if (j == 0) stations.push_back(from - 10);
    if (j + 1 == pieces.size()) stations.push_back(to + 10);
    expect_follows("row " + std::to_string(j + 1) + " of the file", engine, path, st0, stations);
  }

  expect_continuous(name, engine, starts, largest_curvature(pieces));
}

// ---------------------------------------------------------------------------

TEST(CurvaturePath, MatchesClosedFormsItIsJudgedBy) {
  // A left arc of R 45.5 through 270 degrees, against the circle.
  const double r = 45.5, b0 = 0.5, length = 1.5 * kPi * r;
  const CurvaturePath loop({10, 20, b0}, {kelvarn::reference::arc(length, -1 / r)});
  for (const double u : {0.0, 17.3, length / 2, length}) {
    const Pose p = loop.at(u);
    EXPECT_NEAR(p.x, 10 - r * (std::sin(b0 - u / r) - std::sin(b0)), 1e-10) << u;
    EXPECT_NEAR(p.y, 20 + r * (std::cos(b0 - u / r) - std::cos(b0)), 1e-10) << u;
    EXPECT_NEAR(p.bearing, b0 - u / r, 1e-15) << u;
  }
  // A 60 m spiral from the tangent into R 300: x 59.94003, y 1.998572.
  const CurvaturePath spiral({0, 0, 0}, {kelvarn::reference::spiral(60, 0, 1.0 / 300)});
  EXPECT_NEAR(spiral.end().x, 59.94003, 5e-6);
  EXPECT_NEAR(spiral.end().y, 1.998572, 5e-7);
  EXPECT_NEAR(spiral.end().bearing, 0.1, 1e-15);
}

TEST(MainlineGeometry, WorkedExampleProfile) {
  // The turn and the whole curve length of the example's two curves, from
  // the data lines alone; the engine's curve length must agree.
  const std::string text = read_example("mainline.jdx");
  const PiFile file = parse_pi_file(text);
  const auto table = kelvarn::alignment::build_mainline_route(
      kelvarn::alignment::zx_read_alignment(kelvarn::decode_text("mainline.jdx", text)));
  struct Curve { int pi; double turn_deg, length; };
  const Curve worked[] = {{2, 29.9315, 216.721}, {3, 32.6609, 177.093}};
  for (const auto& c : worked) {
    const double turn = curve_turn(file, c.pi);
    double length = 0;
    for (const auto& piece : curve_profile(file.pis[static_cast<std::size_t>(c.pi - 1)], turn)) {
      length += piece.length;
    }
    EXPECT_NEAR(turn * 180 / kPi, c.turn_deg, 5e-5) << "PI " << c.pi;
    EXPECT_NEAR(length, c.length, 5e-4) << "PI " << c.pi;
    EXPECT_NEAR(std::abs(table.pi(c.pi).curve_length), length, kPointTolerance) << "PI " << c.pi;
  }
}

TEST(MainlineGeometry, FollowsTheCurvatureProfileOfEveryCurve) {
  struct Case { const char* name; std::string text; };
  const Case cases[] = {
      // The incoming tangent runs due east: the curve must still end on its
      // outgoing tangent, and the route not jump there.
      {"due east", "Due east\n0\nJD0\n0 0 0 0 0\nJD1\n0 500 300 60 60\nJD2\n400 900 0 0 0\n"},
      {"due east, incomplete entry",
       "Due east\n0\nJD0\n0 0 0 0 0\nJD1\n0 500 300 60 60 600 0\nJD2\n400 900 0 0 0\n"},
      // Incomplete spirals from Rs 520 onto R 500 at both ends: each
      // imaginary lead is 2500 m and turns 2.4 rad, more than a full turn in all.
      {"incomplete spirals", "Incomplete\n0\nJD0\n0 0 0 0 0\nJD1\n1500 500 500 100 100 520 520\n"
                             "JD2\n900 2300 0 0 0\n"},
      // The egg: the entry spiral runs from the sharper R 300 onto R 500.
      {"egg curve", "Egg\n0\nJD0\n0 0 0 0 0\nJD1\n800 600 500 80 60 300 0\nJD2\n1000 1500 0 0 0\n"},
      // A 270 degree loop of R 45.5 with both tangents travelled normally:
      // in heading west past the PI, out heading due north through it.
      {"loop", "Loop\n0\nJD0\n0 100 0 0 0\nJD1HT11\n0 0 45.5 0 0\nJD2\n100 0 0 0 0\n"},
      {"loop with spirals",
       "Loop\n0\nJD0\n0 100 0 0 0\nJD1HT11\n0 0 45.5 20 20\nJD2\n100 0 0 0 0\n"},
      {"loop with incomplete spirals",
       "Loop\n0\nJD0\n0 100 0 0 0\nJD1HT11\n0 0 45.5 20 20 60 60\nJD2\n100 0 0 0 0\n"},
      {"worked example", read_example("mainline.jdx")},
      // A hairpin of 200 degrees to the right between two left-hand curves;
      // both its tangents are travelled away from its PI, which lies behind
      // the legs (the neighbouring PIs lie between it and the hairpin).
      {"hairpin route", "Hairpin\n500\nJD0\n-74.825 -232.446 0 0 0\nJD1\n75.175 27.362 150 30 30\n"
                        "JD2HT\n0 0 40 25 25\nJD3\n61.284 51.423 150 30 30\n"
                        "JD4\n-238.716 51.423 0 0 0\n"},
  };
  for (const auto& c : cases) check_mainline(c.name, c.text);
}

TEST(InterchangeGeometry, FollowsTheCurvatureOfEveryElement) {
  struct Case { const char* name; std::string text; };
  const Case cases[] = {
      // A flattening ramp spiral from R 1000 to R 1010: the imaginary spiral
      // lies 10 km from its origin and turns 5 rad there.
      {"ramp spiral, flattening",
       "0,0,0,0\n9999 9999 50\n1000 1000 50\n1000 1010 100\n1010 1010 50\n1010 9999 80\n"
       "9999 9999 50\n"},
      {"ramp spiral, sharpening to the left",
       "100,500,-300,120.3045\n9999 9999 50\n-1010 -1010 50\n-1010 -1000 100\n-1000 -1000 50\n"
       "-1000 9999 80\n9999 9999 50\n"},
      {"worked example", read_example("interchange.txt")},
  };
  for (const auto& c : cases) check_interchange(c.name, c.text);
}

TEST(InterchangeGeometry, WorkedExamplePointsOnTheReference) {
  // The reference itself reproduces the example's own numbers.
  const RampFile ramp = parse_ramp_file(read_example("interchange.txt"));
  struct Expected { double station, x, y, bearing_deg; };
  const Expected worked[] = {
      {-10, 2992.000, 4994.000, 36.87},   {0, 3000.000, 5000.000, 36.87},
      {250, 3192.515, 5158.370, 52.2092}, {600, 3344.959, 5472.311, 55.4940},
      {656.405, 3378.645, 5517.543, 52.2388}, {700, 3405.341, 5552.008, 52.2388},
  };
  for (const auto& w : worked) {
    const Pose p = ramp.path.at(w.station - ramp.start_station);
    EXPECT_NEAR(p.x, w.x, 5e-4) << w.station;
    EXPECT_NEAR(p.y, w.y, 5e-4) << w.station;
    EXPECT_NEAR(bearing_gap(p.bearing * 180 / kPi, w.bearing_deg), 0, 5e-5) << w.station;
  }
}

TEST(RouteGeometry, InterchangeExampleRetracesTheFirstMainlineCurve) {
  // The ramp's elements 2 to 5 start at the curve start, arc start, arc end
  // and curve end of JD1.  The ramp's start bearing 36.87 deg carries the
  // rounding of its input (the main line runs at 36.86990 deg): bearings
  // agree to 2e-4 deg, points to the millimetre.
  const auto main = kelvarn::alignment::build_mainline_route(kelvarn::alignment::zx_read_alignment(
      kelvarn::decode_text("mainline.jdx", read_example("mainline.jdx"))));
  const auto ramp = build_ramp("interchange.txt", read_example("interchange.txt"));
  const auto& jd1 = main.pi(2);
  struct Pair { int element; double station, x, y; };
  const Pair pairs[] = {
      {2, jd1.curve_start_station, jd1.curve_start_x, jd1.curve_start_y},
      {3, jd1.arc_start_station, jd1.arc_start_x, jd1.arc_start_y},
      {4, jd1.arc_end_station, jd1.arc_end_x, jd1.arc_end_y},
      {5, jd1.curve_end_station, jd1.curve_end_x, jd1.curve_end_y},
  };
  const double worked_station[] = {1139.684, 1199.684, 1296.405, 1356.405};
  for (std::size_t k = 0; k < std::size(pairs); ++k) {
    const auto& p = pairs[k];
    const auto& el = ramp.el(p.element);
    const RoutePoint on_main = kelvarn::alignment::zx_station_to_xy(main, p.station);
    EXPECT_NEAR(p.station, worked_station[k], 5e-4) << "element " << p.element;
    EXPECT_NEAR(el.el_station + 1000, p.station, 1e-3) << "element " << p.element;
    EXPECT_LE(distance(el.el_x, el.el_y, p.x, p.y), 1e-3)
        << "element " << p.element << ": ramp " << show(el.el_x, el.el_y, el.el_bearing)
        << ", main line (" << p.x << ", " << p.y << ")";
    EXPECT_LE(distance(on_main.x, on_main.y, p.x, p.y), kPointTolerance) << "element " << p.element;
    EXPECT_NEAR(bearing_gap(el.el_bearing, on_main.bearing) * 180 / kPi, 0, 2e-4)
        << "element " << p.element << ": ramp " << show(el.el_x, el.el_y, el.el_bearing)
        << ", main line " << show(on_main);
  }
}

}  // namespace
