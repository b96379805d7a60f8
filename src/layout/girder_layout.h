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
#include <string>

#include "alignment/alignment_model.h"
#include "layout/layout_model.h"
#include "stationing/girder_data.h"

namespace kelvarn::layout {

// At most 500 pier lines per deck before the shared ones are merged (250 spans).
inline constexpr int kPierCapacity = 500;
// The cantilever point count is a 16-bit number.
inline constexpr int kCantileverPointCapacity = 32767;
// The cantilever grid holds span_count x 4 x cantilever_seg_max points: at
// most this many (each of its five tables then takes 32 MB), so that one span
// with a segment length of a millimetre cannot make every span of a long
// bridge reserve tens of thousands of points.
inline constexpr std::size_t kCantileverGridCapacity = std::size_t{1} << 22;

// The computation stage: pier lines, girder ends, lengths, angles, deck edge
// crossings, cantilevers.  `data` counts each deck's girders with its two
// edge lines (girder_count_l = n + 2); the result carries the real counts n
// and nr.  `progress` (may be empty) receives "  开始初始化" first,
// "  正在初始化 i/n" after span i of the cantilever grid, and "  初始化完毕"
// once the result is complete.
LayoutResult compute_layout(const stationing::GirderData& data, const alignment::Route& route,
                            double step_len, const std::function<void(const std::string&)>& progress);

}  // namespace kelvarn::layout
