#include "app/ifc_model.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <tuple>

#include "alignment/interchange.h"
#include "alignment/landxml_route.h"
#include "alignment/mainline.h"

namespace kelvarn::app {

namespace ifc = output::ifc;
namespace lx = alignment::landxml;

std::vector<ifc::VerticalSegment> vertical_segments(const alignment::VerticalProfile& profile, double from,
                                                    double to) {
  using Kind = ifc::VerticalSegment::Kind;
  const std::vector<alignment::ProfileElement>& pvi = profile.elements();
  std::vector<ifc::VerticalSegment> out;
  double cursor = pvi.front().station;
  // One piece [a, b] of the profile, cut to the route and to what the pieces
  // before it left (overlapping curves are accepted by a millimetre).
  const auto piece = [&](double a, double b, const alignment::ProfileElement* curve) {
    a = std::max({a, cursor, from});
    b = std::min(b, to);
    if (!(b > a)) return;
    ifc::VerticalSegment s;
    s.station = a;
    s.horizontal_length = b - a;
    s.start_height = profile.elevation(a);
    if (curve) {
      // The grade on a parabolic curve changes linearly from grade_in to grade_out.
      const auto grade = [&](double x) { return curve->grade_in + curve->omega * (x - curve->start_station) / curve->length; };
      s.kind = Kind::parabolic_arc;
      s.start_gradient = grade(a);
      s.end_gradient = grade(b);
    } else {
      s.kind = Kind::constant_gradient;
      s.start_gradient = s.end_gradient = profile.grade(a + (b - a) / 2);
    }
    out.push_back(s);
  };
  for (std::size_t k = 1; k + 1 < pvi.size(); ++k) {
    const alignment::ProfileElement& p = pvi[k];
    if (p.has_curve) {
      piece(cursor, p.start_station, nullptr);
      cursor = std::max(cursor, p.start_station);
      piece(p.start_station, p.end_station, &p);
      cursor = std::max(cursor, p.end_station);
    } else {
      piece(cursor, p.station, nullptr);
      cursor = std::max(cursor, p.station);
    }
  }
  piece(cursor, pvi.back().station, nullptr);
  return out;
}

std::int64_t newest_modification_time(const std::vector<std::string>& files) {
  std::int64_t newest = 0;
  for (const std::string& file : files) {
    struct stat info {};
    if (file.empty() || ::stat(file.c_str(), &info) != 0) continue;
    newest = std::max<std::int64_t>(newest, info.st_mtime);
  }
  return newest;
}

namespace {

// The alignment's name: LandXML's own, else the alignment file's name
// without its extension.
std::string alignment_name(const ProgramState& state) {
  if (!state.alignment_name.empty()) return state.alignment_name;
  for (const InputRead& input : state.inputs)
    if (input.role == Dialog::alignment || input.role == Dialog::landxml)
      return std::filesystem::path(input.name).stem().string();
  return "alignment";
}

lx::OutputAlignment described_route(const ProgramState& state) {
  const alignment::Route& route = state.route();
  const std::string name = alignment_name(state);
  lx::OutputAlignment out;
  if (const auto* main = dynamic_cast<const alignment::MainlineRoute*>(&route))
    out = lx::describe_mainline(*main, name, state.unit);
  else
    out = lx::describe_interchange(dynamic_cast<const alignment::InterchangeRoute&>(route), name, state.unit);
  out.name = name;
  out.equations = lx::equations_from_chains(state.chains());
  return out;
}

std::string deck_name(Deck deck) { return std::string(1, deck == Deck::left ? 'L' : 'R'); }

// The key of each span row: its name, and for the second and later row of
// one name the name with "#2", "#3", ... (a girder file may repeat a name).
std::vector<std::string> span_keys(const stationing::GirderData& data) {
  std::map<std::string, int> seen;
  std::vector<std::string> keys;
  for (const stationing::SpanRow& span : data.spans) {
    const int n = ++seen[span.name];
    std::string key;
    if (n > 1) key.append(span.name).append("#").append(std::to_string(n));
    keys.push_back(std::move(key));
  }
  return keys;
}

void add_bearing(ifc::BridgeModel& model, const ProgramState& state, const std::vector<std::string>& keys,
                 const layout::GirderBearingRecord& record, const layout::Bearing& bearing, const char* end) {
  ifc::Bearing b;
  b.deck = deck_name(record.deck);
  b.span = state.girders.spans[record.span].name;
  b.span_key = keys[record.span];
  b.girder = record.girder;
  b.end = end;
  b.point = bearing.point;
  if (bearing.has_elevation) {
    b.z = bearing.bearing_top;
    b.elevations = {{"Surface", bearing.surface}, {"BearingTop", bearing.bearing_top}, {"PadTop", bearing.pad_top}};
  }
  model.bearings.push_back(std::move(b));
}

}  // namespace

ifc::BridgeModel ifc_model(const ProgramState& state) {
  ifc::BridgeModel model;
  const std::filesystem::path girder_file(state.girder_file);
  model.project_name = girder_file.stem().string();
  model.bridge_name = girder_file.stem().string();
  model.source_key = girder_file.filename().string();
  model.alignment = described_route(state);
  const alignment::Route& route = state.route();
  if (state.profile) model.profile = vertical_segments(*state.profile, route.start_station(), route.end_station());

  std::vector<std::string> files;
  for (const InputRead& input : state.inputs) files.push_back(input.name);
  files.push_back(state.elevation_file);
  model.timestamp = newest_modification_time(files);

  // The bearings of each girder, by span row, deck and girder number.
  std::map<std::tuple<std::size_t, int, int>, const layout::GirderBearingRecord*> bearings;
  if (state.bearings)
    for (const layout::GirderBearingRecord& r : state.bearings->girders)
      bearings[{r.span, deck_index(r.deck), r.girder}] = &r;

  const std::vector<std::string> keys = span_keys(state.girders);
  const double skew = deg_to_rad(state.girders.skew_angle);
  for (const Deck which : kDecks) {
    ifc::Deck deck;
    deck.name = deck_name(which);
    for (const layout::PierLineLayout& p : state.layout.deck(which).pier_lines)
      deck.piers.push_back({p.station, p.centre, route.at(p.station).bearing + skew});
    std::stable_sort(deck.piers.begin(), deck.piers.end(),
                     [](const ifc::PierLine& a, const ifc::PierLine& b) { return a.station < b.station; });
    const std::optional<layout::BearingSeat>& seat = state.bearing_seats[deck_index(which)];
    for (std::size_t i = 0; i < state.layout.spans.size(); ++i) {
      const std::optional<layout::DeckSpanLayout>& span = state.layout.spans[i].deck(which);
      if (!span) continue;
      for (std::size_t j = 0; j < span->girders.size(); ++j) {
        const layout::GirderLayout& l = span->girders[j];
        ifc::Girder g;
        g.span = state.girders.spans[i].name;
        g.span_key = keys[i];
        g.number = static_cast<int>(j) + 1;
        g.start = l.start;
        g.end = l.end;
        g.length = l.length;
        g.angle_start = l.angle_start;
        g.angle_end = l.angle_end;
        const auto found = bearings.find({i, deck_index(which), g.number});
        if (found != bearings.end()) {
          const layout::GirderBearings& b = found->second->bearings;
          if (b.start.has_elevation) g.bearing_top = b.start.bearing_top;
          if (b.has_slope) {
            g.slope = b.slope;
            g.slope_length = b.slope_length;
          }
          if (seat) g.depth = seat->depth;
        }
        deck.girders.push_back(g);
      }
    }
    if (!deck.girders.empty()) model.decks.push_back(std::move(deck));
  }
  if (state.bearings)
    for (const layout::GirderBearingRecord& r : state.bearings->girders) {
      add_bearing(model, state, keys, r, r.bearings.start, "start");
      add_bearing(model, state, keys, r, r.bearings.end, "end");
    }
  return model;
}

}  // namespace kelvarn::app
