#pragma once
#include "engine/kind_registry.h"

namespace flow {

// Transitions cover everything else, the focus ring too.
inline constexpr int kTransitionLayer = 1000;

// The eight transition overlays: four close a screen, four open one.
void register_transition_kinds(engine::KindRegistry& kinds);

}  // namespace flow
