// The layout on many threads gives the one-thread layout bit for bit: every
// record field of a curved two-deck bridge in both layout modes, skewed and
// square; the progress events in span order; the failure of the first span
// in order whichever thread meets one first; the floating-point flags a
// worker raised, back on the calling thread for the command's net.
#include "layout/span_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <bit>
#include <cfenv>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "alignment/mainline.h"
#include "common/failure.h"
#include "common/text_input.h"
#include "layout/girder_layout.h"
#include "layout/setting_out.h"
#include "stationing/broken_chain.h"
#include "stationing/girder_data.h"

namespace {

using namespace kelvarn;
using namespace kelvarn::layout;

// Every number of the result, as its bits, in a fixed order; the counts and
// flags as numbers too, so that a missing record shifts everything after it.
class Flat {
 public:
  explicit Flat(const LayoutResult& r) {
    add(static_cast<int>(r.layout_mode)), add(r.step_len), add(r.girder_count[0]), add(r.girder_count[1]);
    add(r.stations), add(r.cantilever_seg_max), add(r.complete), add(r.spans.size());
    for (const SpanLayout& s : r.spans) {
      for (const RoutePoint& c : {s.centre_start, s.centre_end}) add(c.x), add(c.y), add(c.bearing);
      add(s.pier_dir_start), add(s.pier_dir_end);
      for (const PxReference& p : s.px) add(p.start), add(p.end), add(p.angle_start), add(p.angle_end);
      for (const auto& deck : s.decks) {
        add(deck.has_value());
        if (!deck) continue;
        add(deck->girders.size());
        for (const GirderLayout& g : deck->girders) add(g);
        for (const EdgeLineLayout& e : deck->edge_lines) {
          add(e.line), add(e.cantilevers.size());
          for (const CantileverPoint& c : e.cantilevers) add(c.base), add(c.edge), add(c.length);
        }
      }
    }
    for (const DeckPierLines& d : r.decks) {
      add(d.pier_lines.size()), add(d.pier_stations), add(d.edge_stations[0]), add(d.edge_stations[1]);
      for (const PierLineLayout& p : d.pier_lines)
        add(p.station), add(p.centre), add(p.edge[0]), add(p.edge[1]), add(p.edge_foot_station[0]),
            add(p.edge_foot_station[1]);
    }
  }
  std::vector<std::uint64_t> bits;

