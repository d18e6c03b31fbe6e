#pragma once
// Looking for a sequence of taps that clears a board, and measuring how hard
// a board is for a player who taps at random.
#include <cstdint>
#include <vector>

#include "solve/model.h"

namespace solve {

struct SearchLimits {
  std::uint64_t max_nodes = 200'000'000;  // boards expanded before giving up
};

enum class Outcome { solved, unsolvable, gave_up };

struct SearchResult {
  Outcome outcome = Outcome::gave_up;
  std::vector<Move> moves;  // the clearing taps, when solved
  std::uint64_t nodes = 0;
  double seconds = 0;
};

// Depth-first search over distinct taps, remembering (by a 64-bit hash)
// boards already known to be lost. A clear it returns is the path it played;
// "unsolvable" also trusts those hashes not to collide.
SearchResult find_clear(const Board& start, const SearchLimits& limits = {});

// True when the taps clear the board, each of them doing something.
bool clears(Board board, const std::vector<Move>& moves);

// A board from which no clear can follow, by a quick look: tiles never move
// sideways, so a tile with no tile of its kind in its own or a next column,
// and no bomb there to take it, can never go; nor can anything once no tap is
// left while tiles remain.
bool obviously_lost(const Board& b);

// Share of random play-throughs that clear: each step taps one of the
// board's distinct moves, chosen uniformly, until none is left. Same seed and
// trials, same figure.
struct PlayoutResult {
  int trials = 0;
  int cleared = 0;
  double share() const { return trials ? static_cast<double>(cleared) / trials : 0.0; }
};
PlayoutResult random_playouts(const Board& start, int trials, std::uint64_t seed);

// How many of the board's distinct first moves still leave a clear open.
struct FirstMoves {
  int total = 0;
  int winning = 0;
  int unknown = 0;  // searches that gave up
  std::vector<Move> winners;
};
FirstMoves winning_first_moves(const Board& start, const SearchLimits& limits = {});

// Traps along a clearing line: the boards on it where more than one distinct
// tap is open and exactly one of them keeps a clear possible.
struct TrapStep {
  int step = 0;   // taps played before the board
  int moves = 0;  // distinct taps open there
  Move tap;       // the one that keeps the clear
};
struct Traps {
  std::vector<TrapStep> steps;
  int unknown = 0;  // boards on the line where a search gave up
};
// The line must clear the board.
Traps traps_along(const Board& start, const std::vector<Move>& line,
                  const SearchLimits& limits = {});

}  // namespace solve
