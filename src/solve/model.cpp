#include "solve/model.h"

#include <cstring>

namespace solve {

namespace {

bool inside(int c, int r) {
  return c >= 0 && c < kColumns && r >= 0 && r < kRows;
}

// The model plays every kind the cell table has but the spawners, which
// must be drawn first.
bool known_block(char ch) {
  return shared::is_cell_char(ch) && !is_spawner(ch);
}

// The cell a movable block moves into.
Move push_target(char kind, int c, int r) {
  const shared::CellStep way = shared::row_of_cell(kind)->way;
  return {c + way.dc, r + way.dr};
}

}  // namespace

Board::Board() {
  cells_.fill(kEmpty);
}

std::optional<Board> Board::from_rows(const Rows& rows) {
  Board b;
  for (int r = 0; r < kRows; ++r) {
    const std::string& row = rows[static_cast<std::size_t>(r)];
    if (row.size() != kColumns) return std::nullopt;
    for (int c = 0; c < kColumns; ++c) {
      if (!known_block(row[static_cast<std::size_t>(c)])) return std::nullopt;
      b.cell(c, r) = row[static_cast<std::size_t>(c)];
      if (is_tile(b.at(c, r))) ++b.tiles_;
    }
  }
  b.settle();
  return b;
}

Rows Board::rows() const {
  Rows out;
  for (int r = 0; r < kRows; ++r) {
    out[static_cast<std::size_t>(r)].assign(&cells_[static_cast<std::size_t>(r * kColumns)],
                                            kColumns);
  }
  return out;
}

bool Board::has_same_neighbour(int c, int r) const {
  const char k = at(c, r);
  for (const shared::CellStep& s : shared::kBeside) {
    const int nc = c + s.dc, nr = r + s.dr;
    if (inside(nc, nr) && at(nc, nr) == k) return true;
  }
  return false;
}

Effect Board::effect_of(Move m) const {
  if (!inside(m.c, m.r)) return Effect::none;
  const char k = at(m.c, m.r);
  if (shared::cell_has(k, shared::kMatches))
    return has_same_neighbour(m.c, m.r) ? Effect::match : Effect::none;
  if (shared::cell_has(k, shared::kGoesAtTap))
    return shared::reach_of_cell(k).count > 0 ? Effect::bomb : Effect::wild;
  if (is_movable(k)) {
    // Walls and floor are solid; so is every block on the board.
    const Move t = push_target(k, m.c, m.r);
    return inside(t.c, t.r) && at(t.c, t.r) == kEmpty ? Effect::push : Effect::none;
  }
  return Effect::none;
}

void Board::mark_removal(int c, int r, std::array<bool, kCells>& gone) const {
  // A removal takes the block and what its kind's reach takes: a tile its
  // same-kind neighbours, a bomb every block in the four cells around it.
  // Walls and floor lie outside the grid, so nothing takes them.
  int stack[kCells];
  int top = 0;
  auto push = [&](int cc, int rr) {
    const int i = rr * kColumns + cc;
    if (gone[static_cast<std::size_t>(i)] || at(cc, rr) == kEmpty) return;
    gone[static_cast<std::size_t>(i)] = true;
    stack[top++] = i;
  };
  push(c, r);
  while (top > 0) {
    const int i = stack[--top];
    const int cc = i % kColumns, rr = i / kColumns;
    const char k = at(cc, rr);
    const shared::Reach reach = shared::reach_of_cell(k);
    for (const shared::CellStep& s : reach) {
      const int nc = cc + s.dc, nr = rr + s.dr;
      if (!inside(nc, nr)) continue;
      const char n = at(nc, nr);
      if (reach.any_kind || n == k ||
          (shared::any_set_off_beside() && shared::cell_has(n, shared::kSetOffBeside)))
        push(nc, nr);
    }
  }
}

Effect Board::apply(Move m) {
  const Effect e = effect_of(m);
  last_fall_ = 0;
  switch (e) {
    case Effect::none: return e;
    case Effect::match:
    case Effect::bomb:
    case Effect::wild: {
      std::array<bool, kCells> gone{};
      mark_removal(m.c, m.r, gone);
      for (int i = 0; i < kCells; ++i) {
        if (!gone[static_cast<std::size_t>(i)]) continue;
        if (is_tile(cells_[static_cast<std::size_t>(i)])) --tiles_;
        cells_[static_cast<std::size_t>(i)] = kEmpty;
      }
      break;
    }
    case Effect::push: {
      const Move t = push_target(at(m.c, m.r), m.c, m.r);
      cell(m.c, m.r) = kEmpty;
      cell(t.c, t.r) = kBrick;
      break;
    }
  }
  settle();
  return e;
}

void Board::settle() {
  last_fall_ = 0;
  for (int c = 0; c < kColumns; ++c) {
    // From the bottom up, so that everything below a block has settled.
    int landing = kRows - 1;  // lowest free cell above the last solid one
    for (int r = kRows - 1; r >= 0; --r) {
      const char k = at(c, r);
      if (k == kEmpty) continue;
      if (falls(k)) {
        if (landing != r) {
          cell(c, landing) = k;
          cell(c, r) = kEmpty;
          if (landing - r > last_fall_) last_fall_ = landing - r;
        }
        --landing;
      } else {
        landing = r - 1;
      }
    }
  }
}

std::vector<Move> Board::legal_moves() const {
  std::vector<Move> out;
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      if (effect_of({c, r}) != Effect::none) out.push_back({c, r});
    }
  }
  return out;
}

