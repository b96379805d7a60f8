// kelvarn locate: the station and offset of plane points on a route, the
// inverse of `kelvarn station`.
#include <QCommandLineParser>

#include <iostream>
#include <iterator>
#include <thread>
#include <string>
#include <variant>
#include <vector>

#include "app/commands.h"
#include "app/locate_output.h"
#include "app/messages.h"
#include "app/route_source.h"
#include "common/output_transaction.h"
#include "common/text_input.h"
#include "layout/point_location.h"

namespace kelvarn::app {

const char* locate_usage() {
  return R"(Usage: kelvarn locate (--mainline FILE [--chains FILE] | --interchange FILE) [X Y]...
                      [--json FILE]
)";
}

const char* locate_help() {
  return R"(
For each point, the foot of its perpendicular on the route: the continuous
chainage, the station text (K notation with the chain letter, BK12+820.000),
the signed offset (left of the route positive), the route's bearing there and
the element holding the foot (main line: the PI's name and tangent, spiral or
arc; interchange: the row of the element file, "part 1/2" or "part 2/2" for
the halves of a split S-spiral).  The nearest foot on the whole route is
taken and refined on the route's own geometry to 1e-8 m.

Points are given as X Y pairs on the command line or, without any, read from
the standard input, one a line: "X Y" or "NAME X Y" ("NAME X Y Z" too, the
elevation not read), fields separated by blanks or by a comma, so that a
setting-out.csv reads back.  Blank lines and lines starting with # are
skipped.  A line that cannot be read is reported on stderr with its line
number; the other points are still located, and the exit status is 1.

Output: one tab-separated line per point under a header row
  name x y chainage station offset bearing element
or, with --json, a JSON object with the same fields per point.

Warnings on stderr: two feet at nearly the same distance (within 1 mm; the
lower station is taken, the others listed), a point at an arc's centre
(every point of the arc is a foot; the arc's start is taken), a point whose
nearest route point is an end with the perpendicular beyond it (located on
the extended end tangent).

Options:
  --mainline FILE     a main-line file: points of intersection with their curves
  --chains FILE       the main line's broken-chain file (back and ahead station a line)
  --interchange FILE  an interchange file: start point, start bearing (D.MMSS)
                      and a chain of straights, arcs and spirals
  --json FILE         write the answers as JSON there; - writes them to the
                      standard output
  -h, --help          this help

X points north and Y east, in metres; bearings in degrees, clockwise from
north.  Every number is printed in the shortest form that reads back to the
same value.

Examples:
  kelvarn locate --mainline examples/mainline.jdx --chains examples/mainline.dl 3190 5160
  kelvarn locate --interchange examples/interchange.txt < points.txt
  kelvarn locate --mainline examples/mainline.jdx --json - < out/setting-out.csv

Exit status: 0 done; 1 a file cannot be read, its route cannot be built or a
point line cannot be read (the message on stderr); 2 a usage error.
)";
}

namespace {

struct LocateOptions {
  RouteSourceOptions route;
  QCommandLineOption json{"json", "JSON output", "FILE"};
  QCommandLineOption help{QStringList{"h", "help"}, "this help"};

  QList<QCommandLineOption> all() const { return route.all() << json << help; }
};

struct LocateRequest {
  RouteSource source;
  std::vector<layout::PointLine> points;  // from the command line; empty: standard input
  std::string json;
};

std::variant<LocateRequest, QString> read_request(const QCommandLineParser& parser, const LocateOptions& options) {
  const auto source = read_route_source(parser, options.route);
  if (const auto* error = std::get_if<QString>(&source)) return *error;
  LocateRequest request;
  request.source = std::get<RouteSource>(source);
  if (parser.isSet(options.json)) {
    request.json = parser.value(options.json).toStdString();
    if (request.json.empty()) return QString("--json needs a file name");
  }
  const QStringList texts = parser.positionalArguments();
  if (texts.size() % 2 != 0) return QString("points are X Y pairs: an odd count of coordinates given");
  for (qsizetype k = 0; k < texts.size(); k += 2) {
    const auto x = argument_number(texts[k]), y = argument_number(texts[k + 1]);
    if (!x) return "not a coordinate: \"" + texts[k] + "\"";
    if (!y) return "not a coordinate: \"" + texts[k + 1] + "\"";
    request.points.push_back({"", {*x, *y}, 0});
  }
  return request;
}

}  // namespace

int locate_command(const QStringList& arguments) {
  const LocateOptions options;
  QCommandLineParser parser;
  parser.addOptions(options.all());
  if (!parser.parse(numbers_as_positional(arguments, options.all()))) {
    return usage_error("locate", parser.errorText(), locate_usage());
  }
  if (parser.isSet(options.help)) {
    std::cout << locate_usage() << locate_help();
    return kExitDone;
  }
  const auto parsed = read_request(parser, options);
  if (const auto* error = std::get_if<QString>(&parsed)) return usage_error("locate", *error, locate_usage());
  const LocateRequest& request = std::get<LocateRequest>(parsed);

  bool bad_lines = false;
  const int status = run_guarded("locate", [&] {
    const auto route = build_route_from_options(request.source);
    std::string source = "command line";
    std::vector<layout::PointLine> points = request.points;
    if (points.empty()) {
      source = "standard input";
      const std::string bytes(std::istreambuf_iterator<char>(std::cin), {});
      const layout::PointLines lines = layout::read_point_lines(decode_text(source, bytes).lines);
      for (const layout::PointLineError& error : lines.errors)
        std::cerr << "kelvarn locate: " << source << ", line " << error.line << ": " << error.reason << '\n';
      bad_lines = !lines.errors.empty();
      points = lines.points;
    }
    Warnings warnings;
    const std::vector<layout::LocatedPoint> located =
        layout::locate_points(*route, points, source, warnings, std::thread::hardware_concurrency());
    for (const Warning& warning : warnings)
      std::cerr << "kelvarn locate: warning: " << warning_text(warning, Language::zh) << '\n';
    if (request.json.empty()) return located_points_text(located);
    OutputTransaction outputs;
    outputs.add_text(request.json, located_points_json(located, warnings));
    outputs.commit();
    return std::string();
  });
  return status == kExitDone && bad_lines ? kExitFailed : status;
}

}  // namespace kelvarn::app
