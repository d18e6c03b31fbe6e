#pragma once
#include <vector>

namespace engine {
class World;
class Entity;
}  // namespace engine

// What the board's taps can do, asked of the board as it stands, without
// doing it: the tap preview and the stuck-board watch read it.
namespace board {

struct Cell {
  int c = 0, r = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
  friend auto operator<=>(const Cell&, const Cell&) = default;
};

// The cell a block stands in (the one holding its centre).
Cell cell_of(const engine::Entity& e);

// What a tap at (x, y) would take now: the blocks, in the order the tap
// removes them, and the tuvis they save (the tiles among them).
struct TapTake {
  std::vector<const engine::Entity*> blocks;
  int tuvis = 0;
};
TapTake tap_takes(engine::World& w, double x, double y);

// No block is falling: every tile and bomb stands on something.
bool at_rest(const engine::World& w);
// Whether any tap on the board could remove or move a block: a group of
// two, a bomb, a wild block, or a movable block with room its way. Asked of
// the board alone: a frozen board (an open dialog) still has its moves.
bool any_move(const engine::World& w);
// Tiles left on the board.
int tiles_left(const engine::World& w);

}  // namespace board