std::vector<Move> Board::distinct_moves() const {
  std::vector<Move> out;
  std::array<bool, kCells> seen{};
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      const int i = r * kColumns + c;
      if (seen[static_cast<std::size_t>(i)]) continue;
      const Effect e = effect_of({c, r});
      if (e == Effect::none) continue;
      out.push_back({c, r});
      // A tile group, or blocks of a kind that set each other off, give one
      // outcome whichever of their cells is tapped.
      if (e == Effect::match) {
        mark_removal(c, r, seen);
      } else if (e == Effect::bomb) {
        const char k = at(c, r);
        std::array<bool, kCells> blast{};
        mark_removal(c, r, blast);
        for (int j = 0; j < kCells; ++j) {
          if (blast[static_cast<std::size_t>(j)] && cells_[static_cast<std::size_t>(j)] == k)
            seen[static_cast<std::size_t>(j)] = true;
        }
      }
    }
  }
  return out;
}

int Board::count(char block) const {
  int n = 0;
  for (char k : cells_) n += k == block ? 1 : 0;
  return n;
}

std::array<int, 17> Board::kind_counts() const {
  std::array<int, 17> n{};
  for (char k : cells_) {
    if (is_tile(k)) ++n[static_cast<std::size_t>(k - 'A')];
  }
  return n;
}

std::uint64_t Board::hash() const {
  std::uint64_t h = 0x9e3779b97f4a7c15ull;
  for (std::size_t i = 0; i < cells_.size(); i += 8) {
    std::uint64_t w = 0;
    std::memcpy(&w, &cells_[i], std::min<std::size_t>(8, cells_.size() - i));
    h ^= w + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    h *= 0xbf58476d1ce4e5b9ull;
    h ^= h >> 31;
  }
  return h;
}

std::vector<Move> spawner_cells(const Rows& rows) {
  std::vector<Move> out;
  for (int r = 0; r < kRows; ++r) {
    const std::string& row = rows[static_cast<std::size_t>(r)];
    for (int c = 0; c < static_cast<int>(row.size()); ++c) {
      if (is_spawner(row[static_cast<std::size_t>(c)])) out.push_back({c, r});
    }
  }
  return out;
}

std::vector<std::string> all_draws(const Rows& rows) {
  std::vector<std::string> draws{""};
  for (const Move& s : spawner_cells(rows)) {
    const char kind = rows[static_cast<std::size_t>(s.r)][static_cast<std::size_t>(s.c)];
    const int choices = kind == kSpawner3 ? 3 : 4;
    std::vector<std::string> next;
    for (const std::string& d : draws) {
      for (int k = 0; k < choices; ++k) next.push_back(d + static_cast<char>('A' + k));
    }
    draws = std::move(next);
  }
  return draws;
}

Rows with_draw(const Rows& rows, const std::string& draw) {
  Rows out = rows;
  std::size_t i = 0;
  for (const Move& s : spawner_cells(rows)) {
    if (i < draw.size()) {
      out[static_cast<std::size_t>(s.r)][static_cast<std::size_t>(s.c)] = draw[i];
    }
    ++i;
  }
  return out;
}

Rows as_bricks(const Rows& rows, const std::string& blocks) {
  Rows out = rows;
  for (std::string& row : out) {
    for (char& ch : row) {
      if (ch != kEmpty && blocks.find(ch) != std::string::npos) ch = kBrick;
    }
  }
  return out;
}

}  // namespace solve
