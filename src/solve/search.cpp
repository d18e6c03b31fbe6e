#include "solve/search.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <unordered_set>

#include "solve/rng.h"

namespace solve {

namespace {

// Tiles that touch no tile of their own kind: each needs a fall, a push or a
// bomb before it can go.
int lonely_tiles(const Board& b) {
  int n = 0;
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      const char k = b.at(c, r);
      if (!is_tile(k)) continue;
      const bool joined =
          (r + 1 < kRows && b.at(c, r + 1) == k) || (r > 0 && b.at(c, r - 1) == k) ||
          (c + 1 < kColumns && b.at(c + 1, r) == k) || (c > 0 && b.at(c - 1, r) == k);
      if (!joined) ++n;
    }
  }
  return n;
}

class Search {
 public:
  explicit Search(const SearchLimits& limits) : limits_(limits) {}

  // Depth-first runs with growing budgets; from the second run on, near-equal
  // moves are tried in a shuffled order. Boards proven lost stay known across
  // runs, so a run never repeats the work of a finished subtree.
  Outcome run(const Board& start, std::vector<Move>& path) {
    std::uint64_t budget = 4096;
    for (int attempt = 0;; ++attempt) {
      path.clear();
      noise_ = attempt > 0;
      run_limit_ = std::min(limits_.max_nodes, nodes_ + budget);
      const int r = dfs(start, path);
      if (r == kWon) return Outcome::solved;
      if (r == kLost) return Outcome::unsolvable;
      if (nodes_ >= limits_.max_nodes) return Outcome::gave_up;
      budget *= 2;
    }
  }
  std::uint64_t nodes() const { return nodes_; }

 private:
  static constexpr int kWon = 1, kLost = 0, kAbort = -1;

  struct Child {
    Move move;
    Board board;
    int score;
  };

  int dfs(const Board& b, std::vector<Move>& path) {
    if (b.cleared()) return kWon;
    if (lost_.count(b.hash())) return kLost;
    if (nodes_ >= run_limit_) return kAbort;
    ++nodes_;

    std::vector<Child> children;
    for (const Move& m : b.distinct_moves()) {
      Child ch{m, b, 0};
      const Effect e = ch.board.apply(m);
      if (ch.board.cleared()) {
        path.push_back(m);
        return kWon;
      }
      if (obviously_lost(ch.board)) continue;
      // Boards with fewer lonely tiles are closer to a clear; wild taps and
      // pushes come after matches that do as well, since they spend a block
      // that might be needed as a shelf.
      ch.score = lonely_tiles(ch.board) * 16 + (e == Effect::wild || e == Effect::push ? 8 : 0) +
                 (e == Effect::bomb ? 4 : 0) + m.r * 4;
      if (noise_) ch.score += static_cast<int>(rng_.below(160));
      children.push_back(std::move(ch));
    }
    std::stable_sort(children.begin(), children.end(),
                     [](const Child& x, const Child& y) { return x.score < y.score; });
    for (const Child& ch : children) {
      path.push_back(ch.move);
      const int r = dfs(ch.board, path);
      if (r == kWon) return kWon;
      path.pop_back();
      if (r == kAbort) return kAbort;
    }
    lost_.insert(b.hash());
    return kLost;
  }

  SearchLimits limits_;
  std::uint64_t nodes_ = 0;
  std::uint64_t run_limit_ = 0;
  bool noise_ = false;
  Rng rng_{12345};
  std::unordered_set<std::uint64_t> lost_;
};

}  // namespace

