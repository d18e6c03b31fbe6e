#pragma once
// Simulated players on the board model, and whole runs through the level set
// with the game's restart price: how hard a level is for someone who thinks,
// not only for dice.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "solve/model.h"

namespace solve {

enum class Player {
  random,     // taps one of the distinct moves, chosen uniformly
  careful,    // never leaves a kind with one tile, never taps into a board with no move left,
              // when it sees another choice
  lookahead,  // the careful judgement, two taps ahead
};
inline constexpr std::array<Player, 3> kPlayers = {Player::random, Player::careful,
                                                   Player::lookahead};
const char* player_name(Player p);

// True when some tap on the board does something.
bool has_move(const Board& b);

// Kinds with exactly one tile left: none of them can ever be matched again.
int lone_kinds(const Board& b);

// The taps among which the player chooses uniformly on this board: every
// distinct move for the random tapper, the ones its judgement rates best for
// the others. Empty when no tap is left.
std::vector<Move> preferred_moves(const Board& b, Player p);

// Play-throughs of one player on one board: tiles saved by each, as a
// histogram (saved[k] = play-throughs that saved k tiles). A play-through
// that saves every tile cleared the board.
struct PlayStats {
  int n = 0;
  int clears = 0;
  std::vector<int> saved;
  double share() const { return n ? static_cast<double>(clears) / n : 0.0; }
};
// Same board, player, count and seed: same figures.
PlayStats play_throughs(const Board& start, Player p, int n, std::uint64_t seed);
// Adds another batch of the same board into a.
void merge(PlayStats& a, const PlayStats& b);

// Whole runs from level 1: each attempt at a level is drawn from that level's
// measured play-throughs (a spawner level first draws one of its draws, as a
// restart draws anew). An attempt adds its saved tiles to the score, cleared
// or not; a failed attempt is restarted, free on level 1 (the score goes back
// to 0) and for 5 x N elsewhere while the score can pay; the run ends when it
// cannot. A level whose attempts never clear and always pay for themselves
// would loop for ever: after max_attempts the player is taken to give up.
struct LevelAttempts {
  std::vector<PlayStats> draws;  // one per draw of the level's spawners
};
struct RunStats {
  int runs = 0;
  int finished = 0;       // runs that cleared the last level
  std::vector<int> ends;  // ends[n]: runs that ended on level n (index 0 unused)
  long long restarts = 0;
  // Level on which the middle run ended; a finished run counts as one past
  // the last level.
  int median_end = 0;
  double finish_share() const { return runs ? static_cast<double>(finished) / runs : 0.0; }
};
RunStats simulate_runs(const std::vector<LevelAttempts>& levels, int runs, std::uint64_t seed,
                       int max_attempts = 1000);

// A seed for one batch of play-throughs, from the run's seed and the batch's
// place (draw, player, batch number), so that results do not depend on the
// order the batches run in.
std::uint64_t batch_seed(std::uint64_t seed, std::uint64_t a, std::uint64_t b, std::uint64_t c);

}  // namespace solve
