// kelvarn run and kelvarn demo as their users run them: the real binary on
// bridges of both route engines, both layout modes, square and skewed piers.
// The JSON result is read back by Python's json module, and every value is
// checked against geometry worked out here, from the input files and from
// the route points that "kelvarn station" gives, not by the layout code.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace {

namespace fs = std::filesystem;

// Runs the kelvarn binary inside a Sandbox and tests what it leaves behind: exit codes, messages,
// the JSON result, tables and drawing. Json::read has Python flatten a result into path and value
// pairs, and the tests then ask for numbers, lengths and texts by key and index. For whole bridges
// check_bridge fetches route points with a second command, fills a BridgeCheck, and hands it to
// check_girders, check_cantilevers and check_pier_lines; the route samples must be loaded before
// the last two measure offsets. A straight route is checked separately against closed formulas, so
// an error in the shared helpers would not hide there.
constexpr double kPi = 3.14159265358979323846;
const std::string kExamples = std::string(KELVARN_SOURCE_DIR) + "/examples/";
constexpr const char* kPython = KELVARN_PYTHON;

using kelvarn::testing::lines_of;
using kelvarn::testing::Outcome;
using kelvarn::testing::Sandbox;
using kelvarn::testing::slurp;

// ---- the JSON, as Python's json module reads it --------------------------------

// Flattens the object into "path<TAB>value" lines: arrays give their length
// as [n] and their elements as path.0, path.1 ...; numbers in repr (which
// round-trips), texts as the hex of their UTF-8 bytes.  Refuses duplicate keys
// and anything but one object; a nested object gives {its keys} and its
// members as path.key.
constexpr const char* kFlatten = R"(
import json, sys
def pairs(items):
    keys = [k for k, _ in items]
    if len(keys) != len(set(keys)):
        raise SystemExit("duplicate key")
    return dict(items)
def walk(path, v, out):
    if isinstance(v, list):
        out.append(path + "\t[" + str(len(v)) + "]")
        for i, x in enumerate(v):
            walk(path + "." + str(i), x, out)
    elif isinstance(v, dict):
        out.append(path + "\t{" + " ".join(v.keys()) + "}")
        for k, x in v.items():
            walk(path + "." + k, x, out)
    elif isinstance(v, bool):
        out.append(path + "\t" + ("true" if v else "false"))
    elif isinstance(v, (int, float)):
        out.append(path + "\t" + repr(v))
    elif isinstance(v, str):
        out.append(path + "\t\"" + v.encode("utf-8").hex())
    elif isinstance(v, dict) and "." in path:  # a record inside an array
        for k, x in v.items():
            walk(path + "." + k, x, out)
    else:
        raise SystemExit("unexpected value at " + path)
with open(sys.argv[1], encoding="utf-8") as f:
    d = json.load(f, object_pairs_hook=pairs)
if not isinstance(d, dict):
    raise SystemExit("not an object")
out = ["#keys\t" + " ".join(d.keys())]
for k, v in d.items():
    walk(k, v, out)
sys.stdout.write("\n".join(out) + "\n")
)";

// Holds one flattened result as text and converts a value only when it is asked for. A wrong key
// or a wrong type is reported as a failure of the running test at the moment of the lookup.
class Json {
 public:
  // Does not stop when the script fails: the caller must test ok before reading values, because a
  // refused file leaves the map without the result's names.
  static Json read(const Sandbox& sandbox, const fs::path& file) {
    const Outcome run = sandbox.execute(kPython, {"-c", kFlatten, file.string()});
    Json json;
    json.ok = run.status == 0;
    json.error = run.err;
    for (const std::string& line : lines_of(run.out)) {
      // Splits at the first tab only. Texts arrive as hex, so a tab inside a JSON string cannot be
      // mistaken for the separator or break a line.
      const std::size_t tab = line.find('\t');
      if (tab != std::string::npos) json.values_[line.substr(0, tab)] = line.substr(tab + 1);
    }
    // The script writes this pseudo key itself, in front of the real ones. The operator[] lookup
    // creates an empty entry when the script printed nothing, so keys then just stays empty.
    std::istringstream keys(json.values_["#keys"]);
    for (std::string key; keys >> key;) json.keys.push_back(key);
    return json;
  }

  // Indices follow the key from the outermost array inwards: num("cantilever_base_x", i, m, k)
  // reads span i, line m, point k, each counted from 0.
  template <typename... Index>
  double num(const std::string& key, Index... index) const {
    const std::string& v = at(path(key, index...));
    // strtod leaves end at the first character it could not use, so a text, an array length or
    // "true" fails the check below instead of passing as 0. Python's repr and strtod together give
    // back the same double that the JSON held.
    char* end = nullptr;
    const double value = std::strtod(v.c_str(), &end);
    EXPECT_EQ(*end, '\0') << path(key, index...) << " is not a number: " << v;
    return value;
  }

  // Reads the length entry that the script writes for an array at any depth, so len(name, i) is
  // the length of row i. Something that is no array fails the test and counts as 0.
  template <typename... Index>
  std::size_t len(const std::string& key, Index... index) const {
    const std::string& v = at(path(key, index...));
    if (v.size() < 2 || v.front() != '[') {
      ADD_FAILURE() << path(key, index...) << " is not an array";
      return 0;
    }
    // The entry looks like "[7]"; skipping the bracket leaves "7]", and stoul stops at the closing
    // one.
    return std::stoul(v.substr(1));
  }

  std::string text(const std::string& key, std::size_t index) const { return text(path(key, index)); }

  // Turns the hex of a text back into its UTF-8 bytes. The entry starts with a quote mark as its
  // type sign, so decoding begins at position 1.
  std::string text(const std::string& path) const {
    const std::string& v = at(path);
    std::string out;
    // For the layout mode JX the entry is a quote mark and 4a58, five characters: k = 1 takes 4a,
    // k = 3 takes 58, and k = 5 ends the loop. An empty text is the quote mark alone and gives an
    // empty string.
    for (std::size_t k = 1; k + 1 < v.size(); k += 2) {
      out += static_cast<char>(std::stoi(v.substr(k, 2), nullptr, 16));
    }
    return out;
  }

  // Gives the flattened form unconverted, which is how a boolean is compared: it reads as true or
  // false without a type sign.
  std::string raw(const std::string& key) const { return at(key); }
  // Asks without failing the test, unlike the other lookups, so the caller can word its own
  // message.
  bool has(const std::string& key) const { return values_.count(key) != 0; }

  // True only when Python read the file as one object without duplicate keys; otherwise error
  // holds what the script wrote to stderr.
  bool ok = false;
  std::string error;
  std::vector<std::string> keys;

 private:
  // Ends the recursion of the overload below once no index is left.
  static std::string path(const std::string& key) { return key; }
  // Appends one index per step in the script's own notation: girder_start_x_l with 2 and 3 becomes
  // girder_start_x_l.2.3.
  template <typename... Index>
  static std::string path(const std::string& key, std::size_t first, Index... rest) {
    return path(key + "." + std::to_string(first), rest...);
  }
  const std::string& at(const std::string& path) const {
    // Static because the function returns a reference, which has to outlive the call. The word is
    // no number and does not open with a bracket, so num and len report it too.
    static const std::string kMissing = "missing";
    const auto found = values_.find(path);
    if (found == values_.end()) {
      ADD_FAILURE() << "no " << path << " in the JSON";
      return kMissing;
    }
    return found->second;
  }

