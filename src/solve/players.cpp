#include "solve/players.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "solve/rng.h"

namespace solve {

namespace {

// How the careful player rates the board a tap leaves: lower is better.
constexpr int kCleared = 0;
constexpr int kNoMoveLeft = 1000;

int judge(const Board& b) {
  if (b.cleared()) return kCleared;
  if (!has_move(b)) return kNoMoveLeft;
  return 1 + lone_kinds(b);
}

// The best-rated taps; keys compare lexicographically.
template <typename Key, typename Rate>
std::vector<Move> best_of(const Board& b, Rate rate) {
  std::vector<Move> best;
  Key best_key{};
  for (const Move& m : b.distinct_moves()) {
    Board next = b;
    next.apply(m);
    const Key k = rate(next);
    if (best.empty() || k < best_key) {
      best.assign(1, m);
      best_key = k;
    } else if (k == best_key) {
      best.push_back(m);
    }
  }
  return best;
}

std::vector<Move> careful_moves(const Board& b) {
  return best_of<int>(b, judge);
}

std::vector<Move> lookahead_moves(const Board& b) {
  // A tap is as good as the best board the next tap can reach, then as good
  // as the board it leaves itself.
  return best_of<std::pair<int, int>>(b, [](const Board& after) {
    const int now = judge(after);
    if (now == kCleared || now == kNoMoveLeft) return std::pair{now, now};
    int then = kNoMoveLeft;
    for (const Move& m : after.distinct_moves()) {
      Board next = after;
      next.apply(m);
      then = std::min(then, judge(next));
      if (then == kCleared) break;
    }
    return std::pair{then, now};
  });
}

// Boards repeat across play-throughs (every one starts on the same board),
// so the thinking players' choices are kept by board; a bounded table.
constexpr std::size_t kMemoBoards = 1 << 18;

}  // namespace

const char* player_name(Player p) {
  switch (p) {
    case Player::random: return "random";
    case Player::careful: return "careful";
    default: return "lookahead";
  }
}

bool has_move(const Board& b) {
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      const char k = b.at(c, r);
      if (k == kEmpty || k == kBrick) continue;
      if (is_tile(k)) {
        // A pair is seen from its upper or left tile.
        if ((r + 1 < kRows && b.at(c, r + 1) == k) || (c + 1 < kColumns && b.at(c + 1, r) == k))
          return true;
      } else if (b.effect_of({c, r}) != Effect::none) {
        return true;
      }
    }
  }
  return false;
}

int lone_kinds(const Board& b) {
  int n = 0;
  for (int k : b.kind_counts()) n += k == 1 ? 1 : 0;
  return n;
}

std::vector<Move> preferred_moves(const Board& b, Player p) {
  switch (p) {
    case Player::random: return b.distinct_moves();
    case Player::careful: return careful_moves(b);
    default: return lookahead_moves(b);
  }
}

PlayStats play_throughs(const Board& start, Player p, int n, std::uint64_t seed) {
  PlayStats st;
  st.saved.assign(static_cast<std::size_t>(start.tiles()) + 1, 0);
  Rng rng{seed};
  std::unordered_map<std::uint64_t, std::vector<Move>> memo;
  for (int t = 0; t < n; ++t) {
    Board b = start;
    for (;;) {
      std::vector<Move> fresh;
      const std::vector<Move>* moves = &fresh;
      if (p == Player::random) {
        fresh = b.distinct_moves();
      } else if (auto it = memo.find(b.hash()); it != memo.end()) {
        moves = &it->second;
      } else {
        fresh = preferred_moves(b, p);
        if (memo.size() < kMemoBoards) moves = &memo.emplace(b.hash(), std::move(fresh)).first->second;
      }
      if (moves->empty()) break;
      b.apply((*moves)[rng.below(moves->size())]);
    }
    ++st.n;
    ++st.saved[static_cast<std::size_t>(start.tiles() - b.tiles())];
    if (b.cleared()) ++st.clears;
  }
  return st;
}

void merge(PlayStats& a, const PlayStats& b) {
  a.n += b.n;
  a.clears += b.clears;
  if (a.saved.size() < b.saved.size()) a.saved.resize(b.saved.size(), 0);
  for (std::size_t i = 0; i < b.saved.size(); ++i) a.saved[i] += b.saved[i];
}

std::uint64_t batch_seed(std::uint64_t seed, std::uint64_t a, std::uint64_t b, std::uint64_t c) {
  Rng r{seed};
  std::uint64_t h = r.next();
  for (std::uint64_t v : {a, b, c}) {
    r.s = h ^ (v * 0xd1342543de82ef95ull);
    h = r.next();
  }
  return h;
}

RunStats simulate_runs(const std::vector<LevelAttempts>& levels, int runs, std::uint64_t seed,
                       int max_attempts) {
  // Cumulative counts of each draw's histogram, to draw attempts from.
  struct Draw {
    std::vector<long long> upto;  // upto[k]: play-throughs that saved k tiles or fewer
    int tiles = 0;
  };
  std::vector<std::vector<Draw>> table;
  for (const LevelAttempts& l : levels) {
    std::vector<Draw> ds;
    for (const PlayStats& st : l.draws) {
      if (st.n <= 0 || st.saved.empty()) continue;
      Draw d;
      d.tiles = static_cast<int>(st.saved.size()) - 1;
      long long sum = 0;
      for (int c : st.saved) d.upto.push_back(sum += c);
      ds.push_back(std::move(d));
    }
    table.push_back(std::move(ds));
  }

  RunStats res;
  res.runs = runs;
  const int last = static_cast<int>(levels.size());
  res.ends.assign(static_cast<std::size_t>(last) + 1, 0);
  std::vector<int> end_of(static_cast<std::size_t>(std::max(runs, 0)), last + 1);
  for (int run = 0; run < runs; ++run) {
    Rng rng{batch_seed(seed, static_cast<std::uint64_t>(run), 0, 0)};
    long long score = 0;
    int end = 0;
    for (int n = 1; n <= last && !end; ++n) {
      const std::vector<Draw>& ds = table[static_cast<std::size_t>(n - 1)];
      if (ds.empty()) {
        end = n;
        break;
      }
      for (int attempt = 1;; ++attempt) {
        const Draw& d = ds[rng.below(ds.size())];
        const long long pick = static_cast<long long>(rng.below(static_cast<std::size_t>(d.upto.back())));
        const int saved = static_cast<int>(
            std::upper_bound(d.upto.begin(), d.upto.end(), pick) - d.upto.begin());
        score += saved;
        if (saved == d.tiles) break;
        if (attempt >= max_attempts) {
          end = n;
          break;
        }
        if (n == 1) {
          score = 0;
          continue;
        }
        const long long price = 5LL * n;
        if (score < price) {
          end = n;
          break;
        }
        score -= price;
        ++res.restarts;
      }
    }
    if (end) {
      ++res.ends[static_cast<std::size_t>(end)];
      end_of[static_cast<std::size_t>(run)] = end;
    } else {
      ++res.finished;
    }
  }
  if (runs > 0) {
    auto mid = end_of.begin() + runs / 2;
    std::nth_element(end_of.begin(), mid, end_of.end());
    res.median_end = *mid;
  }
  return res;
}

}  // namespace solve
