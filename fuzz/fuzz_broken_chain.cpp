// Fuzz target: the broken-chain file and the station conversions on it.
//
// The input is a chain file; its first empty line ends the chains (as in the
// program), and every field of the lines after it is a station text to
// letter (zh_dlstr), to turn into chainage (zx_parse_station) and back into
// a display text (zx_station_text, sj_dl_chg).
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "stationing/broken_chain.h"

namespace {

// The route's end, where the closing entry of the table lies.
constexpr double kRouteEnd = 20000;
// Station texts tried per input, enough to reach every segment.
constexpr std::size_t kMaxStations = 64;

std::vector<std::string> station_texts(const kelvarn::TextFile& file) {
  std::vector<std::string> texts;
  std::size_t line = 0;
  while (line < file.lines.size() && !kelvarn::split_fields(file.lines[line]).empty()) ++line;
  for (++line; line < file.lines.size() && texts.size() < kMaxStations; ++line)
    for (const std::string& field : kelvarn::split_fields(file.lines[line])) texts.push_back(field);
  if (texts.size() > kMaxStations) texts.resize(kMaxStations);
  return texts;
}

void convert(const kelvarn::stationing::ChainTable& chains, const std::string& text) {
  using namespace kelvarn;
  const stationing::StationCheck check = stationing::zh_dlstr(chains, text);
  if (!check.station_ok) {
    if (check.problem == Problem::none || check.args.size() != 4)
      fuzz::finding("a refused station without its problem and values");
    return;
  }
  const double chainage = stationing::zx_parse_station(chains, check.zhdlstr);
  fuzz::check_finite(chainage, "chainage");
  fuzz::check_finite(stationing::sj_dl_chg(chains, chainage), "station value");
  if (stationing::zx_station_text(chains, chainage).empty()) fuzz::finding("an empty station text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvarn;
  TextFile file;
  stationing::ChainTable chains;
  if (!fuzz::typed([&] {
        file = fuzz::as_file(data, size, "chains.dl");
        chains = stationing::read_broken_chains(file, kRouteEnd);
      }))
    return 0;
  for (const std::string& text : station_texts(file)) fuzz::typed([&] { convert(chains, text); });
  // The segment ends themselves, where the lettering changes.
  for (int i = 0; i <= chains.chain_count + 1; ++i)
    for (double s : {chains.chain_back[static_cast<std::size_t>(i)], chains.chain_ahead[static_cast<std::size_t>(i)]})
      fuzz::typed([&] { fuzz::check_finite(stationing::sj_dl_chg(chains, s), "station value");
                        stationing::zx_station_text(chains, s); });
  return 0;
}
