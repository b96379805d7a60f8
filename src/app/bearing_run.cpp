/*
 * Turns an elevation data file into the bearings of a run, in two steps. elevation_run reads the
 * file against the state's chains, gathers the seats, settles the profile and computes, with the
 * state const throughout. attach_elevations then moves the result into the state, so a failure in
 * the first step leaves the state as it was.
 */
#include "app/bearing_run.h"

#include <utility>

#include "app/messages.h"
#include "common/failure.h"
#include "common/text_input.h"

namespace kelvarn::app {

stationing::ElevationData read_elevation_file(const std::string& path, const stationing::ChainTable& chains) {
  const TextFile file = read_text_file(path);
  return stationing::read_elevation_data(file, chains);
}

ElevationRun elevation_run(const ProgramState& state, const std::string& path) {
  stationing::ElevationData data = read_elevation_file(path, state.chains());
  if (!data.bearings_given) throw InputError(path, say(MessageId::elevation_no_bearings));
  layout::DeckSeats seats;
  const std::optional<stationing::BearingSeatRow>* rows[2] = {&data.left_seat, &data.right_seat};
  for (Deck deck : kDecks) {
    const std::optional<stationing::BearingSeatRow>& row = *rows[deck_index(deck)];
    if (row) {
      seats[deck_index(deck)] = layout::BearingSeat{row->e, row->depth, row->height};
      continue;
    }
    // A deck may lack a row only while no span lies on it; the first span found there is named in
    // the error.
    for (const stationing::SpanRow& span : state.girders.spans)
      if (on_deck(span.side, deck))
        throw InputError(path, say(deck == Deck::left ? MessageId::elevation_left_deck_unbeared
                                                      : MessageId::elevation_right_deck_unbeared,
                                   {span.name}));
  }
  ElevationRun run;
  run.file = path;
  run.cross_section = data.cross_section;
  run.seats = seats;
  if (!data.crossfall_given) run.warnings.push_back({WarningCode::level_cross_section, Where{path, 0, "[横坡]"}, {}});
  if (data.profile) {
    if (state.profile) run.warnings.push_back({WarningCode::profile_overridden, Where{path, 0, "[纵断面]"}, {path}});
    run.profile = std::move(data.profile);
  } else {
    run.profile = state.profile;
  }
  // The profile is settled by now; a null pointer means that neither the file nor the state has
  // one.
  run.bearings = layout::compute_bridge_bearings(state.girders, state.layout, state.route(), seats,
                                                 run.profile ? &*run.profile : nullptr, data.cross_section);
  return run;
}

void attach_elevations(ProgramState& state, ElevationRun run) {
  // Without a profile in the file, this puts back the copy elevation_run took from the state.
  state.profile = std::move(run.profile);
  state.bearings = std::move(run.bearings);
  state.bearing_seats = run.seats;
  state.elevation_file = std::move(run.file);
  state.cross_section = std::move(run.cross_section);
  for (Warning& warning : run.warnings) state.warnings.push_back(std::move(warning));
}

}  // namespace kelvarn::app
