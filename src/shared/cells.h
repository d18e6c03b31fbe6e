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

// Steps from a cell to others, in cells.
struct CellStep {
  int dc = 0, dr = 0;
};
// The four cells beside one, always in this order: down, up, right, left.
inline constexpr CellStep kBeside[] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};

// What a block's removal takes with it: the blocks at its steps, of any
// kind, or only those of its own kind (and those set off beside it).
struct Reach {
  const CellStep* steps = nullptr;
  int count = 0;
  bool any_kind = false;
  constexpr Reach() = default;
  template <int N>
  constexpr Reach(const CellStep (&s)[N], bool any = false) : steps(s), count(N), any_kind(any) {}
  constexpr const CellStep* begin() const { return steps; }
  constexpr const CellStep* end() const { return steps + count; }
};
inline constexpr Reach kNoReach{};
inline constexpr Reach kGroup{kBeside};        // its same-kind neighbours
inline constexpr Reach kBlast{kBeside, true};  // whatever stands beside it

// What a kind is and does, as bits of CellKind::traits. The game's blocks,
// the tap preview, the stuck-board watch, the solver's model and the level
// tools all play a kind by these, its reach and its way.
enum CellTrait : unsigned {
  kFalls = 1u << 0,         // drops into a free cell below it
  kGoesAtClear = 1u << 1,   // taken off the board, with its burst, when the last tile goes
  kMovable = 1u << 2,       // a tap moves it one cell its way, then it is a brick
  kSpawner = 1u << 3,       // makes a tile on its cell and is no block itself
  kMatches = 1u << 4,       // a tap takes it when one of its kind stands beside it
  kGoesAtTap = 1u << 5,     // a tap takes it
  kSetOffBeside = 1u << 6,  // goes when a group's tile beside it goes
};

struct CellKind {
  char cell;
  std::string_view kind;
  unsigned traits = 0;
  Reach reach = kNoReach;
  CellStep way = {};  // a movable block's move
};

inline constexpr char kEmptyCell = '.';

inline constexpr CellKind kCellKinds[] = {
    {'A', "A", kFalls | kMatches, kGroup},
    {'B', "B", kFalls | kMatches, kGroup},
    {'C', "C", kFalls | kMatches, kGroup},
    {'D', "D", kFalls | kMatches, kGroup},
    {'E', "E", kFalls | kMatches, kGroup},
    {'F', "F", kFalls | kMatches, kGroup},
    {'G', "G", kFalls | kMatches, kGroup},
    {'H', "H", kFalls | kMatches, kGroup},
    {'I', "I", kFalls | kMatches, kGroup},
    {'J', "J", kFalls | kMatches, kGroup},
    {'K', "K", kFalls | kMatches, kGroup},
    {'L', "L", kFalls | kMatches, kGroup},
    {'M', "M", kFalls | kMatches, kGroup},
    {'N', "N", kFalls | kMatches, kGroup},
    {'O', "O", kFalls | kMatches, kGroup},
    {'P', "P", kFalls | kMatches, kGroup},
    {'Q', "Q", kFalls | kMatches, kGroup},
    // The clear takes the kinds that go at it in this order.
    {'<', "moveleft", kMovable | kGoesAtClear, kNoReach, {-1, 0}},
    {'>', "moveright", kMovable | kGoesAtClear, kNoReach, {1, 0}},
    {'v', "movedown", kMovable | kGoesAtClear, kNoReach, {0, 1}},
    {'#', "brick", kGoesAtClear},
    {'b', "bomb", kFalls | kGoesAtClear | kGoesAtTap, kBlast},
    {'w', "wild", kGoesAtTap},       // goes alone: it has no blast
    {'1', "random_lvl1", kSpawner},  // draws A, B or C
    {'5', "random_lvl5", kSpawner},  // draws A, B, C or D
};

// The table's row of a cell character; nullptr for the empty cell and for a
// character that is no cell.
struct CellRows {
  const CellKind* of[256] = {};
  constexpr CellRows() {
    for (const CellKind& k : kCellKinds) of[static_cast<unsigned char>(k.cell)] = &k;
  }
};
inline constexpr CellRows kRowByCell{};
constexpr const CellKind* row_of_cell(char c) {
  return kRowByCell.of[static_cast<unsigned char>(c)];
}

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

// The traits of a block kind; 0 for a kind no cell holds.
constexpr unsigned traits_of_kind(std::string_view kind) {
  for (const CellKind& k : kCellKinds)
    if (k.kind == kind) return k.traits;
  return 0;
}

// The traits by cell character, for the solver's inner loops.
constexpr bool cell_has(char c, unsigned trait) {
  const CellKind* k = row_of_cell(c);
  return k && (k->traits & trait) != 0;
}
constexpr Reach reach_of_cell(char c) {
  const CellKind* k = row_of_cell(c);
  return k ? k->reach : kNoReach;
}

// Whether any kind is set off beside a group: the group's removal looks
// for them only then.
constexpr bool any_set_off_beside() {
  for (const CellKind& k : kCellKinds)
    if (k.traits & kSetOffBeside) return true;
  return false;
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

// The rules every kind keeps, which the solver's pruning relies on: only
// tiles match, and they match by their group; a block that moves when
// tapped takes nothing when it goes and has a way to move.
constexpr bool kinds_keep_the_rules() {
  for (const CellKind& k : kCellKinds) {
    const bool tile = is_tile_cell(k.cell);
    if (tile != ((k.traits & kMatches) != 0)) return false;
    if (tile && (k.reach.steps != kGroup.steps || k.reach.any_kind)) return false;
    const bool moves = (k.traits & kMovable) != 0;
    if (moves && (k.reach.count != 0 || (k.way.dc == 0 && k.way.dr == 0))) return false;
    if (!moves && (k.way.dc != 0 || k.way.dr != 0)) return false;
  }
  return true;
}
static_assert(kinds_keep_the_rules());

}  // namespace shared
