#include "board/blocks.h"

#include "board/board.h"
#include "engine/world.h"
#include "state/game_state.h"

namespace board {

namespace {

using engine::Entity;
using engine::World;

// A block's centre, where its burst goes: blocks stand at their cell's
// top-left corner.
double centre_x(const Entity& e) {
  return e.x() + kCell / 2;
}
double centre_y(const Entity& e) {
  return e.y() + kCell / 2;
}

bool play_on(World& w) {
  return state::of(w).gameinplay == 1;
}

// Tiles and bombs: if there is room beneath, drop half a cell at once.
void fall(World& w, Entity& e) {
  if (w.free_test(e, 0, 20)) w.move_by(e, 0, 30);
}

template <int Index>
class Tile : public Entity {
 public:
  void on_tap(World& w) override {
    state::GameState& st = state::of(w);
    if (st.gameinplay == 1) {
      if (st.redbushalreadychecked == 0) {
        st.b = 0;
        for (const Offset& o : kNeighbours)
          if (w.kind_test(*this, o.dx, o.dy, kind())) st.b += 1;
        if (st.b > 0) {
          st.destroyredbush = 1;
          st.redbushalreadychecked = 1;
        }
        set_controller_timer(w, ControllerTimer::latch, 3);
      }
      if (st.destroyredbush == 1) w.remove(*this);
    }
    set_controller_timer(w, ControllerTimer::check, 5);
  }

  // Depth first: each same-kind neighbour's whole chain is done before the
  // next neighbour is looked at (the world takes the asks in turn once this
  // handler has returned).
  void on_removed(World& w) override {
    w.burst(engine::BurstShape::explosion, engine::BurstSize::medium,
            engine::Colour::rgb(kBurstColours[Index]), centre_x(*this), centre_y(*this));
    state::GameState& st = state::of(w);
    st.currentscore += 1;
    st.matched50000ach += 1;
    for (const Offset& o : kNeighbours) w.point_remove_if(*this, o.dx, o.dy, kind());
  }

  void on_end_update(World& w) override { fall(w, *this); }
};

class Bomb : public Entity {
 public:
  void on_tap(World& w) override {
    if (play_on(w)) w.remove(*this);
    set_controller_timer(w, ControllerTimer::check, 5);
  }
  void on_removed(World& w) override {
    w.burst(engine::BurstShape::explosion, engine::BurstSize::large, engine::Colour::rgb(0xFF00FF),
            centre_x(*this), centre_y(*this));
    for (const Offset& o : kNeighbours) w.point_remove(x() + o.dx, y() + o.dy);
  }
  void on_end_update(World& w) override { fall(w, *this); }
};

class Wild : public Entity {
 public:
  void on_tap(World& w) override {
    if (play_on(w)) w.remove(*this);
    set_controller_timer(w, ControllerTimer::check, 5);
  }
};

class Brick : public Entity {
 public:
  void on_removed(World& w) override {
    w.burst(engine::BurstShape::smoke, engine::BurstSize::small, engine::Colour::rgb(0xFF80FF),
            centre_x(*this), centre_y(*this));
  }
};

// Moves one cell its way into a free cell, then is a brick for good.
template <int Dx, int Dy>
class Movable : public Entity {
 public:
  void on_tap(World& w) override {
    if (!w.free_test(*this, Dx, Dy) || !play_on(w)) return;
    w.move_by(*this, Dx, Dy);
    w.change_kind(*this, w.kinds().id("brick"));
  }
  void on_removed(World& w) override {
    w.burst(engine::BurstShape::smoke, engine::BurstSize::small, engine::Colour::rgb(0x000000),
            centre_x(*this), centre_y(*this));
  }
};

class SpawnerBase : public Entity {
 public:
  int drawn = -1;
};

template <int Choices>
class Spawner : public SpawnerBase {
 public:
  void on_created(World& w) override {
    drawn = w.random().play().uniform(0, Choices - 1);
    w.create(kTileKinds[drawn], x(), y());
  }
};

bool is_spawner(const World& w, const Entity& e) {
  return spawner_choices(w.kinds().info(e.kind()).name) > 0;
}

// The floor under the board and the walls beside it. Nothing removes them.
class Bound : public Entity {};

template <int... I>
void add_tiles(engine::KindRegistry& kinds, std::integer_sequence<int, I...>) {
  (kinds.add<Tile<I>>({.name = std::string(kTileKinds[I]),
                       .sprite = "tile_" + std::string(kTileKinds[I]),
                       .board = true,
                       .solid = true}),
   ...);
}

}  // namespace

int spawner_choices(std::string_view kind) {
  if (kind == "random_lvl1") return 3;
  if (kind == "random_lvl5") return 4;
  return 0;
}

int spawner_draw(const World& w, const Entity& e) {
  return is_spawner(w, e) ? static_cast<const SpawnerBase&>(e).drawn : -1;
}

void set_spawner_draw(const World& w, Entity& e, int tile) {
  if (is_spawner(w, e)) static_cast<SpawnerBase&>(e).drawn = tile;
}

void register_block_kinds(engine::KindRegistry& kinds) {
  add_tiles(kinds, std::make_integer_sequence<int, 17>{});
  kinds.add<Bomb>({.name = "bomb", .sprite = "spr_bomb", .board = true, .solid = true});
  kinds.add<Wild>({.name = "wild", .sprite = "spr_wild", .board = true, .solid = true});
  kinds.add<Brick>({.name = "brick", .sprite = "spr_brick", .board = true, .solid = true});
  kinds.add<Movable<-60, 0>>(
      {.name = "moveleft", .sprite = "spr_moveleft", .board = true, .solid = true});
  kinds.add<Movable<60, 0>>(
      {.name = "moveright", .sprite = "spr_moveright", .board = true, .solid = true});
  kinds.add<Movable<0, 60>>(
      {.name = "movedown", .sprite = "spr_movedown", .board = true, .solid = true});
  // Spawners are not solid: the tile they make on their own cell must fall.
  kinds.add<Spawner<3>>(
      {.name = "random_lvl1", .sprite = "spr_random", .board = true, .layer = -1});
  kinds.add<Spawner<4>>(
      {.name = "random_lvl5", .sprite = "spr_random", .board = true, .layer = -1});
  kinds.add<Bound>({.name = "board_floor",
                    .area = engine::Rect{0, 0, 420, 60},
                    .board = true,
                    .solid = true,
                    .removable = false});
  kinds.add<Bound>({.name = "board_wall",
                    .area = engine::Rect{0, 0, 60, 3000},
                    .board = true,
                    .solid = true,
                    .removable = false});
}

}  // namespace board
