#pragma once
#include <functional>

#include "engine/kinds.h"

namespace engine {
class World;
}

// The instruction overlays of the tutorial levels.
namespace tutorial {

void register_kinds(engine::KindRegistry& kinds);
// The start code of a level screen, or an empty function when it has none.
std::function<void(engine::World&)> start_code(int level);

}  // namespace tutorial
