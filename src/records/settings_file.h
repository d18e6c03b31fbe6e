#pragma once
// The settings file: the player's settings as bytes, and the routines that
// move them between the file, the state record and the platform's services.
#include <string>
#include <string_view>

#include "state/settings.h"

namespace engine {
class World;
}

namespace records {

std::string settings_file(const state::Settings& s);
// What a load makes of bytes; every setting it cannot read keeps its default.
state::Settings read_settings_file(std::string_view bytes);

// Loads the file into the record (the system's wish for less motion stays
// as the platform told it) and applies the settings.
void script_settings_load(engine::World& w);
void script_settings_save(engine::World& w);
// Hands the settings to the services and the world: the volumes, and less
// motion.
void apply_settings(engine::World& w);

}  // namespace records
