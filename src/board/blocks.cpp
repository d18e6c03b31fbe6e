#include "board/blocks.h"

#include <cmath>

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

// A tile a spawner made carries the spawner's mark from its first frame:
// its kind was drawn at random and may differ on the next try.
class MarkedTile : public Entity {
 public:
  bool from_spawner = false;

 protected:
  // The mark over the tile's picture, drawn where the picture is.
  void draw_mark(World& w, engine::DrawList& out, double px) const {
    if (!from_spawner) return;
    if (const int mark = w.sprites().id("spr_random"); mark >= 0)
      w.draw_sprite(mark, 0, px, y(), out);
  }
};

template <int Index>
class Tile : public MarkedTile {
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
        } else {
          shaken_at_ = w.frames_run();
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

  // A tile tapped alone shakes its head: a few pixels either way, dying
  // out over a third of a second. Only the picture moves; the tile stays
  // in its cell. With less motion it stays still.
  void on_draw(World& w, engine::DrawList& out) override {
    constexpr double kFrames = 10, kAmplitude = 5;
    const double t = static_cast<double>(w.frames_run() - shaken_at_);
    if (shaken_at_ == kNever || t >= kFrames || w.reduced_motion) {
      w.draw_self(*this, out);
      draw_mark(w, out, x());
      return;
    }
    const double dx = kAmplitude * (1 - t / kFrames) * std::sin(t * 3.14159265358979 / 2.5);
    w.draw_sprite(sprite, static_cast<int>(std::floor(frame)), x() + std::round(dx), y(), out);
    draw_mark(w, out, x() + std::round(dx));
  }

 private:
  static constexpr std::uint64_t kNever = ~std::uint64_t{0};
  std::uint64_t shaken_at_ = kNever;  // the frame of the lone tap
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

// Its mark goes with the tile it makes, not on its own cell: a spawner left
// behind draws nothing.
template <int Choices>
class Spawner : public SpawnerBase {
 public:
  void on_created(World& w) override {
    drawn = w.random().play().uniform(0, Choices - 1);
    // Every tile kind is a MarkedTile.
    if (Entity* t = w.create(kTileKinds[drawn], x(), y()))
      static_cast<MarkedTile*>(t)->from_spawner = true;
  }
  void on_draw(World&, engine::DrawList&) override {}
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
  kinds.add<Movable<-shared::kCellSize, 0>>(
      {.name = "moveleft", .sprite = "spr_moveleft", .board = true, .solid = true});
  kinds.add<Movable<shared::kCellSize, 0>>(
      {.name = "moveright", .sprite = "spr_moveright", .board = true, .solid = true});
  kinds.add<Movable<0, shared::kCellSize>>(
      {.name = "movedown", .sprite = "spr_movedown", .board = true, .solid = true});
  // Spawners are not solid: the tile they make on their own cell must fall.
  kinds.add<Spawner<3>>(
      {.name = "random_lvl1", .sprite = "spr_random", .board = true, .layer = -1});
  kinds.add<Spawner<4>>(
      {.name = "random_lvl5", .sprite = "spr_random", .board = true, .layer = -1});
  kinds.add<Bound>({.name = "board_floor",
                    .area = engine::Rect{0, 0, kColumns * kCell, kCell},
                    .board = true,
                    .solid = true,
                    .removable = false});
  kinds.add<Bound>({.name = "board_wall",
                    .area = engine::Rect{0, 0, kCell, 3000},
                    .board = true,
                    .solid = true,
                    .removable = false});
}

}  // namespace board