  // From the path of a value to its flattened text; arrays and objects have an entry of their own
  // beside those of their members.
  std::map<std::string, std::string> values_;
};

// ---- plane geometry of the checks -------------------------------------------------

struct Vec {
  // The axes are those of a survey: x runs north and y east, so a bearing of 0 points along x and
  // grows towards y, clockwise on the map.
  double x = 0, y = 0;
};
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator*(double k, Vec a) { return {k * a.x, k * a.y}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
// Zero when the two directions are parallel. With b of length 1 it is the signed distance of a
// from the line through the origin along b, which is how the checks test that a point lies on a
// pier line.
double cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }
double norm(Vec a) { return std::hypot(a.x, a.y); }
// The left side of a route at bearing b is unit(b - pi/2): at bearing 0 this is (0, -1), west of a
// line going north.
Vec unit(double bearing) { return {std::cos(bearing), std::sin(bearing)}; }
// The angle between two directions, degrees 0..180.
double angle_deg(Vec a, Vec b) { return std::atan2(std::fabs(cross(a, b)), dot(a, b)) * 180 / kPi; }

struct RoutePoint {
  double station = 0;
  Vec p;
  double bearing = 0;  // radians
};

// The route points at the stations, from "kelvarn station".
std::vector<RoutePoint> route_points(const Sandbox& sandbox, const std::string& engine,
                                     const std::string& file, const std::vector<double>& stations) {
  // A deck that no span belongs to has no pier lines to look up, so the program is not started for
  // an empty list.
  if (stations.empty()) return {};
  // The two dashes end the options by the usual convention, so a station with a minus sign is not
  // taken for one. No chains file is passed, hence the stations must be continuous chainage.
  std::vector<std::string> arguments{"station", engine, file, "--"};
  for (const double s : stations) {
    char text[32];
    // Seventeen significant digits are enough to carry any double through text unchanged.
    // check_bridge depends on it, since it compares route coordinates for exact equality.
    std::snprintf(text, sizeof text, "%.17g", s);
    arguments.push_back(text);
  }
  const Outcome run = sandbox.kelvarn(arguments);
  // EXPECT rather than ASSERT because the function returns a value, and googletest's ASSERT macros
  // need a void function. Callers that index the result must check its size themselves.
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<RoutePoint> points;
  for (const std::string& line : lines_of(run.out)) {
    RoutePoint point;
    double degrees = 0;
    std::istringstream in(line);
    in >> point.station >> point.p.x >> point.p.y >> degrees;
    point.bearing = degrees * kPi / 180;
    points.push_back(point);
  }
  // Each output line becomes one point, so an extra or a lost line shows here and not as a shifted
  // index later.
  EXPECT_EQ(points.size(), stations.size());
  return points;
}

// The signed offset of a point from the route (positive to the left), found
// from the nearest of densely sampled route points; with samples 0.05 m apart
// the residual is of the order 1e-6 m on road curves.
struct OffsetFinder {
  // Must not be empty when offset_of is called, since the search starts from the first sample.
  // They have to cover the bridge with some margin, or the nearest sample is merely the last one.
  std::vector<RoutePoint> samples;

  double offset_of(Vec q) const {
    const RoutePoint* nearest = &samples.front();
    for (const RoutePoint& s : samples) {
      if (norm(q - s.p) < norm(q - nearest->p)) nearest = &s;
    }
    // Projecting on the normal at the nearest sample, instead of taking the plain distance,
    // removes nearly all of the error from the gap along the route to that sample and keeps the
    // sign.
    const Vec left = unit(nearest->bearing - kPi / 2);
    return dot(q - nearest->p, left);
  }
};

// ---- one bridge ---------------------------------------------------------------------

struct Bridge {
  std::string name;
  std::string engine;  // "--mainline" or "--interchange"
  std::string alignment;
  std::string chains;  // may be empty
  fs::path girders;
  // Both lists run in parallel, one entry per span. Adjoining spans must repeat the same literal
  // for their shared pier, because check_pier_lines finds duplicates by exact equality.
  std::vector<double> span_start, span_end;  // continuous chainage, by hand
};

// The chains option is left out altogether when there is no file, as an interchange route with
// chains is a usage error, which SummaryAndUsage tests.
Outcome run_bridge(const Sandbox& sandbox, const Bridge& bridge, const fs::path& json) {
  std::vector<std::string> arguments{"run", bridge.engine, bridge.alignment};
  if (!bridge.chains.empty()) arguments.insert(arguments.end(), {"--chains", bridge.chains});
  arguments.insert(arguments.end(), {"--girders", bridge.girders.string(), "--json", json.string()});
  return sandbox.kelvarn(arguments);
}

// Maps a deck to its names in the JSON, so that one body of checks serves both decks.
struct Deck {
  const char* suffix;  // "l" or "r"
  const char* flag;    // the side flag letter of its spans
  int first_line;      // cantilever line m of its first edge line (0 or 2)
  const char* edge1;   // deck edge offset keys
  const char* edge2;
};
const Deck kDecks[] = {{"l", "Z", 0, "deck_edge_offset_l1", "deck_edge_offset_l2"},
                       {"r", "Y", 2, "deck_edge_offset_r1", "deck_edge_offset_r2"}};

// Builds a name with its deck ending, such as girder_count and _l. The deck edge names carry a
// further digit and are stored whole in Deck instead.
std::string key(const char* base, const Deck& deck) { return std::string(base) + "_" + deck.suffix; }

// What the checks of one bridge share: the result, the skew, the layout mode
// and the route.
struct BridgeCheck {
  // A reference only: the result has to live as long as the checks that use it.
  const Json& json;
  double alpha = 0;  // the skew, radians
  bool jx = false;
  // Left empty at construction and filled by check_bridge once the pier stations are known.
  OffsetFinder finder;
};

// The pier line at a route point: the route's bearing turned by the skew.
Vec pier_direction(const BridgeCheck& c, const RoutePoint& p) { return unit(p.bearing + c.alpha - kPi); }

