#include "state/screen_change.h"

#include "engine/world.h"
#include "state/game_state.h"

namespace state {

void go_by_id(engine::World& w, int screen_id) {
  w.create("t_checker_end", 0, 0);
  of(w).nextscreen = screen_id;
}

}  // namespace state
