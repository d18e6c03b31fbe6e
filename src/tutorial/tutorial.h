#pragma once
#include <array>
#include <functional>
#include <string_view>

#include "engine/kind_registry.h"

namespace engine {
class World;
}

// The instruction overlays of the tutorial levels.
namespace tutorial {

// A page: its heading and five body slots ("" for an empty slot).
struct Page {
  int level;
  std::string_view heading;
  std::array<std::string_view, 5> body;
};

// The page of a level, or nullptr for a level without one.
const Page* page_for(int level);
// The y of each body slot; level 3's page sits lower, under the restart hint.
std::array<double, 5> slot_ys(int level);
inline constexpr double kHeadingY = 80;

void register_kinds(engine::KindRegistry& kinds);
// The start code of a level screen, or an empty function when it has none.
std::function<void(engine::World&)> start_code(int level);

}  // namespace tutorial
