#pragma once
#include "engine/kind_registry.h"

// The three halves of progress, each registering its own kinds.
namespace progress {

void register_completion_kinds(engine::KindRegistry& kinds);
void register_restart_kinds(engine::KindRegistry& kinds);
void register_level_select_kinds(engine::KindRegistry& kinds);

// Buttons and texts stand above the board, the dialog above them.
inline constexpr int kButtonLayer = 40;
inline constexpr int kDialogLayer = 60;

}  // namespace progress