 private:
  void add(double v) { bits.push_back(std::bit_cast<std::uint64_t>(v)); }
  void add(std::size_t v) { bits.push_back(v); }
  void add(int v) { bits.push_back(static_cast<std::uint64_t>(v)); }
  void add(bool v) { bits.push_back(v ? 1 : 0); }
  void add(Point p) { add(p.x), add(p.y); }
  void add(StationRange s) { add(s.min), add(s.max); }
  void add(const GirderLayout& g) { add(g.start), add(g.end), add(g.length), add(g.angle_start), add(g.angle_end); }
};

// Alternating spiral curves at survey coordinates, as the viaduct of bench/.
const alignment::MainlineRoute& survey_route() {
  static const alignment::MainlineRoute route = alignment::build_mainline_route(alignment::zx_read_alignment(
      decode_text("route.jdx", "curves\n0\nP0\n3300000 500000 0 0 0\nP1\n3301200 500300 1500 150 150\n"
                               "P2\n3302400 500000 1500 150 150\nP3\n3303600 500300 0 0 0\n")));
  return route;
}

// 60 spans of 30 m, the last ten on the left deck only, 10 girders a deck.
stationing::GirderData bridge(const std::string& mode_and_skew, const std::string& segment = "2") {
  std::string text = mode_and_skew + "\n0.9 9x1.8\n-0.9 9x-1.8\n17.6 0.4 -0.4 -17.6\n18.1 0.2 -0.2 -18.1\n";
  for (int i = 0; i < 60; ++i)
    text += std::to_string(i + 1) + " " + std::to_string(500 + 30 * i) + " " + std::to_string(530 + 30 * i) +
            " 0.08 " + segment + (i >= 50 ? " Z" : "") + "\n";
  return stationing::read_girder_data(decode_text("bridge.txt", text),
                                      stationing::no_broken_chains(survey_route().end_station()), "2");
}

TEST(ParallelLayout, EveryFieldIsTheOneThreadFieldBitForBit) {
  for (const char* head : {"60", "90", "60 4.5 -4.5", "120 0.9 -0.9"}) {
    const stationing::GirderData data = bridge(head);
    const Flat one(compute_layout(data, survey_route(), 0.1, {}, 1));
    ASSERT_GT(one.bits.size(), 10000u) << head;
    for (unsigned jobs : {2u, 7u, 16u}) {
      const Flat many(compute_layout(data, survey_route(), 0.1, {}, jobs));
      ASSERT_EQ(one.bits.size(), many.bits.size()) << head << ", " << jobs << " jobs";
      std::size_t first_difference = 0;
      while (first_difference < one.bits.size() && one.bits[first_difference] == many.bits[first_difference])
        ++first_difference;
      EXPECT_EQ(first_difference, one.bits.size()) << head << ", " << jobs << " jobs";
    }
  }
}

TEST(ParallelLayout, ProgressEventsComeInSpanOrderOnTheCallingThread) {
  const stationing::GirderData data = bridge("60");
  std::vector<LayoutProgress> events;
  const auto caller = std::this_thread::get_id();
  bool elsewhere = false;
  compute_layout(data, survey_route(), 0.1,
                 [&](const LayoutProgress& e) {
                   elsewhere = elsewhere || std::this_thread::get_id() != caller;
                   events.push_back(e);
                 },
                 8);
  EXPECT_FALSE(elsewhere);
  ASSERT_EQ(events.size(), 62u);
  EXPECT_EQ(events.front().stage, LayoutStage::started);
  EXPECT_EQ(events.back().stage, LayoutStage::complete);
  for (int i = 1; i <= 60; ++i) {
    EXPECT_EQ(events[i].stage, LayoutStage::span_done);
    EXPECT_EQ(events[i].span, i);
    EXPECT_EQ(events[i].span_count, 60);
  }
}

// The setting-out lines set out side by side: every name, code and number
// the one-thread run gives, bit for bit.
TEST(ParallelLayout, SettingOutLinesAreTheOneThreadLines) {
  const stationing::GirderData data = bridge("60");
  const LayoutResult layout = compute_layout(data, survey_route(), 0.1, {}, 4);
  const stationing::StationedRoute route(
      std::make_unique<alignment::MainlineRoute>(survey_route()),
      stationing::no_broken_chains(survey_route().end_station()));
  const auto flat = [](const std::vector<SettingOutLine>& lines) {
    std::vector<std::string> texts;
    std::vector<std::uint64_t> bits;
    const auto add = [&](double v) { bits.push_back(std::bit_cast<std::uint64_t>(v)); };
    for (const SettingOutLine& line : lines) {
      texts.insert(texts.end(), {line.name, line.station_text, std::string(1, line.deck == Deck::left ? 'L' : 'R')});
      add(line.station), add(line.azimuth), add(line.skew_angle);
      for (const SettingOutPoint& p : line.points) {
        texts.insert(texts.end(), {p.name, p.code, p.station_text});
        add(p.p.x), add(p.p.y), add(p.station), add(p.offset);
      }
    }
    return std::pair{texts, bits};
  };
  const auto one = flat(setting_out_lines(data, layout, route, 1));
  ASSERT_GT(one.second.size(), 1000u);
  for (unsigned jobs : {2u, 7u, 16u}) EXPECT_EQ(flat(setting_out_lines(data, layout, route, jobs)), one) << jobs;
}

// The pool itself: failures at several indices, the one reported is the
// lowest; nothing beyond it is reported done; flags come home.
TEST(SpanPool, TheFirstFailureInOrderAndTheWorkersFlags) {
  for (unsigned jobs : {1u, 3u, 8u}) {
    SpanPool pool(jobs);
    std::vector<std::size_t> done;
    std::feclearexcept(FE_ALL_EXCEPT);
    try {
      pool.for_each(
          200,
          [](std::size_t i, unsigned) {
            if (i == 150 || i == 41 || i == 120) throw ComputeError("span " + std::to_string(i));
            if (i == 7) {
              volatile double zero = 0;
              volatile double q = 1 / zero;
              (void)q;
            }
          },
          [&](std::size_t i) { done.push_back(i); });
      ADD_FAILURE() << "no failure";
    } catch (const ComputeError& e) {
      EXPECT_EQ(std::string(e.what()).find("span 41"), 0u) << e.what() << ", " << jobs << " jobs";
    }
    EXPECT_TRUE(std::fetestexcept(FE_DIVBYZERO)) << jobs << " jobs";
    ASSERT_EQ(done.size(), 41u) << jobs << " jobs";
    for (std::size_t i = 0; i < done.size(); ++i) EXPECT_EQ(done[i], i);
  }
}

// A failure of the caller's own done call (a cancelled progress) stops the
// step; the pool then serves the next step.
TEST(SpanPool, AFailedDoneCallStopsTheStepAndThePoolGoesOn) {
  SpanPool pool(4);
  std::atomic<int> ran = 0;
  EXPECT_THROW(pool.for_each(
                   1000, [&](std::size_t, unsigned) { ++ran; },
                   [](std::size_t i) {
                     if (i == 2) throw std::runtime_error("cancelled");
                   }),
               std::runtime_error);
  std::vector<int> seen(50, 0);
  pool.for_each(50, [&](std::size_t i, unsigned worker) {
    ASSERT_LT(worker, pool.jobs());
    ++seen[i];
  });
  EXPECT_EQ(seen, std::vector<int>(50, 1));
}

// Steps of several threads on one pool at once, and a step started inside a
// body while every worker is busy: each caller gets its own indices and its
// done calls in order, and nothing waits for ever.
TEST(SpanPool, StepsOfSeveralCallersAndStepsInsideSteps) {
  SpanPool pool(3);
  std::vector<std::vector<std::size_t>> done(4);
  std::vector<std::vector<int>> seen(4, std::vector<int>(300, 0));
  {
    std::vector<std::jthread> callers;
    for (std::size_t c = 0; c < done.size(); ++c)
      callers.emplace_back([&, c] {
        pool.for_each(
            300, [&](std::size_t i, unsigned worker) {
              ASSERT_LT(worker, pool.jobs());
              ++seen[c][i];
            },
            [&](std::size_t i) { done[c].push_back(i); });
      });
  }
  for (std::size_t c = 0; c < done.size(); ++c) {
    EXPECT_EQ(seen[c], std::vector<int>(300, 1)) << "caller " << c;
    ASSERT_EQ(done[c].size(), 300u);
    for (std::size_t i = 0; i < 300; ++i) EXPECT_EQ(done[c][i], i);
  }
  std::vector<std::atomic<int>> inner(8 * 50);
  pool.for_each(8, [&](std::size_t i, unsigned) {
    pool.for_each(50, [&](std::size_t k, unsigned) { ++inner[i * 50 + k]; });
  });
  for (const std::atomic<int>& count : inner) EXPECT_EQ(count.load(), 1);
}

}  // namespace
