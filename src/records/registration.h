#pragma once
// Kind registration of the records subsystem, one function per file.
#include <vector>

#include "engine/kind_registry.h"
#include "engine/screen.h"

namespace records {

inline constexpr int kTextLayer = 10;

void register_highscore_kinds(engine::KindRegistry& kinds);
void register_achievement_kinds(engine::KindRegistry& kinds);

// The achievements screen's labels and its 13 stickers.
std::vector<engine::Placement> achievement_placements();

}  // namespace records
