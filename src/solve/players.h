#pragma once
// Simulated players on the board model, and whole runs through the level set
// with the game's restart price: how hard a level is for someone who thinks,
// not only for dice.
#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include "solve/model.h"

namespace solve {

// Every player rates the board a tap would leave the same way (rating):
// a kind left with one tile can never be matched, a board with tiles and no
// tap is lost, a cleared board is won. They differ in how they choose.
enum class Player {
  random,       // taps one of the distinct moves, chosen uniformly
  novice,       // takes the tap that removes the most tiles now, a bomb with its blast
  fallible_05,  // the careful rating, chosen by softmax at temperature 0.5: slips often
  fallible_03,  // the same at temperature 0.3: slips now and then
  careful,      // always one of the best-rated taps
  lookahead,    // the careful rating, two taps ahead
};
inline constexpr std::array<Player, 6> kPlayers = {Player::random,      Player::novice,
                                                   Player::fallible_05, Player::fallible_03,
                                                   Player::careful,     Player::lookahead};
const char* player_name(Player p);
// The player of that name, or nothing.
std::optional<Player> player_by_name(std::string_view name);
// A number of the player's own for seeding its dice, kept when players are
// added so that the others' figures stay as they were.
std::uint64_t seed_id(Player p);
// The softmax temperature of a fallible player; 0 for the others.
double temperature(Player p);

// The careful rating of the board a tap leaves: higher is better. A cleared
// board +2, a board with tiles and no tap left -6, otherwise minus the kinds
// left with exactly one tile.
int rating(const Board& b);

// True when some tap on the board does something.
bool has_move(const Board& b);

// Kinds with exactly one tile left: none of them can ever be matched again.
int lone_kinds(const Board& b);

// The taps among which the player chooses uniformly on this board: every
// distinct move for the random tapper, the ones its judgement rates best for
// the others (a fallible player leans to them without keeping to them: its
// weights are choice_weights). Empty when no tap is left.
std::vector<Move> preferred_moves(const Board& b, Player p);

// How likely the player is to take each distinct tap of the board, in
// distinct_moves order; the weights sum to 1. Empty when no tap is left.
std::vector<std::pair<Move, double>> choice_weights(const Board& b, Player p);

// Deep decisions: walks that stay on track (each step a uniform choice among
// the taps that keep a clear possible) count the boards where a tap the
// careful rating ties for best makes the board unclearable: a decision the
// rating alone cannot make.
struct Depth {
  int walks = 0;
  long long deep = 0;     // such boards over all walks
  long long unknown = 0;  // searches that gave up (taken as keeping a clear)
  double mean() const { return walks ? static_cast<double>(deep) / walks : 0.0; }
};
// A start that cannot be cleared has no walk. Same board, walks and seed,
// same figures.
Depth deep_decisions(const Board& start, int walks, std::uint64_t seed,
                     std::uint64_t max_nodes = 200'000);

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
