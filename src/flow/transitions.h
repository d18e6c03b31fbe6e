#pragma once
#include "engine/kind_registry.h"

namespace flow {

// The eight transition overlays: four close a screen, four open one.
void register_transition_kinds(engine::KindRegistry& kinds);

}  // namespace flow
