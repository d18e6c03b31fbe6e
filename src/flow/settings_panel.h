#pragma once
#include "engine/kind_registry.h"

namespace engine {
class World;
}

// The settings panel: a page over the screen it is opened on, which stays
// as it was beneath it (a level's board is frozen while it is up).
namespace flow {

void register_settings_kinds(engine::KindRegistry& kinds);
// The gear that opens the panel, where a screen has room for it.
void add_settings_button(engine::World& w, double x, double y);

}  // namespace flow