bool obviously_lost(const Board& b) {
  if (b.cleared()) return false;
  // Tiles only ever fall: a tile stays in its column for good, so it can
  // only meet tiles of its kind in its own and the two next columns, and only
  // a block whose removal takes any kind, standing within its reach's
  // columns, can take it alone. (The cell table keeps movable blocks
  // without a reach, so no such block changes column either.)
  std::uint32_t present[kColumns + 2] = {};  // kinds in the column, bit k for kind 'A' + k
  std::uint32_t twice[kColumns + 2] = {};    // kinds with two or more tiles there
  bool blast_on[kColumns + 2] = {};          // a lone tile there may yet be blasted
  bool any_move = false;
  for (int c = 0; c < kColumns; ++c) {
    for (int r = 0; r < kRows; ++r) {
      const char k = b.at(c, r);
      if (is_tile(k)) {
        const std::uint32_t bit = 1u << (k - 'A');
        twice[c + 1] |= present[c + 1] & bit;
        present[c + 1] |= bit;
        if (!any_move &&
            ((r + 1 < kRows && b.at(c, r + 1) == k) || (c + 1 < kColumns && b.at(c + 1, r) == k)))
          any_move = true;
        continue;
      }
      const shared::Reach reach = shared::reach_of_cell(k);
      if (reach.any_kind) {
        for (const shared::CellStep& s : reach) {
          const int to = c + s.dc;
          if (to >= 0 && to < kColumns) blast_on[to + 1] = true;
        }
      }
      if (shared::cell_has(k, shared::kGoesAtTap)) {
        any_move = true;
      } else if (!any_move && is_movable(k)) {
        any_move = b.effect_of({c, r}) != Effect::none;
      }
    }
  }
  if (!any_move) return true;
  for (int c = 1; c <= kColumns; ++c) {
    if (blast_on[c]) continue;
    const std::uint32_t once = present[c] & ~twice[c];
    if (once & ~present[c - 1] & ~present[c + 1]) return true;
  }
  return false;
}

SearchResult find_clear(const Board& start, const SearchLimits& limits) {
  const auto t0 = std::chrono::steady_clock::now();
  SearchResult res;
  Search s(limits);
  res.outcome = s.run(start, res.moves);
  res.nodes = s.nodes();
  res.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return res;
}

bool clears(Board board, const std::vector<Move>& moves) {
  for (const Move& m : moves) {
    if (board.apply(m) == Effect::none) return false;
  }
  return board.cleared();
}

PlayoutResult random_playouts(const Board& start, int trials, std::uint64_t seed) {
  PlayoutResult res;
  Rng rng{seed};
  for (int t = 0; t < trials; ++t) {
    Board b = start;
    for (;;) {
      const std::vector<Move> moves = b.distinct_moves();
      if (moves.empty()) break;
      b.apply(moves[rng.below(moves.size())]);
    }
    ++res.trials;
    if (b.cleared()) ++res.cleared;
  }
  return res;
}

FirstMoves winning_first_moves(const Board& start, const SearchLimits& limits) {
  FirstMoves res;
  for (const Move& m : start.distinct_moves()) {
    Board b = start;
    b.apply(m);
    ++res.total;
    const SearchResult r = find_clear(b, limits);
    if (r.outcome == Outcome::solved) {
      ++res.winning;
      res.winners.push_back(m);
    } else if (r.outcome == Outcome::gave_up) {
      ++res.unknown;
    }
  }
  return res;
}

Traps traps_along(const Board& start, const std::vector<Move>& line,
                  const SearchLimits& limits) {
  Traps res;
  Board b = start;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const Move on_line = line[i];
    Board after_line = b;
    after_line.apply(on_line);
    const std::vector<Move> moves = b.distinct_moves();
    // The line's own tap keeps the clear; a trap is a board where no other does.
    int others = 0;
    bool unknown = false;
    for (const Move& m : moves) {
      Board next = b;
      next.apply(m);
      if (next == after_line) continue;
      if (obviously_lost(next)) continue;
      const SearchResult r = find_clear(next, limits);
      if (r.outcome == Outcome::solved) {
        ++others;
        break;
      }
      unknown = unknown || r.outcome == Outcome::gave_up;
    }
    if (others == 0 && unknown) ++res.unknown;
    if (others == 0 && !unknown && moves.size() > 1) {
      res.steps.push_back({static_cast<int>(i), static_cast<int>(moves.size()), on_line});
    }
    b = after_line;
  }
  return res;
}

}  // namespace solve
