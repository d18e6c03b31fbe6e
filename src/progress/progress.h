#pragma once
#include "engine/kinds.h"
#include "engine/screen.h"

// What follows a cleared board, the restart dialog and the level select.
namespace progress {

void register_kinds(engine::KindRegistry& kinds);
engine::ScreenDef level_select_screen();  // room_levelselect

// Restarting level N costs 5 x N tuvi's.
constexpr int restart_cost(int level) { return 5 * level; }

}  // namespace progress
