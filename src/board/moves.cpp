#include "board/moves.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "board/blocks.h"
#include "board/board.h"
#include "engine/world.h"
#include "shared/cells.h"
#include "state/game_state.h"

namespace board {

namespace {

using engine::Entity;
using engine::World;

enum class Role { other, tile, bomb, wild, movable };

struct Look {
  Role role = Role::other;
  double dx = 0, dy = 0;  // a movable block's way
};

Look look(const World& w, const Entity& e) {
  const std::string_view name = w.kinds().info(e.kind()).name;
  if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Q') return {Role::tile};
  if (name == "bomb") return {Role::bomb};
  if (name == "wild") return {Role::wild};
  if (name == "moveleft") return {Role::movable, -kCell, 0};
  if (name == "moveright") return {Role::movable, kCell, 0};
  if (name == "movedown") return {Role::movable, 0, kCell};
  return {};
}

bool has_same_neighbour(const World& w, const Entity& e) {
  for (const Offset& o : kNeighbours)
    if (w.kind_test(e, o.dx, o.dy, e.kind())) return true;
  return false;
}

// The removal of e and the chain it starts, as the blocks' removal
// handlers run it: a tile takes what stands on its same-kind neighbours'
// corners, a bomb whatever stands on its four neighbours' corners.
void take(const World& w, const Entity& e, TapTake& out) {
  if (std::find(out.blocks.begin(), out.blocks.end(), &e) != out.blocks.end()) return;
  out.blocks.push_back(&e);
  const Role role = look(w, e).role;
  if (role == Role::tile) out.tuvis += 1;
  if (role != Role::tile && role != Role::bomb) return;
  for (const Offset& o : kNeighbours) {
    if (role == Role::tile && !w.kind_test(e, o.dx, o.dy, e.kind())) continue;
    for (const Entity* hit : w.removable_at(e.x() + o.dx, e.y() + o.dy)) take(w, *hit, out);
  }
}

}  // namespace

Cell cell_of(const Entity& e) {
  return {static_cast<int>(std::floor((e.x() + kCell / 2 - kLeft) / kCell)),
          static_cast<int>(std::floor((e.y() + kCell / 2 - kTop) / kCell))};
}

TapTake tap_takes(World& w, double x, double y) {
  TapTake out;
  // A tap made now lands in the next frame, after its timers: a match
  // window or a freeze that ends then is already over for it.
  // The three flags the tap reads, as they will stand then (the preview
  // asks every frame: no copy of the whole record).
  const state::GameState& now = state::of(w);
  struct {
    double destroyredbush, redbushalreadychecked, gameinplay;
  } st{now.destroyredbush, now.redbushalreadychecked, now.gameinplay};
  if (const Entity* c = w.first(w.kinds().id("game_computer"))) {
    if (c->timer(static_cast<int>(ControllerTimer::latch)) == 1) {
      st.destroyredbush = 0;
      st.redbushalreadychecked = 0;
    }
    if (c->timer(static_cast<int>(ControllerTimer::thaw)) == 1) st.gameinplay = 1;
  }
  if (st.gameinplay != 1) return out;
  // Every visible block under the point hears the tap, in creation order.
  for (const Entity* e : w.living()) {
    if (!e->visible || !e->has_area() || !e->area().contains(x, y)) continue;
    switch (look(w, *e).role) {
      case Role::tile: {
        // In the match window a tile goes whatever its neighbours.
        const bool goes = st.redbushalreadychecked == 0 ? has_same_neighbour(w, *e)
                                                        : st.destroyredbush == 1;
        if (goes) take(w, *e, out);
        break;
      }
      case Role::bomb: take(w, *e, out); break;
      case Role::wild:
        // It goes alone: it has no blast.
        if (std::find(out.blocks.begin(), out.blocks.end(), e) == out.blocks.end())
          out.blocks.push_back(e);
        break;
      default: break;
    }
  }
  return out;
}

bool at_rest(const World& w) {
  for (const Entity* e : w.living()) {
    const unsigned traits = shared::traits_of_kind(w.kinds().info(e->kind()).name);
    if ((traits & shared::kFalls) && w.free_test(*e, 0, 20)) return false;
  }
  return true;
}

bool any_move(const World& w) {
  for (const Entity* e : w.living()) {
    const Look l = look(w, *e);
    switch (l.role) {
      case Role::tile:
        if (has_same_neighbour(w, *e)) return true;
        break;
      case Role::bomb:
      case Role::wild: return true;
      case Role::movable:
        if (w.free_test(*e, l.dx, l.dy)) return true;
        break;
      default: break;
    }
  }
  return false;
}

int tiles_left(const World& w) {
  int tiles = 0;
  for (std::string_view k : kTileKinds) tiles += w.count(w.kinds().id(k));
  return tiles;
}

}  // namespace board
