#pragma once
#include "engine/kind_registry.h"
#include "engine/screen.h"

// The main menu, its buttons, the music and the game-won screen.
namespace flow {

void register_menu_kinds(engine::KindRegistry& kinds);
engine::ScreenDef menu_screen();      // room_menu
engine::ScreenDef game_won_screen();  // room_gamewon

}  // namespace flow
