#include <algorithm>
#include <string>

#include "engine/world.h"
#include "shared/screens.h"
#include "progress/parts.h"
#include "progress/progress.h"
#include "state/game_state.h"
#include "state/screen_change.h"

namespace progress {

namespace {

using engine::Colour;
using engine::World;

// The choice never goes past the last played level.
constexpr double kLastPlayedLevel = shared::kLastPlayedLevel;

class LevelSelectComputer : public engine::Entity {
 public:
  void on_created(World& w) override {
    state::GameState& st = state::of(w);
    st.leveltogoto = std::min(st.highestlevelplayed + 1, kLastPlayedLevel);
  }

  void on_draw(World& w, engine::DrawList& out) override {
    const Colour red = Colour::rgb(0xFF0000);
    w.draw_text(out, "Continue from your", 220, 50, shared::font_x_size14, red);
    w.draw_text(out, "highest level reached!", 220, 90, shared::font_x_size14, red);
    w.draw_text(out, "Goto Level", 220, 400, shared::font_x_size14, red);
    w.draw_text(out, std::to_string(static_cast<long long>(state::of(w).leveltogoto)), 220, 440,
                shared::font_x_size40, Colour::rgb(0xFF00FF));
  }
};

class LevelSelectPlus : public engine::Entity {
 public:
  void on_tap(World& w) override {
    state::GameState& st = state::of(w);
    if (st.leveltogoto < st.highestlevelplayed + 1) st.leveltogoto += 1;
    if (st.leveltogoto > kLastPlayedLevel) st.leveltogoto = kLastPlayedLevel;
  }
};

class LevelSelectMinus : public engine::Entity {
 public:
  void on_tap(World& w) override {
    state::GameState& st = state::of(w);
    if (st.leveltogoto > 1) st.leveltogoto -= 1;
  }
};

// Not locked: a second tap before the switch writes the same values again.
class LvlSelPlay : public engine::Entity {
 public:
  void on_tap(World& w) override {
    state::GameState& st = state::of(w);
    const int level = static_cast<int>(st.leveltogoto);
    state::go_by_id(w, shared::level_screen_id(level));
    st.currentscore = starting_score(level, st.currentscore);
  }
};

}  // namespace

double starting_score(int level, double current) {
  if (level <= 1) return current;
  if (level <= 20) return 5.0 * level;
  if (level <= 99) return 5.0 * (level + 1);
  return 500;
}

void register_level_select_kinds(engine::KindRegistry& kinds) {
  kinds.add<LevelSelectComputer>(
      {.name = "levelselect_computer", .area = engine::Rect{}, .layer = kButtonLayer});
  kinds.add<LevelSelectPlus>(
      {.name = "levelselectplus", .keys = engine::Keys::button, .sprite = "spr_btn_plus", .layer = kButtonLayer});
  kinds.add<LevelSelectMinus>(
      {.name = "levelselect_minus", .keys = engine::Keys::button, .sprite = "spr_btn_minus", .layer = kButtonLayer});
  kinds.add<LvlSelPlay>(
      {.name = "lvlsel_play", .keys = engine::Keys::button, .sprite = "spr_btn_lvlplay", .layer = kButtonLayer});
}

engine::ScreenDef level_select_screen() {
  return {"room_levelselect",
          "bg_levelselect",
          {{"t_checker_start", 0, 0},
           {"levelselect_computer", 0, 0},
           {"levelselect_minus", 110, 470},
           {"levelselectplus", 330, 470},
           {"lvlsel_play", 220, 600},
           {"restart", 220, 740}},
          {}};
}

}  // namespace progress
