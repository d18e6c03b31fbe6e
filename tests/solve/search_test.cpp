#include "solve/search.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "solve/model.h"
#include "solve/script.h"
#include "support/levels.h"

namespace {

solve::Rows layout(std::initializer_list<const char*> bottom) {
  return testing_support::bottom_rows(bottom);
}

solve::Board board(std::initializer_list<const char*> bottom) {
  return solve::Board::from_rows(layout(bottom)).value();
}

// Four first taps, and only the C pair on top leaves a clear open.
solve::Board trap() {
  return board({
      "...B...",
      "..CC...",
      "..AB...",
      "..AC...",
      "..BC...",
      "..BA...",
  });
}

TEST(Search, FindsTheClearOfATrap) {
  const solve::Board b = trap();
  const solve::SearchResult res = solve::find_clear(b);
  ASSERT_EQ(res.outcome, solve::Outcome::solved);
  EXPECT_TRUE(solve::clears(b, res.moves));
  EXPECT_EQ(b.at(res.moves[0].c, res.moves[0].r), 'C');
}

TEST(Search, CountsTheOneRightFirstMove) {
  const solve::FirstMoves fm = solve::winning_first_moves(trap());
  EXPECT_EQ(fm.total, 4);
  EXPECT_EQ(fm.winning, 1);
  EXPECT_EQ(fm.unknown, 0);
  ASSERT_EQ(fm.winners.size(), 1u);
  EXPECT_EQ(fm.winners[0], (solve::Move{2, 6}));
}

TEST(Search, ProvesBoardsUnsolvable) {
  const solve::Board cases[] = {
      board({"AB.....", "BA....."}),  // no match at all
      board({"AA....A"}),             // the far A has no partner within reach
  };
  for (const solve::Board& b : cases) {
    const solve::SearchResult res = solve::find_clear(b);
    EXPECT_EQ(res.outcome, solve::Outcome::unsolvable) << b.rows()[10];
    EXPECT_TRUE(res.moves.empty());
  }
}

TEST(Search, GivesUpAtTheNodeLimit) {
  solve::SearchLimits tight;
  tight.max_nodes = 1;
  const solve::SearchResult res = solve::find_clear(trap(), tight);
  EXPECT_EQ(res.outcome, solve::Outcome::gave_up);
}

TEST(Search, BombsRescueLoneTilesWithinReachOnly) {
  // A lone C: lost unless a bomb stands in its own or a next column.
  EXPECT_TRUE(solve::obviously_lost(board({"AAC...."})));
  EXPECT_FALSE(solve::obviously_lost(board({"AACb..."})));
  EXPECT_TRUE(solve::obviously_lost(board({"AAC.b.."})));
  // Tiles never move sideways: a C three columns away is no partner.
  EXPECT_TRUE(solve::obviously_lost(board({"C..C..."})));
  EXPECT_TRUE(solve::obviously_lost(board({"C.C...."})));
  EXPECT_FALSE(solve::obviously_lost(board({"C.....w", "#C....."})));
  // The bomb clears it: the search agrees.
  EXPECT_EQ(solve::find_clear(board({"AACb..."})).outcome, solve::Outcome::solved);
  // Only stuck tiles left: lost. A wild block is still a tap.
  EXPECT_TRUE(solve::obviously_lost(board({"AB.....", "BA....."})));
  EXPECT_FALSE(solve::obviously_lost(board({"AB....w", "BA....."})));
  EXPECT_FALSE(solve::obviously_lost(solve::Board()));
}

TEST(Search, ClearsNeedsEveryTapToAct) {
  const solve::Board b = board({"AABB..."});
  EXPECT_TRUE(solve::clears(b, {{0, 10}, {2, 10}}));
  EXPECT_FALSE(solve::clears(b, {{0, 10}}));
  EXPECT_FALSE(solve::clears(b, {{5, 10}, {0, 10}, {2, 10}}));  // a tap on nothing
}

TEST(Search, PlayoutsAreRepeatableAndBounded) {
  // Pairs on pairs clear in any order; a stuck board never.
  EXPECT_EQ(solve::random_playouts(board({".BB.CC.", ".AA.AA."}), 50, 7).cleared, 50);
  EXPECT_EQ(solve::random_playouts(board({"AB.....", "BA....."}), 50, 7).cleared, 0);
  const solve::PlayoutResult a = solve::random_playouts(trap(), 400, 3);
  const solve::PlayoutResult b = solve::random_playouts(trap(), 400, 3);
  EXPECT_EQ(a.cleared, b.cleared);
  EXPECT_EQ(a.trials, 400);
  // One right first move of four, and more to get right after it.
  EXPECT_GT(a.share(), 0.05);
  EXPECT_LT(a.share(), 0.25);
}

TEST(Search, FindsTrapsAlongTheClear) {
  // The trap's first board has one right tap of four; the rest of its clear
  // leaves a choice or a single tap. Two separate pairs hold no trap.
  const solve::Board b = trap();
  const solve::Traps t = solve::traps_along(b, solve::find_clear(b).moves);
  ASSERT_FALSE(t.steps.empty());
  EXPECT_EQ(t.steps[0].step, 0);
  EXPECT_EQ(t.steps[0].moves, 4);
  EXPECT_EQ(b.at(t.steps[0].tap.c, t.steps[0].tap.r), 'C');
  EXPECT_EQ(t.unknown, 0);
  const solve::Board pairs = board({"AA.BB.."});
  EXPECT_TRUE(solve::traps_along(pairs, solve::find_clear(pairs).moves).steps.empty());
}

TEST(Search, TeachingBoardsNeedTheirBlock) {
  // A lone C that only the bomb takes, and a column that only the pushed
  // block lets down: as bricks, neither board clears.
  const struct {
    solve::Rows rows;
    const char* blocks;
  } cases[] = {
      {layout({"AACb..."}), "b"},
      {layout({".A.....", ".<A....", "###...."}), "<>v"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.blocks);
    EXPECT_EQ(solve::find_clear(solve::Board::from_rows(k.rows).value()).outcome,
              solve::Outcome::solved);
    const solve::Rows bricked = solve::as_bricks(k.rows, k.blocks);
    EXPECT_EQ(solve::find_clear(solve::Board::from_rows(bricked).value()).outcome,
              solve::Outcome::unsolvable);
  }
}

TEST(Script, PlaysTheClearWithSettleTimeAndLaysSpawnerBoards) {
  solve::ScriptPlan plan;
  plan.level = 7;
  plan.layout = layout(
      {"A......", ".......", ".......", ".......", ".......", "A......", "B......", "BC....."});
  plan.moves = {{0, 9}, {0, 10}};
  std::string s = solve::sim_script(plan);
  EXPECT_NE(s.find("goto room_game_level_7\nframes 16\n"), std::string::npos) << s;  // a fall of 4
  EXPECT_NE(s.find("tap 40 630\nframes 12\n"), std::string::npos) << s;
  EXPECT_NE(s.find("tap 40 690\n"), std::string::npos) << s;
  EXPECT_EQ(s.find("wipe"), std::string::npos);
  EXPECT_EQ(s.substr(s.size() - 28), "entities continue_after_lvl\n");

  plan.layout = layout({"..1....", "..B...."});
  plan.draw = "B";
  plan.moves = {{2, 10}};
  plan.overlay = true;
  s = solve::sim_script(plan);
  EXPECT_NE(s.find("wipe\nspawn B 130 660\nspawn B 130 600\nframes 12\n"), std::string::npos) << s;
  EXPECT_EQ(s.find("random_lvl1"), std::string::npos);
  EXPECT_NE(s.find("tap 220 30\nframes 20\ntap 160 690\n"), std::string::npos) << s;
}

}  // namespace
