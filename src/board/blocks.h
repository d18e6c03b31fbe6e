#pragma once
#include <string_view>

#include "board/board.h"
#include "engine/geometry.h"
#include "engine/kind_registry.h"
#include "shared/cells.h"

namespace engine {
class Entity;
class World;
}  // namespace engine

namespace board {

// The 17 tile kinds, in their fixed order; spawners draw from the first few.
inline constexpr std::string_view kTileKinds[17] = {"A", "B", "C", "D", "E", "F", "G", "H", "I",
                                                    "J", "K", "L", "M", "N", "O", "P", "Q"};
// Each kind bursts in its own colour; kinds that share one still match only
// their own kind.
inline constexpr std::uint32_t kBurstColours[17] = {
    0x80FFFF, 0xFF8080, 0xFFFF80, 0xFF80FF, 0x80FFFF, 0x80FF80, 0x8080C0, 0x800080, 0x00FF80,
    0x0080FF, 0xFF80FF, 0xFF80FF, 0x80FF80, 0x0080FF, 0xFF80FF, 0x8000FF, 0x80FF80};

// Neighbours, in pixels, in the cell table's order: down, up, right, left.
struct Offset {
  double dx, dy;
};
inline constexpr double kStep = shared::kCellSize;
constexpr Offset offset_of(shared::CellStep s) {
  return {s.dc * kStep, s.dr * kStep};
}
inline constexpr Offset kNeighbours[4] = {
    offset_of(shared::kBeside[0]), offset_of(shared::kBeside[1]), offset_of(shared::kBeside[2]),
    offset_of(shared::kBeside[3])};

// The cell-table row of a block's kind; nullptr for an entity that is no
// cell's block (the floor, the walls, every other kind).
const shared::CellKind* cell_kind(const engine::World& w, const engine::Entity& e);

// The tile a spawner made when it was created, as an index into
// kTileKinds; -1 for an entity that is no spawner or made none.
int spawner_draw(const engine::World& w, const engine::Entity& e);
// Tells a spawner laid back without its created handler what it had made.
void set_spawner_draw(const engine::World& w, engine::Entity& e, int tile);
// How many tile kinds a spawner kind draws from; 0 for any other kind.
constexpr int spawner_choices(std::string_view kind) {
  if (kind == "random_lvl1") return 3;
  if (kind == "random_lvl5") return 4;
  return 0;
}

void register_block_kinds(engine::KindRegistry& kinds);
void register_controller_kind(engine::KindRegistry& kinds, LevelCleared cleared);

}  // namespace board
