// The ten-place high-score table: its initialiser, the insertion at the end
// of a run and the texts of the high-score screen.
#include <algorithm>
#include <functional>

#include "engine/world.h"
#include "shared/screens.h"
#include "records/registration.h"
#include "records/records.h"
#include "records/save_files.h"
#include "state/game_state.h"

namespace records {

namespace {

using engine::Colour;
using engine::World;

constexpr const char* kPlaceLabels[kPlaces] = {
    "First Place: ", "Second Place: ",  "Third Place: ", "Fourth Place: ", "Fifth Place: ",
    "Sixth Place: ", "Seventh Place: ", "Eighth Place: ", "Ninth Place: ",  "Tenth Place: ",
};

const Colour kTeal = Colour::rgb(0x008080);
const Colour kPurple = Colour::rgb(0x800080);

// Resets the table to zeros and fills it from the file, writing a file of
// zeros first when there is none. Entry 10 is only ever 0.
class InitializeHighscores : public engine::Entity {
 public:
  void on_created(World& w) override {
    state::of(w).scores.assign(kPlaces + 1, 0);
    if (!w.services().storage().exists(kHighscoreFile)) script_hs_save(w);
    script_hs_load(w);
  }
};

class DrawHighscores : public engine::Entity {
 public:
  void on_draw(World& w, engine::DrawList& out) override {
    const state::GameState& st = state::of(w);
    auto place = [&](int i) {
      const auto u = static_cast<std::size_t>(i);
      return kPlaceLabels[i] + format_whole(u < st.scores.size() ? st.scores[u] : 0);
    };
    const int font = shared::font_x_size14;
    for (int i = 0; i < kPlaces; ++i) w.draw_text(out, place(i), 220, 100 + 40 * i, font, kTeal);
    for (int i = 0; i < kPlaces; ++i) w.draw_text(out, place(i), 221, 101 + 40 * i, font, kPurple);
    const std::string last = "the last round: " + format_whole(st.highestscore);
    w.draw_text(out, "Highest score in", 220, 560, font, kPurple);
    w.draw_text(out, last, 220, 600, font, kPurple);
    w.draw_text(out, "Highest score in", 221, 561, font, kTeal);
    w.draw_text(out, last, 221, 601, font, kTeal);
  }
};

}  // namespace

// The places with a score, the new one among them, in descending order,
// then zeros. A file the game did not write may hold its scores out of
// order (a zero above a score); taken as it stands, a place below the
// inserted ones would keep an old copy of a score now shown higher up.
void script_hs_update(World& w) {
  state::GameState& st = state::of(w);
  if (st.scores.size() < kPlaces) st.scores.resize(kPlaces, 0);
  std::vector<double> list;
  for (std::size_t i = 0; i < kPlaces; ++i)
    if (st.scores[i] != 0) list.push_back(st.scores[i]);
  list.push_back(st.currentscore);
  std::sort(list.begin(), list.end(), std::greater<>());
  for (std::size_t i = 0; i < kPlaces; ++i) st.scores[i] = i < list.size() ? list[i] : 0;
  script_hs_save(w);
}

void register_highscore_kinds(engine::KindRegistry& kinds) {
  kinds.add<InitializeHighscores>({.name = "initialize_highscores", .area = engine::Rect{}});
  kinds.add<DrawHighscores>(
      {.name = "draw_highscores", .area = engine::Rect{}, .layer = kTextLayer});
}

}  // namespace records
