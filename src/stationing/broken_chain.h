// Broken-chain stationing of a route.
//
// Where a route was redesigned its station numbering jumps at a broken chain:
// back (an overlap, the same station values occur twice) or forward (a gap).
// Three forms of a position are converted here: the continuous chainage that
// the route and the layout work in, the station value within its own chain
// segment, and the station text with its chain letter ("A" before the first
// chain, "B" after it, ...), such as B12820 on input and CK15+500.000 for
// display.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "alignment/alignment_model.h"
#include "common/failure.h"
#include "common/limits.h"
#include "common/text_input.h"

namespace kelvarn::stationing {

// Chains 1..chain_count; entries 0 and chain_count + 1 are the closing
// entries (0, and the route's end chainage, each with no jump).
inline constexpr int kChainCapacity = limits::kChains;
inline constexpr int kChainTableSize = limits::kChainTableSize;

// The broken-chain table: chain k jumps from the back station chain_back[k]
// (the station value where the earlier numbering stops) to the ahead station
// chain_ahead[k] (where the later one begins).
// How the station texts of a stationing are written: K notation for a route
// in metres (K12+880.000), US stations for one in feet (128+20.00).
enum class StationNotation { kilometre, us_station };

struct ChainTable {
  int chain_count = 0;
  StationNotation notation = StationNotation::kilometre;
  std::array<double, kChainTableSize> chain_back{};
  std::array<double, kChainTableSize> chain_ahead{};
};

// read_broken_chains: reads a broken-chain file (one chain per line: back
// and ahead station) and writes the closing entries with the route's end
// chainage.  A first back station of -1 (alone on its line, or "-1 -1"), an
// empty file or a first empty line mean no broken chains.  When `warnings`
// is given, a chain that lies before the chain above it along the route
// (its back station below the ahead station of the one before) is reported.
ChainTable read_broken_chains(const TextFile& file, double route_end_station, Warnings* warnings = nullptr);

// no_broken_chains: the table of a route without broken chains (an
// interchange ramp, or a main line read without a chain file).
ChainTable no_broken_chains(double route_end_station);

// The outcome of zh_dlstr: station_ok, the lettered text, and why the
// station was refused: Problem::station_in_gap or station_in_overlap with
// the values {station text, chain number, back station, ahead station}.
struct StationCheck {
  bool station_ok = true;
  std::string zhdlstr;
  Problem problem = Problem::none;
  std::vector<std::string> args;
};

// zh_dlstr: the station text with its chain letter added, after checking
// that the station exists (not in a gap) and is unambiguous (not in an
// overlap).  A text that already carries a letter, an empty text, or any
// text when there are no chains, comes back unchanged.
StationCheck zh_dlstr(const ChainTable& chains, std::string_view zhstr);

// zx_parse_station: a station text, with or without letter, as continuous
// chainage.  A ComputeError for a letter beyond the table ("V" and after).
double zx_parse_station(const ChainTable& chains, std::string_view text);

// sj_dl_chg: the station value within its segment of a continuous chainage.
double sj_dl_chg(const ChainTable& chains, double sjzh);

// zx_station_text: the display text of a continuous chainage, such as
// CK15+500.000, or B128+20.00 in US station notation (no letter when there
// are no chains).
std::string zx_station_text(const ChainTable& chains, double chainage);

// A route with its stationing: the route answers in continuous chainage,
// its broken-chain table turns that into the station values and texts of the
// tables and drawings.  Any route may carry chains (a main line from its
// chain file; an element route has none today).  Immutable once made.
class StationedRoute {
 public:
  StationedRoute(std::unique_ptr<const alignment::Route> route, ChainTable chains)
      : route_(std::move(route)), chains_(std::move(chains)) {}

  const alignment::Route& route() const { return *route_; }
  const ChainTable& chains() const { return chains_; }

 private:
  std::unique_ptr<const alignment::Route> route_;  // never null
  ChainTable chains_;
};

}  // namespace kelvarn::stationing
