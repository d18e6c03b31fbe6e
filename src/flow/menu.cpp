#include "flow/menu.h"

namespace flow {

void register_menu_kinds(engine::KindRegistry&) {}
engine::ScreenDef menu_screen() { return {"room_menu", "bg_menu", {}, {}}; }
engine::ScreenDef game_won_screen() { return {"room_gamewon", "", {}, {}}; }

}  // namespace flow
