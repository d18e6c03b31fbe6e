#pragma once
// The board's cell characters, as the level files write them, and the
// block kind each stands for: the one table the level parser, the board
// builder, the solver and the driver read; and the board's geometry.
#include <string_view>

namespace shared {

// The board the cells lie on, in the game's pixels: kBoardColumns x
// kBoardRows cells of kCellSize, cell (c, r) with its top-left corner at
// (kBoardLeft + kCellSize * c, kBoardTop + kCellSize * r).
inline constexpr int kBoardColumns = 7;
inline constexpr int kBoardRows = 11;
inline constexpr int kCellSize = 60;
inline constexpr int kBoardLeft = 10;
inline constexpr int kBoardTop = 60;

struct CellKind {
  char cell;
  std::string_view kind;
};

inline constexpr char kEmptyCell = '.';

inline constexpr CellKind kCellKinds[] = {
    {'A', "A"},           {'B', "B"},           {'C', "C"},        {'D', "D"},
    {'E', "E"},           {'F', "F"},           {'G', "G"},        {'H', "H"},
    {'I', "I"},           {'J', "J"},           {'K', "K"},        {'L', "L"},
    {'M', "M"},           {'N', "N"},           {'O', "O"},        {'P', "P"},
    {'Q', "Q"},           {'b', "bomb"},        {'w', "wild"},     {'#', "brick"},
    {'<', "moveleft"},    {'>', "moveright"},   {'v', "movedown"},
    {'1', "random_lvl1"},  // a spawner: draws A, B or C
    {'5', "random_lvl5"},  // a spawner: draws A, B, C or D
};

// The block kind of a cell character; "" for the empty cell and for a
// character that is no cell.
constexpr std::string_view kind_of_cell(char c) {
  for (const CellKind& k : kCellKinds)
    if (k.cell == c) return k.kind;
  return {};
}

// The cell character of a block kind; '\0' for a kind no cell holds.
constexpr char cell_of_kind(std::string_view kind) {
  for (const CellKind& k : kCellKinds)
    if (k.kind == kind) return k.cell;
  return '\0';
}

constexpr bool is_cell_char(char c) {
  return c == kEmptyCell || !kind_of_cell(c).empty();
}

// The tiles: the one-letter kinds, A to Q. A range test, for the solver's
// inner loops; the check below keeps it true to the table.
constexpr bool is_tile_cell(char c) {
  return c >= 'A' && c <= 'Q';
}

constexpr bool tiles_match_the_table() {
  for (int c = 1; c < 128; ++c) {
    const std::string_view k = kind_of_cell(static_cast<char>(c));
    if (is_tile_cell(static_cast<char>(c)) != (k.size() == 1 && k[0] == c)) return false;
  }
  return true;
}
static_assert(tiles_match_the_table());

}  // namespace shared
