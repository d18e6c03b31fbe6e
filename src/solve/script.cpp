#include "solve/script.h"

#include <algorithm>

namespace solve {

namespace {

// A block falls one cell every two frames, and a block may set off a frame
// after the one beneath it; the clear check runs five frames after a tap.
int settle_frames(int fall_cells) {
  return std::max(12, 2 * fall_cells + 8);
}

std::string cell_line(const char* command, int c, int r) {
  return std::string(command) + " " + std::to_string(cell_centre_x(c)) + " " +
         std::to_string(cell_centre_y(r)) + "\n";
}

}  // namespace

std::string kind_name(char cell) {
  return std::string(shared::kind_of_cell(cell));
}

std::string sim_script(const ScriptPlan& plan) {
  std::string out;
  const bool spawners = !spawner_cells(plan.layout).empty();
  out += "# level " + std::to_string(plan.level);
  if (spawners) out += ", draw " + plan.draw;
  out += ": " + std::to_string(plan.moves.size()) + " taps\n";
  out += "goto room_game_level_" + std::to_string(plan.level) + "\n";

  const Rows drawn = with_draw(plan.layout, plan.draw);
  if (spawners) {
    // Bottom row first, as the level screens lay their blocks, so that a
    // falling column moves as one.
    out += "wipe\n";
    for (int r = kRows - 1; r >= 0; --r) {
      for (int c = 0; c < kColumns; ++c) {
        const std::string kind =
            kind_name(drawn[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
        if (kind.empty()) continue;
        out += "spawn " + kind + " " + std::to_string(shared::kBoardLeft + shared::kCellSize * c) + " " +
               std::to_string(shared::kBoardTop + shared::kCellSize * r) + "\n";
      }
    }
  }
  std::optional<Board> board = Board::from_rows(drawn);
  if (!board) return out + "# the layout is no board\n";
  out += "frames " + std::to_string(settle_frames(board->last_fall())) + "\n";
  if (plan.overlay) {
    // Above the board, so that the tap meets the overlay and no block.
    out += "tap 220 30\nframes 20\n";
  }
  for (const Move& m : plan.moves) {
    board->apply(m);
    out += cell_line("tap", m.c, m.r);
    out += "frames " + std::to_string(settle_frames(board->last_fall())) + "\n";
  }
  out += "entities continue_after_lvl\n";
  return out;
}

}  // namespace solve
