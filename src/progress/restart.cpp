#include <string>

#include "board/board.h"
#include "engine/world.h"
#include "shared/screens.h"
#include "progress/parts.h"
#include "progress/progress.h"
#include "records/records.h"
#include "state/game_state.h"

namespace progress {

namespace {

using engine::Colour;
using engine::World;

constexpr const char* kDialogKinds[] = {"restartyesno", "restartno", "restartyes", "restarttext"};

std::string whole(double v) {
  return std::to_string(static_cast<long long>(v));
}

// Both answers thaw the board 20 frames on, through the level controller.
void thaw_later(World& w) {
  board::set_controller_timer(w, board::ControllerTimer::thaw, 20);
}

class RestartLevel : public engine::Entity {
 public:
  // Opens a dialog on every tap, even over one already open.
  void on_tap(World& w) override {
    state::GameState& st = state::of(w);
    if (st.restarttutorialcheck != 0) return;
    w.create("restartyesno", 0, 0);
    w.create("restarttext", 0, 0);
    w.create("restartno", 220, 600);
    w.create("restartyes", 220, 300);
    st.gameinplay = 0;
  }
};

class RestartYesNo : public engine::Entity {};

// The dialog's lines. They promise exactly what yes will do: the restart
// set when it restarts, the cannot set when it ends the run.
class RestartText : public engine::Entity {
 public:
  void on_created(World& w) override {
    state::of(w).showcost = restart_cost(shared::current_level(w));
  }

  void on_draw(World& w, engine::DrawList& out) override {
    const state::GameState& st = state::of(w);
    const int level = shared::current_level(w);
    const auto line = [&](const std::string& text, double y, std::uint32_t colour) {
      w.draw_text(out, text, 220, y, shared::font_x_size14, Colour::rgb(colour));
    };
    if (restart_allowed(level, st.currentscore)) {
      // Level 1 restarts at score 0, so its real price is the whole score.
      const double cost = level == 1 ? st.currentscore : st.showcost;
      line("Tuvi's Left: " + whole(st.currentscore), 140, 0xFFFFFF);
      line("Cost:" + whole(cost), 180, 0xFFFFFF);
      line("-Restart Level-", 420, 0xFFFFFF);
      line("Are you sure?", 460, 0xFFFFFF);
    } else {
      line("Sorry, Not Enough", 140, 0xFF0000);
      line("Tuvi's Left", 180, 0xFF0000);
      line("-Can't Restart-", 420, 0xFF0000);
      line("End Game?", 460, 0xFF0000);
    }
  }
};

class RestartYes : public engine::Entity {
 public:
  void on_tap(World& w) override {
    state::GameState& st = state::of(w);
    thaw_later(w);
    if (st.currentscore > st.highestscore) st.highestscore = st.currentscore;
    const int level = shared::current_level(w);
    if (level == 1) {
      st.currentscore = 0;
      w.reenter();
      return;
    }
    st.restartholdscore = st.currentscore - restart_cost(level);
    if (st.restartholdscore < 0) {
      // The run is over: its best score goes into the table.
      st.currentscore = st.highestscore;
      records::script_hs_update(w);
      w.goto_screen("room_game_highscore");
      return;
    }
    records::script_achievement_paid_restart(w);
    st.currentscore = st.restartholdscore;
    w.reenter();
  }
};

class RestartNo : public engine::Entity {
 public:
  void on_tap(World& w) override {
    thaw_later(w);
    for (const char* k : kDialogKinds) w.remove_all(w.kinds().id(k));
  }
};

}  // namespace

void register_restart_kinds(engine::KindRegistry& kinds) {
  kinds.add<RestartLevel>(
      {.name = "restartlevel", .sprite = "spr_btn_restartlevel", .layer = kButtonLayer});
  kinds.add<RestartYesNo>({.name = "restartyesno",
                           .sprite = "spr_dialog",
                           .area = engine::Rect{},
                           .layer = kDialogLayer});
  kinds.add<RestartText>(
      {.name = "restarttext", .area = engine::Rect{}, .layer = kDialogLayer + 1});
  kinds.add<RestartNo>({.name = "restartno", .sprite = "spr_btn_no", .layer = kDialogLayer + 2});
  kinds.add<RestartYes>({.name = "restartyes", .sprite = "spr_btn_yes", .layer = kDialogLayer + 2});
}

}  // namespace progress
