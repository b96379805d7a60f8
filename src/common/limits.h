// The inherited limits of the program, in one place, each with its reason.
//
// They come from the tables and counters of the first version and bound what
// an input file may ask for; every reader and computation that meets one
// refuses the input with a failure naming it rather than going beyond.
#pragma once

#include <cstddef>

namespace kelvarn::limits {

// Spans of one bridge: the span counter is a 16-bit count.
inline constexpr int kSpans = 32767;
// Cantilever points of one edge-girder edge line: a 16-bit count.
inline constexpr int kCantileverPoints = 32767;
// Samples of one offset line (jsbjzb): the sample counter is a 16-bit count.
inline constexpr std::size_t kOffsetLineSamples = 32767;
// Steps of one drawn curve (drawsjx): its vertex array's last index 2n + 3
// is a 16-bit number.
inline constexpr double kCurveSteps = 16382;
// Rows of every alignment table (PIs of a main line, elements of a ramp).
inline constexpr int kAlignmentRows = 1000;
// Tokens of one deck line of the girder file, and the girder steps they
// expand to: the deck's offset table holds 50 entries.
inline constexpr int kDeckLineTokens = 50;
inline constexpr int kDeckLineEntries = 50;
// Real girders of one deck: 50 entries less the two edge-girder edge lines.
inline constexpr int kGirdersPerDeck = 48;
// Pier lines of one deck before shared ones are merged: the pier list holds
// 500 stations, two for each of at most 250 spans.
inline constexpr int kPierLines = 500;
inline constexpr int kSpansPerDeck = kPierLines / 2;
// Broken chains of one route: the chain table has 21 entries, the chains
// 1..19 and the two closing entries.
inline constexpr int kChains = 19;
inline constexpr int kChainTableSize = kChains + 2;
// The start values of a station minimum and maximum: a range that nothing
// has widened reads [999999999, -999999999].
inline constexpr double kStationRangeStartMin = 999999999.0;
inline constexpr double kStationRangeStartMax = -999999999.0;
// The infinite radius as the alignment text files write it.
inline constexpr double kTextInfiniteRadius = 9999.0;
// The largest input file: real ones hold a few kilobytes (a girder file of
// 32767 spans about a megabyte); anything larger is refused unread.
inline constexpr std::size_t kInputFileBytes = std::size_t{16} << 20;
// Points of the whole cantilever grid (spans x 4 edge lines x the most
// points of one line): one span with millimetre segments cannot make every
// span of a long bridge reserve tens of thousands of points.
inline constexpr std::size_t kCantileverGridPoints = std::size_t{1} << 22;

}  // namespace kelvarn::limits
