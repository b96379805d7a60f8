// The computation stage of the girder layout.
//
// For every span the two pier or abutment lines are placed on the route at
// the skew angle, and the girders of the span's deck or decks are laid out
// between them: in "JX" each girder runs between the pier-line crossings of
// its own offset taken on the route tangent, in "PX" all girders of a deck
// run parallel to the deck's reference chord.  Then the girders are measured
// (lengths, and in "JX" their angles with the pier lines), the distinct pier
// lines of each deck are crossed with the deck edge lines (exactly for square
// piers, on the sampled edge line otherwise), and the deck overhang beyond
// each edge-girder edge line is measured at every cantilever segment point,
// perpendicular to the edge line, against the sampled deck edge line.
//
// Every failure (a skew of 0, a degenerate reference chord, a pier line that
// meets no deck edge line, a cantilever point whose perpendicular meets no
// chord of the deck edge line, a table beyond its capacity, a non-finite
// result) throws a ComputeError naming the span and line concerned.
#pragma once

#include <cstddef>
#include <functional>

#include "alignment/alignment_model.h"
#include "common/limits.h"
#include "layout/layout_model.h"
#include "layout/span_pool.h"
#include "stationing/girder_data.h"

namespace kelvarn::layout {

// The capacities of the layout (common/limits.h gives their reasons).
inline constexpr int kPierCapacity = limits::kPierLines;
inline constexpr int kCantileverPointCapacity = limits::kCantileverPoints;
inline constexpr std::size_t kCantileverGridCapacity = limits::kCantileverGridPoints;

// The progress of one layout, as events: started, then one span_done after
// span i of n has its cantilever points (span counts from 1), and complete
// once the whole result is.  The user interface words them.
enum class LayoutStage { started, span_done, complete };
struct LayoutProgress {
  LayoutStage stage = LayoutStage::started;
  int span = 0;        // span_done: the span just finished, 1..span_count
  int span_count = 0;  // span_done: the bridge's span count
};
using LayoutProgressSink = std::function<void(const LayoutProgress&)>;

// compute_layout: the computation stage: pier lines, girder ends, lengths,
// angles, deck edge crossings, cantilevers.  `progress` (may be empty)
// receives the events above, on the calling thread and in span order.
// `jobs` threads lay out the spans side by side (layout/span_pool.h); the
// result, the failure and the floating-point flags are those of one job,
// bit for bit, whatever their number.
LayoutResult compute_layout(const stationing::GirderData& data, const alignment::Route& route,
                            double step_len, const LayoutProgressSink& progress, unsigned jobs = 1);
// The same on the threads of a pool the caller keeps for its run.
LayoutResult compute_layout(const stationing::GirderData& data, const alignment::Route& route, double step_len,
                            const LayoutProgressSink& progress, SpanPool& pool);
// The threads worth a pool for laying out the bridge with `jobs` asked for:
// no more than two a span, nor than a machine runs usefully.
unsigned layout_threads(const stationing::GirderData& data, unsigned jobs);

}  // namespace kelvarn::layout