// The girders of span i on one deck: both ends on their pier lines, at their
// offsets (JX: square to the route's tangent at the pier; PX: from the deck's
// reference chord, parallel to it), the lengths and angles.
void check_girders(const BridgeCheck& c, const Deck& deck, std::size_t i, const RoutePoint& ps,
                   const RoutePoint& pe, bool on_deck) {
  const Json& json = c.json;
  const std::size_t n = static_cast<std::size_t>(json.num(key("girder_count", deck)));
  // Each row holds the n girders followed by the deck's two edge-girder edge lines. ASSERT leaves
  // this function only; the caller goes on with the next check.
  ASSERT_EQ(json.len(key("girder_start_x", deck), i), n + 2);
  const Vec us = pier_direction(c, ps), ue = pier_direction(c, pe);
  const double ref = json.num(key("px_ref_offset", deck));
  // The pier direction has a leftward part of sin alpha per metre, so going ref / sin alpha along
  // it gives a perpendicular offset of ref. At 60 degrees an offset of 1.25 m needs 1.25 / 0.866 =
  // 1.443 m along the pier line. A skew of 0 has no such point.
  const Vec rs = ps.p + (ref / std::sin(c.alpha)) * us, re = pe.p + (ref / std::sin(c.alpha)) * ue;
  if (!c.jx) {  // the reference points and angles, on both decks whatever the span's deck
    EXPECT_NEAR(json.num(key("px_ref_start_x", deck), i), rs.x, 1e-9);
    EXPECT_NEAR(json.num(key("px_ref_start_y", deck), i), rs.y, 1e-9);
    EXPECT_NEAR(json.num(key("px_ref_end_x", deck), i), re.x, 1e-9);
    EXPECT_NEAR(json.num(key("px_ref_end_y", deck), i), re.y, 1e-9);
    EXPECT_NEAR(json.num(key("px_angle_start", deck), i), angle_deg(us, re - rs), 1e-9);
    EXPECT_NEAR(json.num(key("px_angle_end", deck), i), angle_deg(ue, rs - re), 1e-9);
  }
  for (std::size_t j = 0; j < n + 2; ++j) {
    SCOPED_TRACE(std::string("deck ") + deck.suffix + " column " + std::to_string(j + 1));
    const Vec gs{json.num(key("girder_start_x", deck), i, j), json.num(key("girder_start_y", deck), i, j)};
    const Vec ge{json.num(key("girder_end_x", deck), i, j), json.num(key("girder_end_y", deck), i, j)};
    const double length = json.num(key("girder_length", deck), i, j);
    // The tables keep a row for every span on both decks, and a span that is not on this deck must
    // have zeros in it.
    if (!on_deck) {
      EXPECT_EQ(gs.x, 0);
      EXPECT_EQ(ge.y, 0);
      EXPECT_EQ(length, 0);
      continue;
    }
    // Entry 0 of the offset list is a filler of 0, so column j has its offset at j + 1.
    const double offset = json.num(key("girder_offset", deck), j + 1);
    // Only the distance from the pier line is tested here. The offset checks below then fix the
    // position along that line.
    EXPECT_NEAR(cross(gs - ps.p, us), 0, 1e-8);
    EXPECT_NEAR(cross(ge - pe.p, ue), 0, 1e-8);
    if (c.jx) {
      // On a curve the bearings at the two piers differ, so each end is measured against the
      // tangent of its own pier.
      EXPECT_NEAR(dot(gs - ps.p, unit(ps.bearing - kPi / 2)), offset, 1e-8);
      EXPECT_NEAR(dot(ge - pe.p, unit(pe.bearing - kPi / 2)), offset, 1e-8);
      EXPECT_NEAR(json.num(key("girder_angle_start", deck), i, j), angle_deg(us, ge - gs), 1e-8);
      EXPECT_NEAR(json.num(key("girder_angle_end", deck), i, j), angle_deg(ue, gs - ge), 1e-8);
    } else {
      const Vec chord = re - rs;
      // Dividing by the chord's length turns the cross product into metres: the difference between
      // the distances of the two ends from the chord, which is 0 for parallel lines.
      EXPECT_NEAR(cross(ge - gs, chord) / norm(chord), 0, 1e-8);
      // The chord already lies at ref, so the girder is only offset - ref away from it. The normal
      // is that of the chord and not of the route.
      EXPECT_NEAR(dot(gs - rs, unit(std::atan2(chord.y, chord.x) - kPi / 2)), offset - ref, 1e-8);
      // In PX all girders of a span share the angles of the chord, stored as px_angle_*, and the
      // angles per girder stay 0.
      EXPECT_EQ(json.num(key("girder_angle_start", deck), i, j), 0);
    }
    // The deduction shortens the girder but does not move its end points, so the length differs
    // from the distance between them. A 30 m span with 0.08 gives 29.92 for a girder and 30 for an
    // edge line.
    const double deduction = j < n ? json.num("length_deduction", i) : 0.0;  // edge lines: full length
    EXPECT_NEAR(length, norm(ge - gs) - deduction, 1e-9);
  }
}

// The cantilevers of span i along one edge-girder edge line (cantilever line
// m, girder column j): points at whole segments from its start and its end
// point, each measured square to the edge line to the deck edge line.
// Returns the number of points the line has.
std::size_t check_cantilevers(const BridgeCheck& c, const Deck& deck, std::size_t i, int line, bool on_deck) {
  const Json& json = c.json;
  const std::size_t n = static_cast<std::size_t>(json.num(key("girder_count", deck)));
  const std::size_t m = static_cast<std::size_t>(deck.first_line + line),
                    j = n + static_cast<std::size_t>(line);
  SCOPED_TRACE("cantilever line " + std::to_string(m + 1));
  const std::size_t points = static_cast<std::size_t>(json.num("cantilever_seg_max"));
  // Grid rows are padded to the longest line of the whole bridge, so this length says nothing
  // about how many points this line has.
  EXPECT_EQ(json.len("cantilever_length", i, m), points);
  std::size_t count = 0;
  Vec s, e;
  double edge_length = 0, segment = 0;
  if (on_deck) {
    s = {json.num(key("girder_start_x", deck), i, j), json.num(key("girder_start_y", deck), i, j)};
    e = {json.num(key("girder_end_x", deck), i, j), json.num(key("girder_end_y", deck), i, j)};
    edge_length = norm(e - s);
    segment = json.num("segment_length", i);
    // The added 1e-7 keeps a length that is an exact multiple of the segment from getting its end
    // point twice: 30 / 2.0000001 is just under 15, which gives 14 + 2 = 16 points, at 0, 2 to 28
    // and 30. A 31 m line gives 15 + 2 = 17.
    count = static_cast<std::size_t>(std::floor(edge_length / (segment + 1e-7))) + 2;
  }
  const double deck_edge = json.num(line == 0 ? deck.edge1 : deck.edge2);
  for (std::size_t k = 0; k < points; ++k) {
    const Vec base{json.num("cantilever_base_x", i, m, k), json.num("cantilever_base_y", i, m, k)};
    const Vec edge{json.num("cantilever_edge_x", i, m, k), json.num("cantilever_edge_y", i, m, k)};
    const double overhang = json.num("cantilever_length", i, m, k);
    // With the span on the other deck count is 0, so the whole row is tested for zeros here and
    // the division by edge_length is never reached.
    if (k >= count) {  // beyond the line's points, or a span of the other deck
      EXPECT_EQ(overhang, 0) << k;
      EXPECT_EQ(base.x, 0) << k;
      continue;
    }
    // The last point is the end of the line, so the final step may be shorter than a segment. On
    // the 31 m line it goes from 30 to 31.
    const double along = k + 1 == count ? edge_length : segment * static_cast<double>(k);
    const Vec expected = s + (along / edge_length) * (e - s);
    EXPECT_NEAR(base.x, expected.x, 1e-8) << k;
    EXPECT_NEAR(base.y, expected.y, 1e-8) << k;
    // The tolerance is wider than elsewhere because this offset comes from sampled route points
    // and not from an exact foot point.
    EXPECT_NEAR(c.finder.offset_of(edge), deck_edge, 1e-4) << k;
    // The part of the overhang that runs along the edge line, in metres; it is 0 when the overhang
    // stands square to that line.
    EXPECT_NEAR(dot(edge - base, e - s) / edge_length, 0, 1e-8) << k;
    EXPECT_NEAR(overhang, norm(edge - base), 1e-9) << k;
  }
  return count;
}

