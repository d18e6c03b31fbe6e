#include "progress/progress.h"

#include "progress/parts.h"

namespace progress {

void register_kinds(engine::KindRegistry& kinds) {
  register_completion_kinds(kinds);
  register_restart_kinds(kinds);
  register_level_select_kinds(kinds);
}

}  // namespace progress
