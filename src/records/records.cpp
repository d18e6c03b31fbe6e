#include "records/records.h"

#include "engine/world.h"

namespace records {

void register_kinds(engine::KindRegistry&) {}
engine::ScreenDef highscore_screen() { return {"room_game_highscore", "bg_highscore", {}, {}}; }
engine::ScreenDef achievements_screen() { return {"room_achievements", "bg_achievements", {}, {}}; }

void script_hs_load(engine::World&) {}
void script_hs_save(engine::World&) {}
void script_high_level_save(engine::World&) {}
void script_high_level_load(engine::World&) {}
void script_check_achievements(engine::World&) {}
void script_write_achievement_file(engine::World&) {}
void script_achievement_load(engine::World&) {}
void script_achievement_save(engine::World&) {}
void script_hs_update(engine::World&) {}
void script_achievement_level_clear(engine::World&) {}
void script_achievement_paid_restart(engine::World&) {}

}  // namespace records
