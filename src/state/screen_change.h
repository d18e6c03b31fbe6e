#pragma once

namespace engine {
class World;
}

namespace state {

// Closes the screen: creates the closing transition (flow's t_checker_end),
// which carries the game to the screen whose id nextscreen holds, 15 frames
// later. The one way a button leaves its screen through the wipe.
void go_by_id(engine::World& w, int screen_id);

}  // namespace state
