// The elevation data file.
//
// The reader collects the rows of each section with their line numbers and
// builds the profile and the cross-section from them whole, so that the
// checks of the rows together (increasing stations, overlapping vertical
// curves, pivots) name the line of the row concerned.

#include "stationing/elevation_data.h"

#include <vector>

#include "common/failure.h"
#include "stationing/station_text.h"

namespace kelvarn::stationing {
namespace {

// The enumerator values also index the four-element arrays in read_elevation_data, so a new
// section needs those arrays enlarged. The value none stands both for an unknown header name and
// for the state before the first header.
enum class Section { none, profile, crossfall, bearings };

// Changes only the bytes A to Z; the bytes of a Chinese name in UTF-8 all lie above that range, so
// such names still match their literals.
std::string lower_ascii(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::string trim(std::string_view text) {
  const std::string normal = normalize_line(text);
  return normal;
}

// The section a header line names, or none for an unknown name.
Section section_named(const std::string& header) {
  // Cuts off the first and last character, so the caller must have checked both brackets. The
  // inner trim lets "[ Profile ]" read as "profile".
  const std::string name = lower_ascii(trim(header.substr(1, header.size() - 2)));
  if (name == "纵断面" || name == "profile") return Section::profile;
  if (name == "横坡" || name == "crossfall") return Section::crossfall;
  if (name == "支座" || name == "bearings") return Section::bearings;
  return Section::none;
}

const char* section_title(Section section) {
  switch (section) {
    case Section::profile: return "profile";
    case Section::crossfall: return "crossfall";
    case Section::bearings: return "bearings";
    case Section::none: break;
  }
  return "unknown";
}

double number_field(const TextFile& file, int line, const std::string& field, const char* what) {
  const std::optional<double> value = strict_number(field);
  if (!value) throw InputError(file.path, line, std::string("the ") + what + " \"" + field + "\" is not a number");
  return *value;
}

double station_field(const TextFile& file, int line, const ChainTable& chains, const std::string& field,
                     const char* what) {
  return read_station(chains, field, StationSource{file.path, line, what});
}

}  // namespace

// Works as a small state machine: a header sets the current section and each data line is read by
// that section's rules. Bearing rows go straight into the result, while profile and crossfall rows
// wait in vectors until the whole file has been read.
ElevationData read_elevation_data(const TextFile& file, const ChainTable& chains) {
  ElevationData data;
  data.path = file.path;
  std::vector<alignment::PviRow> pvis;
  std::vector<alignment::CrossfallRow> crossfall;
  Section current = Section::none;
  // Kept for the checks after the loop: a section without rows has no row line to name, so its
  // header line is reported instead.
  int header_line[4] = {0, 0, 0, 0};
  bool seen[4] = {false, false, false, false};
  int rows_in[4] = {0, 0, 0, 0};

  for (std::size_t index = 0; index < file.lines.size(); ++index) {
    const int line = static_cast<int>(index) + 1;
    const std::string text = trim(file.lines[index]);
    if (text.empty() || text.front() == '#') continue;
    if (text.front() == '[') {
      if (text.back() != ']') throw InputError(file.path, line, "a section header must end with ']'");
      const Section section = section_named(text);
      if (section == Section::none) throw InputError(file.path, line, "unknown section " + text);
      const int k = static_cast<int>(section);
      // A section cannot be continued further down under a second header, even if the first one
      // had no rows.
      if (seen[k]) throw InputError(file.path, line, std::string("the ") + section_title(section) + " section is repeated");
      seen[k] = true;
      header_line[k] = line;
      current = section;
      continue;
    }
    if (current == Section::none) throw InputError(file.path, line, "a data line before the first section");
    ++rows_in[static_cast<int>(current)];
    const std::size_t count = count_fields(text);
    switch (current) {
      case Section::profile: {
        if (count < 2 || count > 3)
          throw InputError(file.path, line, "a profile row has a station, an elevation and an optional radius");
        const std::vector<std::string> f = split_fields(text);
        alignment::PviRow row;
        row.station = station_field(file, line, chains, f[0], "profile station");
        row.elevation = number_field(file, line, f[1], "elevation");
        // Without a third field the radius keeps the default of PviRow.
        if (count == 3) row.radius = number_field(file, line, f[2], "vertical curve radius");
        row.line = line;
        pvis.push_back(row);
        break;
      }
      case Section::crossfall: {
        // Pivot offsets come as a pair or not at all, so a row of four fields is refused.
        if (count != 3 && count != 5)
          throw InputError(file.path, line,
                           "a crossfall row has a station, two slopes and optionally two pivot offsets");
        const std::vector<std::string> f = split_fields(text);
        alignment::CrossfallRow row;
        row.station = station_field(file, line, chains, f[0], "crossfall station");
        row.left_slope = number_field(file, line, f[1], "left slope");
        row.right_slope = number_field(file, line, f[2], "right slope");
        if (count == 5) {
          row.left_pivot = number_field(file, line, f[3], "left pivot offset");
          row.right_pivot = number_field(file, line, f[4], "right pivot offset");
        }
        row.line = line;
        crossfall.push_back(row);
        break;
      }
      case Section::bearings: {
        if (count != 4)
          throw InputError(file.path, line, "a bearing row has a deck, e, D and h");
        const std::vector<std::string> f = split_fields(text);
        const std::string deck = lower_ascii(f[0]);
        // Points at the seat in the result that the row names, so one duplicate check and one
        // assignment serve both decks. It stays null when the deck name matches neither list.
        std::optional<BearingSeatRow>* seat = nullptr;
        if (deck == "左幅" || deck == "left" || deck == "l") seat = &data.left_seat;
        if (deck == "右幅" || deck == "right" || deck == "r") seat = &data.right_seat;
        if (seat == nullptr) throw InputError(file.path, line, "unknown deck \"" + f[0] + "\"");
        if (seat->has_value()) throw InputError(file.path, line, "a second bearing row for the deck \"" + f[0] + "\"");
        BearingSeatRow row;
        row.e = number_field(file, line, f[1], "bearing offset e");
        row.depth = number_field(file, line, f[2], "depth D");
        row.height = number_field(file, line, f[3], "bearing height h");
        // Zero is accepted for all three values.
        if (row.e < 0 || row.depth < 0 || row.height < 0)
          throw InputError(file.path, line, "e, D and h must not be negative");
        row.line = line;
        *seat = row;
        break;
      }
      // Not reached, since a data line under no section was refused above; the case completes the
      // switch over the enumeration.
      case Section::none: break;
    }
  }

  const int p = static_cast<int>(Section::profile), c = static_cast<int>(Section::crossfall),
            b = static_cast<int>(Section::bearings);
  if (seen[p]) {
    if (pvis.size() < 2)
      throw InputError(file.path, pvis.empty() ? header_line[p] : pvis.front().line,
                       "a vertical profile needs at least two points of vertical intersection");
    data.profile.emplace(std::move(pvis), file.path);
  }
  if (seen[c]) {
    if (rows_in[c] == 0) throw InputError(file.path, header_line[c], "the crossfall section has no rows");
    // Replaces the default cross-section, which stays in place when the file has no crossfall
    // section. One row is enough here, unlike the profile's two.
    data.cross_section = alignment::CrossSection(std::move(crossfall), file.path);
    data.crossfall_given = true;
  }
  if (seen[b]) {
    // One row satisfies the section; the other deck's seat then stays empty although
    // bearings_given is true, so a caller must test each seat.
    if (rows_in[b] == 0) throw InputError(file.path, header_line[b], "the bearings section has no rows");
    data.bearings_given = true;
  }
  return data;
}

}  // namespace kelvarn::stationing
