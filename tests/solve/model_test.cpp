#include "solve/model.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <string>

#include "support/levels.h"

namespace {

solve::Rows layout(std::initializer_list<const char*> bottom) {
  return testing_support::bottom_rows(bottom);
}

solve::Board board(std::initializer_list<const char*> bottom) {
  std::optional<solve::Board> b = solve::Board::from_rows(layout(bottom));
  EXPECT_TRUE(b.has_value());
  return b.value_or(solve::Board());
}

TEST(BoardModel, StartSettlesFallersOntoWhateverIsSolid) {
  const solve::Board b = board({
      "A.b..C.",
      ".......",
      ".#.w.v.",
      ".......",
      ".......",
  });
  EXPECT_EQ(b.rows(), layout({
                          ".......",
                          ".....C.",
                          ".#.w.v.",
                          ".......",
                          "A.b....",
                      }));
  EXPECT_EQ(b.last_fall(), 4);
  EXPECT_EQ(b.tiles(), 2);
}

TEST(BoardModel, RejectsBadLayoutsAndUndrawnSpawners) {
  solve::Rows short_row = layout({"......"});
  EXPECT_FALSE(solve::Board::from_rows(short_row));
  EXPECT_FALSE(solve::Board::from_rows(layout({"..x...."})));
  EXPECT_FALSE(solve::Board::from_rows(layout({"..1...."})));
}

TEST(BoardModel, TapRemovesTheConnectedGroupOnly) {
  solve::Board b = board({
      "BA.....",
      "AAB.A..",
      "CABAA..",
  });
  EXPECT_EQ(b.apply({1, 10}), solve::Effect::match);
  // The A group on the right is the same kind but not connected; it stays.
  EXPECT_EQ(b.rows(), layout({
                          ".......",
                          "B.B.A..",
                          "C.BAA..",
                      }));
  EXPECT_EQ(b.tiles(), 7);
  EXPECT_EQ(b.effect_of({0, 9}), solve::Effect::none);
}

TEST(BoardModel, CornerContactDoesNotConnect) {
  solve::Board b = board({
      "AB.....",
      "BA.....",
  });
  const solve::Board before = b;
  EXPECT_EQ(b.apply({0, 9}), solve::Effect::none);
  EXPECT_TRUE(b == before);
  EXPECT_TRUE(b.legal_moves().empty());
}

TEST(BoardModel, BombBlastTakesGroupsOtherBombsAndFixedBlocksButNoWalls) {
  solve::Board b = board({
      "C......",
      "A#.....",
      "bbw....",
      "vAA>...",
  });
  // The left bomb takes the A above it, the movable below and the right bomb,
  // which takes the wild block, the brick and the A group below it.
  EXPECT_EQ(b.apply({0, 9}), solve::Effect::bomb);
  EXPECT_EQ(b.rows(), layout({"C..>..."}));
}

TEST(BoardModel, BombOnTheEdgeLeavesTheRestStanding) {
  solve::Board b = board({"bA...Cb"});
  EXPECT_EQ(b.apply({6, 10}), solve::Effect::bomb);
  EXPECT_EQ(b.rows(), layout({"bA....."}));
}

TEST(BoardModel, TileRemovalDoesNotSetOffBombs) {
  solve::Board b = board({"AAb.B.."});
  EXPECT_EQ(b.apply({0, 10}), solve::Effect::match);
  EXPECT_EQ(b.rows(), layout({"..b.B.."}));
}

TEST(BoardModel, WildBlockVanishesAndTheTilesAboveFall) {
  solve::Board b = board({
      "A......",
      "w......",
      ".......",
      "A......",
  });
  EXPECT_EQ(b.apply({0, 8}), solve::Effect::wild);
  EXPECT_EQ(b.rows(), layout({
                          "A......",
                          "A......",
                      }));
  EXPECT_EQ(b.last_fall(), 2);
}

TEST(BoardModel, MovableBlockMovesIntoAFreeCellAndBecomesABrick) {
  solve::Board b = board({
      ".A.....",
      ".<.....",
      "B.AC>..",
  });
  EXPECT_EQ(b.apply({1, 9}), solve::Effect::push);
  EXPECT_EQ(b.rows(), layout({
                          ".......",
                          "#......",
                          "BAAC>..",
                      }));
  EXPECT_EQ(b.effect_of({0, 9}), solve::Effect::none);  // a brick takes no taps
  EXPECT_EQ(b.apply({4, 10}), solve::Effect::push);
  EXPECT_EQ(b.at(5, 10), '#');
}

TEST(BoardModel, MovableBlockStopsAtBlocksWallsAndFloor) {
  const struct {
    const char* row;
    int c;
  } cases[] = {{"<......", 0}, {"......>", 6}, {"..v....", 2}, {"A<.....", 1},
               {"#<.....", 1}, {"w<.....", 1}, {"b<.....", 1}, {"><.....", 0}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.row);
    solve::Board b = board({k.row});
    EXPECT_EQ(b.apply({k.c, 10}), solve::Effect::none);
    EXPECT_EQ(b.rows(), layout({k.row}));
  }
}

TEST(BoardModel, DistinctMovesHoldOneTapPerOutcome) {
  const solve::Board b = board({
      "bb.....",
      "AA.BB.w",
      "AA.CDA<",
  });
  // Every cell of the A and B groups, both bombs and the wild block; the
  // movable block is stuck and the lone A has no match.
  EXPECT_EQ(b.legal_moves().size(), 9u);
  // One A, one B, one of the two bombs (each sets the other off), the wild.
  const std::vector<solve::Move> distinct = b.distinct_moves();
  ASSERT_EQ(distinct.size(), 4u);
  std::set<char> kinds;
  for (const solve::Move& m : distinct) kinds.insert(b.at(m.c, m.r));
  EXPECT_EQ(kinds, (std::set<char>{'A', 'B', 'b', 'w'}));
}

TEST(BoardModel, SpawnerDrawsCoverEveryCombination) {
  const solve::Rows rows = layout({"1.....5", "AB...CD"});
  const std::vector<solve::Move> cells = solve::spawner_cells(rows);
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0], (solve::Move{0, 9}));
  const std::vector<std::string> draws = solve::all_draws(rows);
  EXPECT_EQ(draws.size(), 12u);
  EXPECT_EQ(std::set<std::string>(draws.begin(), draws.end()).size(), 12u);
  for (const std::string& d : draws) {
    EXPECT_LE(d[0], 'C');
    EXPECT_LE(d[1], 'D');
  }
  EXPECT_EQ(solve::with_draw(rows, "CD"), layout({"C.....D", "AB...CD"}));
  EXPECT_EQ(solve::all_draws(layout({"AB"})), std::vector<std::string>{""});
}

}  // namespace
