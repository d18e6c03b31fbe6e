#include "board/blocks.h"
#include "board/board.h"
#include "engine/world.h"
#include "shared/screens.h"
#include "state/game_state.h"

namespace board {

namespace {

using engine::World;

// The level controller: readies the board's part of the record on entry,
// runs the match window, the thaw and the clear check, and draws the
// level's title and score.
class GameComputer : public engine::Entity {
 public:
  void on_created(World& w) override {
    state::GameState& st = state::of(w);
    st.b = 0;
    st.destroyredbush = 0;
    st.redbushalreadychecked = 0;
    st.gameinplay = 1;
    st.restarttutorialcheck = 0;
  }

  void on_timer(World& w, int k) override {
    state::GameState& st = state::of(w);
    switch (static_cast<ControllerTimer>(k)) {
      case ControllerTimer::latch:
        st.b = 0;
        st.destroyredbush = 0;
        st.redbushalreadychecked = 0;
        break;
      case ControllerTimer::thaw: st.gameinplay = 1; break;
      case ControllerTimer::check: clear_check(w); break;
    }
  }

  void on_draw(World& w, engine::DrawList& out) override {
    const int level = shared::current_level(w);
    if (level > 0)
      w.draw_text(out, "Level " + std::to_string(level) + ": Save all the tuvi's!", 220, 5,
                  shared::font_x_size14, engine::Colour::rgb(0xFF00FF));
    // The level's heads-up about a new block, in the board's empty top row:
    // only drawn, the board plays on.
    if (const int s = w.current_screen(); s >= 0) {
      const std::string& hint = w.screen(s).caption;
      if (!hint.empty()) {
        w.draw_text(out, hint, 221, 79, shared::font_x_size14, engine::Colour::rgb(0xFFFFFF));
        w.draw_text(out, hint, 220, 78, shared::font_x_size14, engine::Colour::rgb(0x7A1456));
      }
    }
    const std::string score =
        "Tuvi's Saved: " + std::to_string(static_cast<long long>(state::of(w).currentscore));
    w.draw_text(out, score, 121, 769, shared::font_x_size14, engine::Colour::rgb(0xFFFFFF));
    w.draw_text(out, score, 120, 768, shared::font_x_size14, engine::Colour::rgb(0xFF00FF));
  }

 private:
  // Only tiles count. At none left, the other blocks go with their bursts,
  // the continue button comes and the restart button goes.
  static void clear_check(World& w) {
    int tiles = 0;
    for (std::string_view k : kTileKinds) tiles += w.count(w.kinds().id(k));
    if (tiles != 0) return;
    for (const char* k : {"moveleft", "moveright", "movedown", "brick", "bomb"})
      w.remove_all(w.kinds().id(k));
    w.create("continue_after_lvl", 220, 600);
    const engine::KindId restart = w.kinds().id("restartlevel");
    if (restart >= 0) w.remove_all(restart);
  }
};

}  // namespace

void set_controller_timer(World& w, ControllerTimer timer, int frames) {
  if (engine::Entity* c = w.first(w.kinds().id("game_computer")))
    w.set_timer(*c, static_cast<int>(timer), frames);
}

void register_controller_kind(engine::KindRegistry& kinds) {
  kinds.add<GameComputer>({.name = "game_computer", .area = engine::Rect{}, .layer = 45});
}

}  // namespace board
