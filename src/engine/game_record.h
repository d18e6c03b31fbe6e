#pragma once

namespace engine {

// The game's record of run-wide values (its state), which the world holds
// for the game's handlers and never looks inside. A game's record type
// derives from this, so that the world hands it back by its own type.
struct GameRecord {};

}  // namespace engine
