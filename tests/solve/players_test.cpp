// The simulated players on small boards whose right and wrong taps are
// known, and whole runs on made-up level sets whose ends can be worked out.
#include "solve/players.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "support/levels.h"

namespace {

solve::Board board(std::initializer_list<const char*> bottom) {
  return solve::Board::from_rows(testing_support::bottom_rows(bottom)).value();
}

bool has(const std::vector<solve::Move>& moves, solve::Move m) {
  return std::find(moves.begin(), moves.end(), m) != moves.end();
}

TEST(Players, CarefulAvoidsWhatItCanSee) {
  const struct {
    const char* name;
    solve::Board b;
    solve::Move bad;
    solve::Move good;
  } cases[] = {
      // Taking the A pair strands the top A; taking the Bs lets it fall onto them.
      {"a lone tile", board({"..A....", "..B....", "AAB...."}), {0, 10}, {2, 9}},
      // The C pair lets one D down beside the brick and leaves the Ds apart.
      {"no move left", board({".DD....", "CC#...."}), {0, 10}, {1, 9}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    const std::vector<solve::Move> random = solve::preferred_moves(k.b, solve::Player::random);
    EXPECT_TRUE(has(random, k.bad));
    EXPECT_TRUE(has(random, k.good));
    for (solve::Player p : {solve::Player::careful, solve::Player::lookahead}) {
      const std::vector<solve::Move> chosen = solve::preferred_moves(k.b, p);
      EXPECT_FALSE(has(chosen, k.bad)) << solve::player_name(p);
      EXPECT_TRUE(has(chosen, k.good)) << solve::player_name(p);
    }
  }
  // The lone-tile board clears whenever the Bs go first.
  const solve::Board lone = board({"..A....", "..B....", "AAB...."});
  EXPECT_EQ(solve::play_throughs(lone, solve::Player::careful, 200, 1).clears, 200);
  const double random = solve::play_throughs(lone, solve::Player::random, 2000, 1).share();
  EXPECT_NEAR(random, 0.5, 0.05);
}

// The top B group looks harmless for one tap, but every tap after it strands
// a tile; the bottom B pair leads to a clear.
solve::Board two_step_trap() {
  return board({".BB....", ".BCC...", "BCBB..."});
}

TEST(Players, LookaheadSeesATwoStepTrap) {
  const solve::Board b = two_step_trap();
  const solve::Move trap{1, 8}, right{2, 10};
  solve::Board after = b;
  after.apply(trap);
  ASSERT_TRUE(solve::has_move(after));
  ASSERT_EQ(solve::lone_kinds(after), 0);
  for (const solve::Move& m : after.distinct_moves()) {
    solve::Board next = after;
    next.apply(m);
    EXPECT_TRUE(solve::lone_kinds(next) > 0 || !solve::has_move(next));
  }

  const std::vector<solve::Move> careful = solve::preferred_moves(b, solve::Player::careful);
  EXPECT_TRUE(has(careful, trap));
  EXPECT_TRUE(has(careful, right));
  EXPECT_EQ(solve::preferred_moves(b, solve::Player::lookahead), std::vector<solve::Move>{right});

  const solve::PlayStats c = solve::play_throughs(b, solve::Player::careful, 1000, 5);
  const solve::PlayStats l = solve::play_throughs(b, solve::Player::lookahead, 1000, 5);
  EXPECT_EQ(l.clears, 1000);
  EXPECT_NEAR(c.share(), 0.5, 0.06);
}

TEST(Players, PlayThroughsAreRepeatableAndCountEveryTileSaved) {
  const solve::Board b = two_step_trap();
  for (solve::Player p : solve::kPlayers) {
    SCOPED_TRACE(solve::player_name(p));
    const solve::PlayStats a = solve::play_throughs(b, p, 300, 11);
    const solve::PlayStats again = solve::play_throughs(b, p, 300, 11);
    EXPECT_EQ(a.saved, again.saved);
    ASSERT_EQ(a.saved.size(), static_cast<std::size_t>(b.tiles()) + 1);
    int sum = 0;
    for (int k : a.saved) sum += k;
    EXPECT_EQ(sum, 300);
    EXPECT_EQ(a.saved.back(), a.clears);
    // A lost play-through still saved the groups it took: never nothing here.
    EXPECT_EQ(a.saved[0], 0);
  }
  // A board with no tap at all saves nothing.
  const solve::PlayStats stuck = solve::play_throughs(board({"AB.....", "BA....."}),
                                                      solve::Player::lookahead, 10, 1);
  EXPECT_EQ(stuck.saved, (std::vector<int>{10, 0, 0, 0, 0}));
}

TEST(Players, TheNoviceTakesTheBiggestRemovalNow) {
  const struct {
    const char* name;
    solve::Board b;
    std::vector<solve::Move> want;
  } cases[] = {
      // Three Bs beat two As, even though the As were the careful tap.
      {"biggest group", board({"BBB....", "CAA...."}), {{0, 9}}},
      // The bomb's blast takes the C pair with the B and A beside it: four
      // tiles against the D pair's two.
      {"a bomb counts its blast", board({"..C....", "#BbA...", "##C#.DD"}), {{2, 9}}},
      // Equal groups: either, at random.
      {"a tie", board({"AA..BB."}), {{0, 10}, {4, 10}}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(solve::preferred_moves(k.b, solve::Player::novice), k.want);
  }
}

TEST(Players, TheFallibleSlipByTheirTemperature) {
  // Two taps: the Bs let the top A fall onto its pair (rating 0, then a
  // clear); the As strand it (rating -1, a loss). Softmax takes the good
  // one with 1 / (1 + e^(-1/T)).
  const solve::Board b = board({"..A....", "..B....", "AAB...."});
  for (solve::Player p : {solve::Player::fallible_05, solve::Player::fallible_03}) {
    SCOPED_TRACE(solve::player_name(p));
    const double good = 1.0 / (1.0 + std::exp(-1.0 / solve::temperature(p)));
    const auto w = solve::choice_weights(b, p);
    ASSERT_EQ(w.size(), 2u);
    for (const auto& [m, share] : w) {
      const double want = m == solve::Move{2, 9} ? good : 1 - good;
      EXPECT_NEAR(share, want, 1e-9);
    }
    EXPECT_NEAR(solve::play_throughs(b, p, 4000, 3).share(), good, 0.02);
  }
  // The careful player, at no temperature, never slips.
  EXPECT_EQ(solve::choice_weights(b, solve::Player::careful),
            (std::vector<std::pair<solve::Move, double>>{{{2, 9}, 1.0}, {{0, 10}, 0.0}}));
  EXPECT_EQ(solve::rating(board({"AA....."})), 0);
  solve::Board cleared = board({"AA....."});
  cleared.apply({0, 10});
  EXPECT_EQ(solve::rating(cleared), 2);
  EXPECT_EQ(solve::rating(board({"AB....."})), -6);
  EXPECT_EQ(solve::rating(board({"A.CC...", "BB....."})), -1);
}

TEST(Players, DeepDecisionsAreTheBoardsWhereABestRatedTapLoses) {
  // The two-step trap: the careful rating ties the trap with the right tap,
  // so every walk meets that board first; after the right tap nothing is
  // left to decide.
  const solve::Depth trap = solve::deep_decisions(two_step_trap(), 20, 1);
  EXPECT_EQ(trap.walks, 20);
  EXPECT_EQ(trap.deep, 20);
  EXPECT_EQ(trap.unknown, 0);
  EXPECT_DOUBLE_EQ(trap.mean(), 1.0);
  // A loss the rating sees is no deep decision: the lone-tile board.
  EXPECT_EQ(solve::deep_decisions(board({"..A....", "..B....", "AAB...."}), 20, 1).deep, 0);
  // A board that cannot be cleared has no on-track walk.
  EXPECT_EQ(solve::deep_decisions(board({"AB.....", "BA....."}), 20, 1).walks, 0);
}

// A level whose play-throughs all save `saved` of `tiles` tiles.
solve::LevelAttempts always(int saved, int tiles) {
  solve::PlayStats st;
  st.n = 1;
  st.saved.assign(static_cast<std::size_t>(tiles) + 1, 0);
  st.saved[static_cast<std::size_t>(saved)] = 1;
  st.clears = saved == tiles ? 1 : 0;
  return {{st}};
}

TEST(Runs, FailedAttemptsScoreAndThePriceIsPaidWhileTheScoreCovers) {
  // 10 + 10 in, then level 3 (price 15) never clears but saves 5 a try:
  // 20+5 pays -> 10, +5 pays exactly -> 0, +5 cannot pay: the run ends there.
  const std::vector<solve::LevelAttempts> levels = {always(10, 10), always(10, 10),
                                                    always(5, 8), always(4, 4)};
  const solve::RunStats rs = solve::simulate_runs(levels, 20, 1);
  EXPECT_EQ(rs.runs, 20);
  EXPECT_EQ(rs.finished, 0);
  EXPECT_EQ(rs.ends[3], 20);
  EXPECT_EQ(rs.restarts, 2 * 20);
  EXPECT_EQ(rs.median_end, 3);
}

TEST(Runs, LevelOneRestartsFreeAndSpawnerDrawsAreDrawnAgain) {
  // Level 1 clears half the time and a failure costs the whole score, yet
  // no run ends there; level 2's second draw never clears but saves 4, so
  // 12 pays two restarts of 10 (16 -> 6, 10 -> 0) and a run ends only on
  // three second draws in a row: seven runs in eight get through.
  solve::LevelAttempts one;
  solve::PlayStats half;
  half.n = 2;
  half.clears = 1;
  half.saved = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  one.draws = {half};
  solve::LevelAttempts two;
  two.draws = {always(5, 5).draws[0], always(4, 5).draws[0]};
  const solve::RunStats rs = solve::simulate_runs({one, two}, 4000, 9);
  EXPECT_EQ(rs.ends[1], 0);
  EXPECT_EQ(rs.finished + rs.ends[2], 4000);
  EXPECT_NEAR(rs.finish_share(), 0.875, 0.02);
  EXPECT_EQ(rs.median_end, 3);  // past the last level
  // The same seed gives the same runs.
  const solve::RunStats again = solve::simulate_runs({one, two}, 4000, 9);
  EXPECT_EQ(again.finished, rs.finished);
  EXPECT_EQ(again.restarts, rs.restarts);
}

TEST(Runs, AHopelessLevelThatPaysForItselfStillEnds) {
  // Each failure saves more than the price: the player gives up in the end.
  const solve::RunStats rs =
      solve::simulate_runs({always(3, 3), always(20, 30)}, 3, 1, 50);
  EXPECT_EQ(rs.ends[2], 3);
  EXPECT_EQ(rs.restarts, 3 * 49);
}

}  // namespace
