/*
 * Turns text lines into named points and finds where each point falls on a route. read_point_lines
 * splits and checks the lines, collecting an error for a bad line and reading on. locate_points
 * then projects the accepted points, on several threads when there are many, and locate_point adds
 * the element, the texts and the warnings of one point. Located points and warnings keep the input
 * order whatever the number of threads.
 */
#include "layout/point_location.h"

#include <optional>
#include <thread>

#include "alignment/mainline.h"
#include "common/number_text.h"
#include "common/text_input.h"

namespace kelvarn::layout {

namespace {

// The carriage return counts as blank so that a CRLF line end does not stick to the last field.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

const char* shape_name(alignment::RouteElement::Shape shape) {
  switch (shape) {
    case alignment::RouteElement::Shape::tangent: return "tangent";
    case alignment::RouteElement::Shape::spiral: return "spiral";
    case alignment::RouteElement::Shape::arc: return "arc";
  }
  return "tangent";
}

// A coordinate field read strictly: the whole field one finite number.
std::optional<double> coordinate(const std::string& field) {
  const std::optional<double> value = strict_number(field);
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

}  // namespace

// Blanks or a single comma separate fields: "A, 1 2" gives three, while "A,,1" and "A 1," return
// nullopt for an empty field. A blank line gives an empty vector, not nullopt.
std::optional<std::vector<std::string>> split_point_fields(std::string_view line) {
  std::vector<std::string> fields;
  std::size_t k = 0;
  const std::size_t n = line.size();
  while (k < n && is_blank(line[k])) ++k;
  if (k < n && line[k] == ',') return std::nullopt;  // a comma before the first field
  while (k < n) {
    std::size_t end = k;
    while (end < n && !is_blank(line[end]) && line[end] != ',') ++end;
    fields.emplace_back(line.substr(k, end - k));
    // The separator: blanks, at most one comma among them.
    int commas = 0;
    k = end;
    while (k < n && (is_blank(line[k]) || line[k] == ',')) commas += line[k++] == ',';
    if (commas > 1 || (commas == 1 && k == n)) return std::nullopt;
  }
  return fields;
}

// The # counts only as the first non-blank character; "A 1 2 # note" is read as five fields and
// rejected.
bool is_skipped_line(std::string_view line) {
  std::size_t k = 0;
  while (k < line.size() && is_blank(line[k])) ++k;
  return k == line.size() || line[k] == '#';
}

PointLines read_point_lines(const std::vector<std::string>& lines) {
  PointLines result;
  for (std::size_t index = 0; index < lines.size(); ++index) {
    // Counted before skipping, so blank and comment lines keep later numbers in step with the
    // input.
    const int number = static_cast<int>(index) + 1;
    if (is_skipped_line(lines[index])) continue;
    const auto fields = split_point_fields(lines[index]);
    if (!fields) {
      result.errors.push_back({number, PointLineProblem::empty_field, ""});
      continue;
    }
    // X Y, NAME X Y, or NAME X Y Z (the elevation of a setting-out file).
    const std::size_t count = fields->size();
    if (count < 2 || count > 4) {
      result.errors.push_back({number, PointLineProblem::field_count, std::to_string(count)});
      continue;
    }
    const std::size_t first = count == 2 ? 0 : 1;
    const auto x = coordinate((*fields)[first]), y = coordinate((*fields)[first + 1]);
    if (!x || !y) {
      // Reports one field per line, the first coordinate when both are bad.
      result.errors.push_back({number, PointLineProblem::not_a_coordinate, (*fields)[x ? first + 1 : first]});
      continue;
    }
    // The elevation is checked but not kept: "P1 10 20 5" stores P1 at (10, 20).
    if (count == 4 && !coordinate((*fields)[3])) {
      result.errors.push_back({number, PointLineProblem::not_an_elevation, (*fields)[3]});
      continue;
    }
    result.points.push_back({count == 2 ? std::string() : (*fields)[0], {*x, *y}, number});
  }
  return result;
}

std::string element_text(const alignment::Route& route, const alignment::RouteElement& element, double station) {
  std::string text;
  if (const auto* mainline = dynamic_cast<const alignment::MainlineRoute*>(&route)) {
    const int pi = element.pi >= 1 && element.pi <= mainline->pi_count() ? element.pi : 1;
    text = mainline->pi(pi).as_read.pi_name_line;
    if (text.empty()) text = "PI " + std::to_string(pi);
    text += std::string(" ") + shape_name(element.shape);
  } else if (element.beyond_end) {
    // Returns early, so the suffix added at the end only ever applies to a mainline route.
    return station < route.start_station() ? "start tangent (extended)" : "end tangent (extended)";
  } else {
    text = "row " + std::to_string(element.source_row) + ' ' + shape_name(element.shape);
    if (element.part > 0) text += " part " + std::to_string(element.part) + "/2";
  }
  if (element.beyond_end) text += " (extended)";
  return text;
}

LocatedPoint locate_point(const stationing::StationedRoute& route, const alignment::RouteProjector& projector,
                          const PointLine& point, const Where& where, Warnings& warnings) {
  LocatedPoint located;
  located.input = point;
  located.foot = projector.project(point.p);
  located.element = route.route().element_at(located.foot.station);
  located.station_text = stationing::zx_station_text(route.chains(), located.foot.station);
  located.element_text = element_text(route.route(), located.element, located.foot.station);
  const auto text = [&](double station) { return stationing::zx_station_text(route.chains(), station); };
  // An arc centre takes precedence over the ambiguous case, so a point gets one of these two
  // warnings at most; the route-end warning below is independent and may come as well.
  if (located.foot.at_arc_centre) {
    warnings.push_back({WarningCode::point_at_arc_centre, where,
                        {text(located.foot.arc_from), text(located.foot.arc_to)}});
  } else if (located.foot.ambiguous) {
    std::string others;
    for (const double s : located.foot.other_stations) others += (others.empty() ? "" : ", ") + text(s);
    warnings.push_back({WarningCode::ambiguous_foot, where, {located.station_text, others}});
  }
  if (located.foot.beyond_start || located.foot.beyond_end) {
    warnings.push_back({WarningCode::beyond_route_end, where, {located.station_text}});
  }
  return located;
}

std::vector<LocatedPoint> locate_points(const stationing::StationedRoute& route,
                                        const std::vector<PointLine>& points, const std::string& source,
                                        Warnings& warnings, unsigned threads) {
  const alignment::RouteProjector projector(route.route());
  std::vector<LocatedPoint> located(points.size());
  std::vector<Warnings> found(points.size());
  const auto where = [&](const PointLine& p) {
    return Where{source, p.line, p.name.empty() ? "point" : "point " + p.name};
  };
  // Each part takes every parts-th point, so no two threads write the same slot of located or
  // found. Exceptions are stored because one leaving a std::thread function would terminate the
  // program.
  const auto work = [&](std::size_t part, std::size_t parts, std::exception_ptr& failure) {
    try {
      for (std::size_t i = part; i < points.size(); i += parts)
        located[i] = locate_point(route, projector, points[i], where(points[i]), found[i]);
    } catch (...) {
      failure = std::current_exception();
    }
  };
  // Limits the parts by the work: 1000 points with 8 threads asked for give 1000 / 256 + 1 = 4.
  // Zero threads still gives one part, run on the calling thread.
  const std::size_t parts = std::max<std::size_t>(1, std::min<std::size_t>(threads, points.size() / 256 + 1));
  std::vector<std::exception_ptr> failures(parts);
  std::vector<std::thread> pool;
  for (std::size_t part = 1; part < parts; ++part) pool.emplace_back(work, part, parts, std::ref(failures[part]));
  work(0, parts, failures[0]);
  // Joining comes before rethrowing, since the threads use this function's locals and destroying a
  // joinable std::thread terminates.
  for (std::thread& t : pool) t.join();
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);
  // Merged only after success, so a failure leaves the caller's warnings as they were.
  for (Warnings& w : found) warnings.insert(warnings.end(), w.begin(), w.end());
  return located;
}

}  // namespace kelvarn::layout