// The distinct pier lines of each deck, in order of first appearance, with
// their crossings of the deck edge lines.
void check_pier_lines(const Sandbox& sandbox, const Bridge& bridge, const BridgeCheck& c) {
  const Json& json = c.json;
  for (const Deck& deck : kDecks) {
    // Collects start and end of each span on the deck and drops repeats, so six adjoining spans
    // give seven pier lines. The flag ZY contains both letters and counts for both decks.
    std::vector<double> expected;
    for (std::size_t i = 0; i < bridge.span_start.size(); ++i) {
      if (json.text("side_flag", i).find(deck.flag) == std::string::npos) continue;
      for (const double s : {bridge.span_start[i], bridge.span_end[i]}) {
        if (std::find(expected.begin(), expected.end(), s) == expected.end()) expected.push_back(s);
      }
    }
    // Must stop on a mismatch, since the loop below reads the lists by the index of the expected
    // line.
    ASSERT_EQ(json.num(key("pier_count", deck)), static_cast<double>(expected.size()));
    const std::vector<RoutePoint> lines = route_points(sandbox, bridge.engine, bridge.alignment, expected);
    for (std::size_t k = 0; k < expected.size(); ++k) {
      EXPECT_NEAR(json.num(key("pier_station", deck), k), expected[k], 1e-9);
      for (const auto& [suffix, edge_key] : {std::pair{"1", deck.edge1}, std::pair{"2", deck.edge2}}) {
        const std::string which = std::string(deck.suffix) + suffix;
        const Vec point{json.num("edge_point_x_" + which, k), json.num("edge_point_y_" + which, k)};
        // Two conditions fix the crossing: the point lies on the skewed pier line, and it is at
        // the deck edge's offset from the curved route.
        EXPECT_NEAR(cross(point - lines[k].p, pier_direction(c, lines[k])), 0, 1e-6) << which << ' ' << k;
        EXPECT_NEAR(c.finder.offset_of(point), json.num(edge_key), 1e-4) << which << ' ' << k;
      }
    }
  }
}

// Checks every girder, pier line and cantilever of the result against the
// route points and the input: the geometry a bridge engineer would verify.
void check_bridge(const Sandbox& sandbox, const Bridge& bridge, const Json& json) {
  SCOPED_TRACE(bridge.name);
  const std::size_t spans = bridge.span_start.size();
  // The hand-written spans bound the loops below, so a different count ends the check of this
  // bridge at once.
  ASSERT_EQ(json.num("span_count"), static_cast<double>(spans));
  for (std::size_t i = 0; i < spans; ++i) {
    EXPECT_NEAR(json.num("span_start", i), bridge.span_start[i], 1e-9) << i;
    EXPECT_NEAR(json.num("span_end", i), bridge.span_end[i], 1e-9) << i;
  }
  BridgeCheck check{json, json.num("skew_angle") * kPi / 180, json.text("layout_mode") == "JX", {}};
  // Starts first, then ends, so one program run serves all piers: span i starts at piers[i] and
  // ends at piers[spans + i].
  std::vector<double> stations = bridge.span_start;
  stations.insert(stations.end(), bridge.span_end.begin(), bridge.span_end.end());
  const std::vector<RoutePoint> piers = route_points(sandbox, bridge.engine, bridge.alignment, stations);
  ASSERT_EQ(piers.size(), 2 * spans);
  const auto [lo, hi] = std::minmax_element(stations.begin(), stations.end());
  std::vector<double> dense;
  // The margin of 25 m is needed because a skewed pier line meets the deck edge before or after
  // its own station. With the edge at 12.5 m and a skew of 80 degrees the shift is 12.5 cot 80 =
  // 2.2 m.
  for (double s = *lo - 25; s <= *hi + 25; s += 0.05) dense.push_back(s);
  check.finder.samples = route_points(sandbox, bridge.engine, bridge.alignment, dense);
  ASSERT_FALSE(check.finder.samples.empty());

  // Gathers the longest point count over all spans and lines, which the result must state as
  // cantilever_seg_max and use as its row length.
  std::size_t most_points = 0;
  for (std::size_t i = 0; i < spans; ++i) {
    SCOPED_TRACE("span " + std::to_string(i + 1));
    const RoutePoint& ps = piers[i];
    const RoutePoint& pe = piers[spans + i];
    // The route frame round-trips exactly: the same engine at the same station.
    EXPECT_EQ(json.num("centre_x_start", i), ps.p.x);
    EXPECT_EQ(json.num("centre_y_start", i), ps.p.y);
    EXPECT_EQ(json.num("centre_x_end", i), pe.p.x);
    EXPECT_EQ(json.num("centre_y_end", i), pe.p.y);
    for (const Deck& deck : kDecks) {
      const bool on_deck = json.text("side_flag", i).find(deck.flag) != std::string::npos;
      check_girders(check, deck, i, ps, pe, on_deck);
      for (int line = 0; line < 2; ++line) {
        most_points = std::max(most_points, check_cantilevers(check, deck, i, line, on_deck));
      }
    }
  }
  EXPECT_EQ(json.num("cantilever_seg_max"), static_cast<double>(most_points));
  check_pier_lines(sandbox, bridge, check);
}

// ---- the girder files -------------------------------------------------------------

// The deck lines of the girder data example: five girders per deck at 2.5 m,
// edge-girder edge lines and deck edge lines of both decks.
const char* const kTwoDecks =
    "1.25 4x2.5\n"
    "-1.25 (4*-2.5)\n"
    "12 0.5 -0.5 -12\n"
    "12.5 0.25 -0.25 -12.5\n";

class KelvarnRun : public ::testing::Test {
 protected:
  // Googletest builds a new fixture for each test, so files written in one test are not seen by
  // another.
  Sandbox sandbox_;
};

