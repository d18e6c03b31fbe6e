#include "records/records.h"

#include "engine/world.h"
#include "records/registration.h"

namespace records {

namespace {

// The way out of both screens: restart the whole game, or quit.
void add_exits(std::vector<engine::Placement>& p) {
  p.push_back({"restart", kRestartX, kExitsY});
  p.push_back({"exitgame", kExitGameX, kExitsY});
}

}  // namespace

void register_kinds(engine::KindRegistry& kinds) {
  register_highscore_kinds(kinds);
  register_achievement_kinds(kinds);
}

engine::ScreenDef highscore_screen() {
  std::vector<engine::Placement> p{{"t_checker_start", 0, 0}, {"draw_highscores", 0, 0}};
  add_exits(p);
  return {"room_game_highscore", "bg_highscore", std::move(p), {}};
}

engine::ScreenDef achievements_screen() {
  std::vector<engine::Placement> p = achievement_placements();
  add_exits(p);
  return {"room_achievements", "bg_achievements", std::move(p), {}};
}

}  // namespace records
