#pragma once
// tuvis-sim scripts that play a found clear through the real game.
#include <string>
#include <vector>

#include "shared/cells.h"
#include "solve/model.h"

namespace solve {

struct ScriptPlan {
  int level = 0;
  Rows layout;              // as in the level file, spawners included
  std::string draw;         // the spawners' tiles, in spawner_cells order
  std::vector<Move> moves;  // the clearing taps
  bool overlay = false;     // the level opens with a tutorial overlay to tap away
};

// The screen pixel at the centre of cell (c, r).
inline int cell_centre_x(int c) {
  return shared::kBoardLeft + shared::kCellSize * c + shared::kCellSize / 2;
}
inline int cell_centre_y(int r) {
  return shared::kBoardTop + shared::kCellSize * r + shared::kCellSize / 2;
}

// The block kind a cell character stands for ("" for an empty cell).
std::string kind_name(char cell);

// Enters the level, taps the overlay away when there is one and plays the
// taps, each followed by enough frames for the board to settle and the clear
// check to run. A level with spawners is laid anew with the given draw (wipe
// and spawn), since the game draws at random. Ends by asking for the continue
// button, which stands only on a cleared level.
std::string sim_script(const ScriptPlan& plan);

}  // namespace solve