// A straight main line due north from station 0: the route point at station s
// is (s, 0) with bearing 0, so every value follows by hand.  A girder at
// offset d meets the pier line at station s, skewed at alpha, at
// (s - d cot alpha, -d).
TEST_F(KelvarnRun, StraightMainLineGivesTheGeometryByHand) {
  const fs::path route =
      sandbox_.write_file("straight.jdx", "Straight\n0\nJD0\n0 0 0 0 0\nJD1\n1000 0 0 0 0\n");
  // Name, start, end, then optionally the deduction, the segment length and the side. Row 1 leaves
  // out all three and is expected to get 0, 2 m and both decks; the arrays below list the outcome
  // for each row.
  const std::string rows =
      "1 100 130\n"
      "2 130 160 0.08\n"
      "3 160 190 0.08 2.5 Z\n"
      "4 190 221 0 2 Y\n";
  const double starts[] = {100, 130, 160, 190}, ends[] = {130, 160, 190, 221};
  const double deductions[] = {0, 0.08, 0.08, 0};
  const char* sides[] = {"ZY", "ZY", "Z", "Y"};
  // From "1.25 4x2.5": the first girder at 1.25 and four steps of 2.5 up to 11.25. The last two
  // are the edge-girder edge lines in the file's order, and so they come after the girders
  // although 0.5 is the smallest offset.
  const std::vector<double> offsets_l{1.25, 3.75, 6.25, 8.75, 11.25, 12, 0.5};
  const std::vector<double> offsets_r{-1.25, -3.75, -6.25, -8.75, -11.25, -0.5, -12};
  // Cantilever lines: edge-girder edge line and deck edge line offsets.
  const double edge_girder[] = {12, 0.5, -0.5, -12}, deck_edge[] = {12.5, 0.25, -0.25, -12.5};
  // Points per line: 30 m at 2 m gives 16, 30 m at 2.5 m 13, 31 m at 2 m 17.
  const std::size_t points[] = {16, 16, 13, 17};
  // One number on the first line selects JX, three select PX with a reference offset for each
  // deck. With both at 0 the chord is the route's own axis and the geometry equals JX.
  struct Case {
    const char* line1;
    bool jx;
    double skew;
  };
  const Case cases[] = {{"90", true, 90}, {"60", true, 60}, {"90 0 0", false, 90}, {"60 0 0", false, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line1);
    const fs::path girders =
        sandbox_.write_file("straight.txt", std::string(c.line1) + "\n" + kTwoDecks + rows);
    const fs::path out = sandbox_.home() / "straight.json";
    const Outcome run = sandbox_.kelvarn(
        {"run", "--mainline", route.string(), "--girders", girders.string(), "--json", out.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const Json json = Json::read(sandbox_, out);
    ASSERT_TRUE(json.ok) << json.error;
    const double alpha = c.skew * kPi / 180;
    // Shift along the route per metre of offset. At 60 degrees it is 0.577, so the edge line at 12
    // m starts 6.93 m before its pier, at x = 93.07 for the pier at 100.
    const double cot = std::cos(alpha) / std::sin(alpha);
    EXPECT_EQ(json.num("girder_count_l"), 5);
    EXPECT_EQ(json.num("girder_count_r"), 5);
    EXPECT_EQ(json.num("step_len"), 0.1);
    ASSERT_EQ(json.len("girder_offset_l"), 8u);
    EXPECT_EQ(json.num("girder_offset_l", 0), 0);
    // The 31 m span sets the row length for all spans, so the shorter lines end in zeros.
    EXPECT_EQ(json.num("cantilever_seg_max"), 17);
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(json.text("side_flag", i), sides[i]);
      EXPECT_NEAR(json.num("centre_x_start", i), starts[i], 1e-9);
      EXPECT_NEAR(json.num("centre_y_start", i), 0, 1e-9);
      if (!c.jx) {
        for (const char* name : {"px_angle_start_l", "px_angle_start_r"})
          EXPECT_NEAR(json.num(name, i), 180 - c.skew, 1e-9) << name;
        for (const char* name : {"px_angle_end_l", "px_angle_end_r"})
          EXPECT_NEAR(json.num(name, i), c.skew, 1e-9) << name;
      }
      for (const Deck& deck : kDecks) {
        const bool on_deck = std::string(sides[i]).find(deck.flag) != std::string::npos;
        const std::vector<double>& offsets = deck.suffix[0] == 'l' ? offsets_l : offsets_r;
        for (std::size_t j = 0; j < 7; ++j) {
          const double d = offsets[j];
          // On a straight route both ends shift equally, hence the skew does not alter the length.
          // Columns 5 and 6 are edge lines and take no deduction.
          const double length = ends[i] - starts[i] - (j < 5 ? deductions[i] : 0);
          SCOPED_TRACE("span " + std::to_string(i + 1) + " " + deck.suffix + " " + std::to_string(j + 1));
          EXPECT_NEAR(json.num(key("girder_start_x", deck), i, j), on_deck ? starts[i] - d * cot : 0, 1e-9);
          EXPECT_NEAR(json.num(key("girder_start_y", deck), i, j), on_deck ? -d : 0, 1e-9);
          EXPECT_NEAR(json.num(key("girder_end_x", deck), i, j), on_deck ? ends[i] - d * cot : 0, 1e-9);
          EXPECT_NEAR(json.num(key("girder_end_y", deck), i, j), on_deck ? -d : 0, 1e-9);
          EXPECT_NEAR(json.num(key("girder_length", deck), i, j), on_deck ? length : 0, 1e-9);
          // The pier direction points to the right and back along the route, so the angle at the
          // start is 180 - skew and the one at the end is the skew: 120 and 60 degrees for a skew
          // of 60.
          const double angle_start = on_deck && c.jx ? 180 - c.skew : 0;
          const double angle_end = on_deck && c.jx ? c.skew : 0;
          EXPECT_NEAR(json.num(key("girder_angle_start", deck), i, j), angle_start, 1e-7);
          EXPECT_NEAR(json.num(key("girder_angle_end", deck), i, j), angle_end, 1e-7);
        }
        for (int line = 0; line < 2; ++line) {
          const std::size_t m = static_cast<std::size_t>(deck.first_line + line);
          const double span_length = ends[i] - starts[i];
          const double segment = i == 2 ? 2.5 : 2;
          for (std::size_t k = 0; k < 17; ++k) {
            // Runs over the full padded row, so that the zeros after a short line and on the
            // absent deck are tested as well as the points.
            const bool written = on_deck && k < points[i];
            const double along = k + 1 == points[i] ? span_length : segment * static_cast<double>(k);
            const double x0 = starts[i] - edge_girder[m] * cot;
            EXPECT_NEAR(json.num("cantilever_base_x", i, m, k), written ? x0 + along : 0, 1e-8)
                << m << ' ' << k;
            EXPECT_NEAR(json.num("cantilever_base_y", i, m, k), written ? -edge_girder[m] : 0, 1e-9);
            EXPECT_NEAR(json.num("cantilever_edge_y", i, m, k), written ? -deck_edge[m] : 0, 1e-6);
            EXPECT_NEAR(json.num("cantilever_length", i, m, k),
                        written ? std::fabs(deck_edge[m] - edge_girder[m]) : 0, 1e-6)
                << m << ' ' << k;
          }
        }
      }
    }
    // Pier lines: spans 1-3 for the left deck, 1, 2 and 4 for the right.
    const std::vector<double> piers_l{100, 130, 160, 190}, piers_r{100, 130, 160, 190, 221};
    for (const Deck& deck : kDecks) {
      const std::vector<double>& piers = deck.suffix[0] == 'l' ? piers_l : piers_r;
      ASSERT_EQ(json.num(key("pier_count", deck)), static_cast<double>(piers.size()));
      for (std::size_t k = 0; k < piers.size(); ++k) {
        EXPECT_EQ(json.num(key("pier_station", deck), k), piers[k]);
        for (const auto& [name, d] :
             {std::pair{"1", json.num(deck.edge1)}, std::pair{"2", json.num(deck.edge2)}}) {
          const std::string which = std::string(deck.suffix) + name;
          EXPECT_NEAR(json.num("edge_point_x_" + which, k), piers[k] - d * cot, 1e-6) << which;
          EXPECT_NEAR(json.num("edge_point_y_" + which, k), -d, 1e-6) << which;
          // The foot stations are filled for a skewed bridge only; a square one keeps zeros in
          // this list.
          EXPECT_NEAR(json.num("edge_foot_station_" + which, k), c.skew == 90 ? 0 : piers[k] - d * cot, 1e-6);
        }
      }
      const double lo = piers.front(), hi = piers.back();
      // The counterpart for the range: pier_station_min and max are set for square piers and 0 for
      // skewed ones, while the edge_station ranges below hold values in both cases.
      EXPECT_EQ(json.num(key("pier_station_min", deck)), c.skew == 90 ? lo : 0);
      EXPECT_EQ(json.num(key("pier_station_max", deck)), c.skew == 90 ? hi : 0);
      for (const auto& [name, d] :
           {std::pair{"1", json.num(deck.edge1)}, std::pair{"2", json.num(deck.edge2)}}) {
        const std::string which = std::string(deck.suffix) + name;
        EXPECT_NEAR(json.num("edge_station_min_" + which), lo - d * cot, 1e-6) << which;
        EXPECT_NEAR(json.num("edge_station_max_" + which), hi - d * cot, 1e-6) << which;
      }
    }
    // The overall range covers both decks and uses the pier stations themselves, without the shift
    // of the skew.
    EXPECT_EQ(json.num("station_min"), 100);
    EXPECT_EQ(json.num("station_max"), 221);
  }
}

// The bundled curved main line with spirals across a broken chain, and the
// interchange ramp through its S-curve, each in both layout modes (the main
// line's PX bridge is the bundled mainline_girders_px.txt).
TEST_F(KelvarnRun, CurvedBridgesLieOnTheirPierLinesAndDeckEdges) {
  const std::string mainline = kExamples + "mainline.jdx", chains = kExamples + "mainline.dl";
  const std::string ramp = kExamples + "interchange.txt";
  // The chain 1600 -> 1580 overlaps 20 m: B1600 is 1600 - 1580 + 1600 = 1620
  // continuous, and every station after it 20 m more than written.
  const std::vector<double> main_starts{1530, 1560, 1590, 1620, 1650, 1680};
  // The fourth span starts at B1600, which is 1620 in continuous chainage, so the third, from 1590
  // to there, is 30 m long like the others although the written stations differ by 10.
  const std::vector<double> main_ends{1560, 1590, 1620, 1650, 1680, 1710};
  const std::vector<double> ramp_starts{440, 465, 490, 515, 540}, ramp_ends{465, 490, 515, 540, 565};
  // The fifth span belongs to the right deck only and has 3 m segments, so the two decks get
  // different pier lists: five lines on the left, six on the right.
  std::string two_deck_ramp_rows;
  for (std::size_t i = 0; i < ramp_starts.size(); ++i) {
    char row[64];
    std::snprintf(row, sizeof row, "%zu %g %g 0.05 %s\n", i + 1, ramp_starts[i], ramp_ends[i],
                  i == 4 ? "3 Y" : "");
    two_deck_ramp_rows += row;
  }
  const Bridge bridges[] = {
      {"main line JX skew 75", "--mainline", mainline, chains, kExamples + "mainline_girders.txt",
       main_starts, main_ends},
      {"main line PX skew 75", "--mainline", mainline, chains, kExamples + "mainline_girders_px.txt",
       main_starts, main_ends},
      {"ramp PX square", "--interchange", ramp, "", kExamples + "interchange_girders.txt", ramp_starts,
       ramp_ends},
      {"ramp JX skew 80", "--interchange", ramp, "",
       sandbox_.write_file("ramp-jx.txt", std::string("80\n") + kTwoDecks + two_deck_ramp_rows), ramp_starts,
       ramp_ends},
  };
  for (const Bridge& bridge : bridges) {
    // All bridges write to the same file. The assertion on the exit status comes before the read,
    // so a failed run cannot pass with the result of the bridge before it.
    const fs::path out = sandbox_.home() / "curved.json";
    const Outcome run = run_bridge(sandbox_, bridge, out);
    ASSERT_EQ(run.status, 0) << bridge.name << ": " << run.err;
    const Json json = Json::read(sandbox_, out);
    ASSERT_TRUE(json.ok) << json.error;
    check_bridge(sandbox_, bridge, json);
  }
}

// The names of the girder data and of the layout result, every one of them,
// with the shapes their tables are written in.
TEST_F(KelvarnRun, TheJsonHoldsEveryNameInItsShape) {
  const fs::path out = sandbox_.home() / "names.json";
  // The span lists stay empty because only run_bridge uses this value; the geometry is not checked
  // here.
  const Bridge bridge{"main line",
                      "--mainline",
                      kExamples + "mainline.jdx",
                      kExamples + "mainline.dl",
                      kExamples + "mainline_girders.txt",
                      {},
                      {}};
  const Outcome run = run_bridge(sandbox_, bridge, out);
  ASSERT_EQ(run.status, 0) << run.err;
  const Json json = Json::read(sandbox_, out);
  ASSERT_TRUE(json.ok) << json.error;
  const std::vector<std::string> scalars{"layout_mode",
                                         "skew_angle",
                                         "px_ref_offset_l",
                                         "px_ref_offset_r",
                                         "girder_count_l",
                                         "girder_count_r",
                                         "edge_girder_offset_l1",
                                         "edge_girder_offset_l2",
                                         "edge_girder_offset_r1",
                                         "edge_girder_offset_r2",
                                         "deck_edge_offset_l1",
                                         "deck_edge_offset_l2",
                                         "deck_edge_offset_r1",
                                         "deck_edge_offset_r2",
                                         "span_count",
                                         "step_len",
                                         "pier_count_l",
                                         "pier_count_r",
                                         "station_min",
                                         "station_max",
                                         "pier_station_min_l",
                                         "pier_station_max_l",
                                         "pier_station_min_r",
                                         "pier_station_max_r",
                                         "edge_station_min_l1",
                                         "edge_station_max_l1",
                                         "edge_station_min_l2",
                                         "edge_station_max_l2",
                                         "edge_station_min_r1",
                                         "edge_station_max_r1",
                                         "edge_station_min_r2",
                                         "edge_station_max_r2",
                                         "cantilever_seg_max"};
  const std::vector<std::string> per_span{
      "span_name",        "span_start_text",    "span_end_text",        "span_start",
      "span_end",         "length_deduction",   "segment_length",       "side_flag",
      "centre_x_start",   "centre_y_start",     "centre_bearing_start", "centre_x_end",
      "centre_y_end",     "centre_bearing_end", "pier_dir_x_start",     "pier_dir_y_start",
      "pier_dir_x_end",   "pier_dir_y_end",     "px_ref_start_x_l",     "px_ref_start_y_l",
      "px_ref_end_x_l",   "px_ref_end_y_l",     "px_ref_start_x_r",     "px_ref_start_y_r",
      "px_ref_end_x_r",   "px_ref_end_y_r",     "px_angle_start_l",     "px_angle_end_l",
      "px_angle_start_r", "px_angle_end_r"};
  const std::vector<std::string> girder_tables{
      "girder_start_x_l",   "girder_start_y_l",  "girder_end_x_l",       "girder_end_y_l",
      "girder_start_x_r",   "girder_start_y_r",  "girder_end_x_r",       "girder_end_y_r",
      "girder_length_l",    "girder_length_r",   "girder_angle_start_l", "girder_angle_start_r",
      "girder_angle_end_l", "girder_angle_end_r"};
  // One entry per distinct pier line of the deck, not per span.
  const std::vector<std::string> pier_lists{
      "pier_station_l",       "pier_station_r",      "pier_centre_x_l",      "pier_centre_y_l",
      "pier_centre_x_r",      "pier_centre_y_r",     "edge_point_x_l1",      "edge_point_y_l1",
      "edge_point_x_l2",      "edge_point_y_l2",     "edge_point_x_r1",      "edge_point_y_r1",
      "edge_point_x_r2",      "edge_point_y_r2",     "edge_foot_station_l1", "edge_foot_station_l2",
      "edge_foot_station_r1", "edge_foot_station_r2"};
  // Shaped span, cantilever line, point: 6 by 4 by cantilever_seg_max.
  const std::vector<std::string> grids{"cantilever_length", "cantilever_base_x", "cantilever_base_y",
                                       "cantilever_edge_x", "cantilever_edge_y"};
  const std::vector<std::string> others{"girder_spacing_l", "girder_offset_l", "girder_spacing_r",
                                        "girder_offset_r"};
  std::vector<std::string> all;
  for (const auto* group : {&scalars, &per_span, &girder_tables, &pier_lists, &grids, &others})
    all.insert(all.end(), group->begin(), group->end());
  for (const std::string& name : all) EXPECT_TRUE(json.has(name)) << "missing: " << name;

  // Seven columns are the five girders of a deck and its two edge lines.
  const std::size_t spans = 6, columns = 7, points = static_cast<std::size_t>(json.num("cantilever_seg_max"));
  EXPECT_EQ(json.num("span_count"), 6);
  EXPECT_GE(points, 16u);  // 30 m edge lines at 2 m
  for (const std::string& name : per_span) EXPECT_EQ(json.len(name), spans) << name;
  for (const std::string& name : girder_tables) {
    ASSERT_EQ(json.len(name), spans) << name;
    for (std::size_t i = 0; i < spans; ++i) EXPECT_EQ(json.len(name, i), columns) << name << ' ' << i;
  }
  for (const std::string& name : grids) {
    ASSERT_EQ(json.len(name), spans) << name;
    for (std::size_t i = 0; i < spans; ++i) {
      ASSERT_EQ(json.len(name, i), 4u) << name;
      for (std::size_t m = 0; m < 4; ++m) EXPECT_EQ(json.len(name, i, m), points) << name;
    }
  }
  // Six adjoining spans on both decks share their inner piers, which makes 6 + 1 lines for each
  // deck.
  for (const std::string& name : pier_lists) EXPECT_EQ(json.len(name), 7u) << name;  // 7 distinct piers
  EXPECT_EQ(json.len("girder_spacing_l"), 5u);
  EXPECT_EQ(json.len("girder_offset_l"), 8u);  // entry 0, five girders, two edge lines
  EXPECT_EQ(json.raw("complete"), "true");
  // The broken chain: stations as written, with the letters the file gives.
  EXPECT_EQ(json.text("span_start_text", 2), "A1590");
  EXPECT_EQ(json.text("span_start_text", 3), "B1600");
}

TEST_F(KelvarnRun, TextsAreEscapedAndKeepTheirCharacters) {
  const fs::path route =
      sandbox_.write_file("straight.jdx", "Straight\n0\nJD0\n0 0 0 0 0\nJD1\n1000 0 0 0 0\n");
  // A quote mark, a backslash and a control character have to be escaped in JSON. The third name
  // is split into two literals because a hex escape would otherwise take the d as a further digit.
  const std::string names[] = {"第1跨\"北\"", "a\\b",
                               "c\x01"
                               "d"};
  const fs::path girders =
      sandbox_.write_file("names.txt", std::string("90\n") + kTwoDecks + names[0] + " 100 130\n" + names[1] +
                                           " 130 160\n" + names[2] + " 160 190\n");
  const fs::path out = sandbox_.home() / "names.json";
  const Outcome run = sandbox_.kelvarn(
      {"run", "--mainline", route.string(), "--girders", girders.string(), "--json", out.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  const Json json = Json::read(sandbox_, out);
  // Already proves that the control character was escaped, since Python's json module refuses a
  // raw one inside a string.
  ASSERT_TRUE(json.ok) << json.error;
  EXPECT_EQ(json.text("span_name", 0), names[0]);
  EXPECT_EQ(json.text("span_name", 1), names[1]);
  EXPECT_EQ(json.text("span_name", 2), names[2]);
  EXPECT_NE(slurp(out).find("第1跨"), std::string::npos) << "UTF-8 written as escapes";
}

// A run that fails writes nothing: no new file, an earlier file untouched,
// the message and its detail on stderr.
TEST_F(KelvarnRun, AFailedRunWritesNoJson) {
  const std::string mainline = kExamples + "mainline.jdx";
  // The fourth line has three of its four offsets, and the message must name that line.
  const fs::path bad = sandbox_.write_file("bad.txt", "75\n1.25 4x2.5\n-1.25\n12 0.5 -0.5\n");
  const std::string missing = (sandbox_.home() / "missing.txt").string();
  // An empty detail means that only the first line of stderr is checked; otherwise exactly one
  // more line must follow and contain the detail.
  struct Case {
    std::string girders;
    std::string text, detail;
  };
  const Case cases[] = {
      {bad.string(), "Line 4 of the girder data is wrong!", ""},
      {missing, "The data file's format is wrong!", missing},
  };
  for (const Case& c : cases) {
    // Once without a file at the target and once with one, because a failed run must neither
    // create a result nor damage an existing one.
    for (const bool earlier : {false, true}) {
      const fs::path out = sandbox_.home() / "result.json";
      fs::remove(out);
      if (earlier) sandbox_.write_file("result.json", "{\"earlier\": 1}\n");
      const Outcome run =
          sandbox_.kelvarn({"run", "--mainline", mainline, "--chains", kExamples + "mainline.dl", "--girders",
                            c.girders, "--json", out.string()});
      EXPECT_EQ(run.status, 1) << c.text;
      EXPECT_EQ(run.out, "");
      const auto lines = lines_of(run.err);
      ASSERT_GE(lines.size(), 1u) << run.err;
      EXPECT_EQ(lines[0], c.text);
      if (!c.detail.empty()) {
        ASSERT_EQ(lines.size(), 2u) << run.err;
        EXPECT_NE(lines[1].find(c.detail), std::string::npos) << lines[1];
      }
      if (earlier) {
        EXPECT_EQ(slurp(out), "{\"earlier\": 1}\n");
      } else {
        EXPECT_FALSE(fs::exists(out));
      }
      // The leading dot keeps result.json itself from matching, while a leftover working copy such
      // as .result.json.tmp would be found.
      for (const auto& entry : fs::directory_iterator(sandbox_.home()))
        EXPECT_EQ(entry.path().filename().string().find(".result.json"), std::string::npos) << entry.path();
    }
  }
  // A folder where the file should go: the output message, nothing left behind.
  fs::create_directory(sandbox_.home() / "r.json");
  const Outcome unwritable = sandbox_.kelvarn({"run", "--interchange", kExamples + "interchange.txt",
                                               "--girders", kExamples + "interchange_girders.txt", "--json",
                                               (sandbox_.home() / "r.json").string()});
  EXPECT_EQ(unwritable.status, 1);
  // at(0) throws if stderr is empty, which fails the test instead of reading past the end.
  EXPECT_EQ(lines_of(unwritable.err).at(0), "Wrong operation or another error!");
  // The result must not land inside the folder either, under a name of its own.
  EXPECT_TRUE(fs::is_empty(sandbox_.home() / "r.json"));
}

TEST_F(KelvarnRun, SummaryAndUsage) {
  const Outcome run = sandbox_.kelvarn({"run", "--interchange", kExamples + "interchange.txt", "--girders",
                                        kExamples + "interchange_girders.txt", "--step", "0.05"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");  // no progress bar when stderr is no terminal
  EXPECT_NE(run.out.find("spans: 5"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("girders per deck: left 4, right 0"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("shortest girder: "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("left deck"), std::string::npos) << run.out;

  const std::string ramp = kExamples + "interchange.txt", girders = kExamples + "interchange_girders.txt";
  // In order: no route, no girder file, chains with an interchange, two routes at once, a stray
  // argument, an unknown option. They exit with 2, while a run that fails on its data exits with
  // 1.
  const std::vector<std::vector<std::string>> usage_errors{
      {"run"},
      {"run", "--interchange", ramp},
      {"run", "--interchange", ramp, "--chains", kExamples + "mainline.dl", "--girders", girders},
      {"run", "--mainline", kExamples + "mainline.jdx", "--interchange", ramp, "--girders", girders},
      {"run", "--interchange", ramp, "--girders", girders, "extra"},
      {"run", "--interchange", ramp, "--girders", girders, "--bogus"},
  };
  for (const auto& arguments : usage_errors) {
    const Outcome usage = sandbox_.kelvarn(arguments);
    EXPECT_EQ(usage.status, 2) << arguments.back();
    EXPECT_EQ(usage.out, "");
    EXPECT_NE(usage.err.find("Usage:"), std::string::npos) << usage.err;
  }
  const Outcome help = sandbox_.kelvarn({"run", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--json FILE"), std::string::npos);
}

TEST_F(KelvarnRun, DemoWritesTheResultsOfBothExamples) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"demo", "out/demo"}, std::vector<std::string>{"demo"}}) {
    // Without an argument the demo picks the name kelvarn-demo itself. In the other case neither
    // out nor out/demo exists beforehand, so the parent folder has to be created too.
    const fs::path folder = sandbox_.home() / (arguments.size() > 1 ? arguments[1] : "kelvarn-demo");
    const Outcome run = sandbox_.kelvarn(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    // canonical gives the absolute path with links resolved, and throws if the folder was not
    // made. The summary must print that full path even when a relative one was given.
    EXPECT_NE(run.out.find(fs::canonical(folder).string()), std::string::npos) << run.out;
    for (const char* name : {"mainline", "interchange"}) {
      const Json json = Json::read(sandbox_, folder / name / "result.json");
      EXPECT_TRUE(json.ok) << name << ": " << json.error;
      EXPECT_EQ(json.raw("complete"), "true") << name;
    }
  }
}

}  // namespace

namespace {

// --out writes the two tables and the drawing; the drawing options stand for
// the window's settings (labels, cantilever lines, colours).
TEST(KelvarnRunOutputs, OutWritesTablesAndDrawingWithTheSettings) {
  // Uses its own sandbox since it does not belong to the KelvarnRun fixture. Seven colours are
  // given and only the last differs, so any entity that takes the wrong setting shows.
  const Sandbox sandbox;
  const fs::path out = sandbox.home() / "out";
  const Outcome run = sandbox.kelvarn({"run", "--mainline", kExamples + "mainline.jdx", "--chains",
                                       kExamples + "mainline.dl", "--girders", kExamples + "mainline_girders.txt",
                                       "--out", out.string(), "--no-labels", "--colors", "7,7,7,7,7,7,9"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The drawing's completion line only with --verbose, on stderr.
  EXPECT_EQ(run.out.find("======"), std::string::npos) << run.out;
  EXPECT_EQ(run.err.find("======"), std::string::npos) << run.err;
  for (const char* file : {"girder-lengths.xlsx", "cantilevers.xlsx", "plan.dxf"})
    EXPECT_TRUE(fs::exists(out / file)) << file;
  // Read back by an independent reader: no labels, every entity in colour 7
  // but the edge-girder edge lines and cantilever lines in 9.
  const fs::path script = sandbox.write_file("colours.py", R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
kinds = {}
for e in doc.modelspace():
    kinds.setdefault((e.dxftype(), e.dxf.color), 0)
    kinds[(e.dxftype(), e.dxf.color)] += 1
print(sorted(kinds))
)");
  const Outcome colours = sandbox.execute(kPython, {script.string(), (out / "plan.dxf").string()});
  ASSERT_EQ(colours.status, 0) << colours.err;
  // The script prints the sorted pairs of entity type and colour, such as ('LINE', 9). Searching
  // for TEXT therefore covers MTEXT as well.
  EXPECT_EQ(colours.out.find("TEXT"), std::string::npos) << colours.out;
  EXPECT_NE(colours.out.find("('LINE', 9)"), std::string::npos) << colours.out;
  EXPECT_NE(colours.out.find("('LWPOLYLINE', 7)"), std::string::npos) << colours.out;
  // The closing bracket makes the pattern match colour 1 alone and not 11.
  EXPECT_EQ(colours.out.find(", 1)"), std::string::npos) << colours.out;

  // Three colours where seven are needed count as a usage error, although the input files are the
  // ones the demo runs with.
  const Outcome bad = sandbox.kelvarn({"run", "--interchange", kExamples + "interchange.txt", "--girders",
                                       kExamples + "interchange_girders.txt", "--colors", "1,2,3"});
  EXPECT_EQ(bad.status, 2) << bad.err;
}

}  // namespace
