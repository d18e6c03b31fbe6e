#include "progress/progress.h"

namespace progress {

void register_kinds(engine::KindRegistry&) {}
engine::ScreenDef level_select_screen() { return {"room_levelselect", "bg_levelselect", {}, {}}; }

}  // namespace progress
