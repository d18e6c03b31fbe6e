#pragma once
// A compact model of a settled board: the rules of taps, removals and falls
// without frames or entities, for the solver, the level tools and the tests
// that compare it with the real board.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shared/cells.h"

namespace solve {

inline constexpr int kColumns = shared::kBoardColumns;
inline constexpr int kRows = shared::kBoardRows;
inline constexpr int kCells = kColumns * kRows;

// Top row first, one character a cell, as in the level files.
using Rows = std::array<std::string, kRows>;

// Cell characters, as in the level files.
inline constexpr char kEmpty = shared::kEmptyCell;
inline constexpr char kBomb = shared::cell_of_kind("bomb");
inline constexpr char kWild = shared::cell_of_kind("wild");
inline constexpr char kBrick = shared::cell_of_kind("brick");
inline constexpr char kSpawner3 = shared::cell_of_kind("random_lvl1");  // draws A, B or C
inline constexpr char kSpawner4 = shared::cell_of_kind("random_lvl5");  // draws A, B, C or D

inline bool is_tile(char c) {
  return shared::is_tile_cell(c);
}
// The traits the cell table gives each kind.
inline bool is_movable(char c) {
  return shared::cell_has(c, shared::kMovable);
}
inline bool falls(char c) {
  return shared::cell_has(c, shared::kFalls);
}
inline bool is_spawner(char c) {
  return shared::cell_has(c, shared::kSpawner);
}

// A tap on cell (c, r).
struct Move {
  int c = 0;
  int r = 0;
  friend bool operator==(const Move&, const Move&) = default;
};

// What a tap did: took a group, set off a block whose removal takes others
// (a bomb), took a block alone (a wild block), or moved a block.
enum class Effect { none, match, bomb, wild, push };

class Board {
 public:
  Board();
  // The board as the level starts: the falling blocks settle. Returns nothing
  // when a row is not 7 cells long, a character is no block, or a spawner is
  // left (draw the spawners first with with_draw).
  static std::optional<Board> from_rows(const Rows& rows);

  Rows rows() const;
  char at(int c, int r) const { return cells_[static_cast<std::size_t>(r * kColumns + c)]; }

  // Every cell whose tap changes the board, top row first, left to right.
  std::vector<Move> legal_moves() const;
  // One tap for each different outcome class: a single cell per tile group,
  // every bomb, wild block and movable block that can move.
  std::vector<Move> distinct_moves() const;

  // What a tap on (c, r) would do, without doing it.
  Effect effect_of(Move m) const;
  // Taps (c, r): removes, pushes and lets the board settle. Returns what the
  // tap did (Effect::none leaves the board as it was).
  Effect apply(Move m);
  // The fall, in cells, of the farthest-falling block during the last apply
  // (or the start settle of from_rows).
  int last_fall() const { return last_fall_; }

  int tiles() const { return tiles_; }
  bool cleared() const { return tiles_ == 0; }
  // Tiles of each kind A..Q.
  std::array<int, 17> kind_counts() const;
  int count(char block) const;

  std::uint64_t hash() const;
  friend bool operator==(const Board& a, const Board& b) { return a.cells_ == b.cells_; }

 private:
  char& cell(int c, int r) { return cells_[static_cast<std::size_t>(r * kColumns + c)]; }
  bool has_same_neighbour(int c, int r) const;
  // Marks the cells that a removal starting at (c, r) takes.
  void mark_removal(int c, int r, std::array<bool, kCells>& gone) const;
  void settle();

  std::array<char, kCells> cells_;
  int tiles_ = 0;
  int last_fall_ = 0;
};

// Spawner cells of a layout, top row first, left to right.
std::vector<Move> spawner_cells(const Rows& rows);
// Every way the spawners of a layout can draw: strings of tile kinds, one
// character a spawner in spawner_cells order. A layout without spawners has
// one draw, the empty string.
std::vector<std::string> all_draws(const Rows& rows);
// The layout with each spawner replaced by the tile it drew (the tile then
// falls from the spawner's cell like any other).
Rows with_draw(const Rows& rows, const std::string& draw);
// The layout with every block whose character is among `blocks` turned into
// a brick: a level that teaches a block should not clear without it.
Rows as_bricks(const Rows& rows, const std::string& blocks);

}  // namespace solve
