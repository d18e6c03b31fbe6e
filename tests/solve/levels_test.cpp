// The shipped levels: every one loads and can be cleared for every draw of
// its spawners (76-100 too, reached only from their screens), the first
// level of each block needs it, and the tutorial pieces stand where their
// pages talk about.
#include "support/levels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/level_file.h"
#include "shared/levels.h"
#include "solve/model.h"
#include "solve/search.h"

namespace {

constexpr int kPlayedLevels = shared::kLastPlayedLevel;
constexpr int kLevelFiles = shared::kLevelCount;

bool tutorial_kind(std::string_view k) {
  return k == "tut_next_lvl1" || k == "helpbubble" || k == "pointing_finger" || k == "tutfrost" ||
         k == "tut_blackbar";
}

board::LevelLayout load(int n) {
  return testing_support::load_level(n, tutorial_kind);
}
using testing_support::level_path;
using testing_support::rows_of;

class PlayedLevel : public ::testing::TestWithParam<int> {};

TEST_P(PlayedLevel, ClearsForEveryDraw) {
  const int n = GetParam();
  const solve::Rows rows = rows_of(load(n));
  const std::vector<std::string> draws = solve::all_draws(rows);
  EXPECT_LE(solve::spawner_cells(rows).size(), 3u);
  for (const std::string& d : draws) {
    SCOPED_TRACE("draw '" + d + "'");
    const std::optional<solve::Board> b = solve::Board::from_rows(solve::with_draw(rows, d));
    ASSERT_TRUE(b.has_value());
    ASSERT_GT(b->tiles(), 0);
    const solve::SearchResult res = solve::find_clear(*b);
    ASSERT_EQ(res.outcome, solve::Outcome::solved);
    EXPECT_TRUE(solve::clears(*b, res.moves));
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, PlayedLevel, ::testing::Range(1, kLevelFiles + 1),
                         [](const auto& info) { return "level_" + std::to_string(info.param); });

TEST(Levels, LaterFilesLoadAsBoards) {
  for (int n = kPlayedLevels + 1; n <= kLevelFiles; ++n) {
    SCOPED_TRACE(n);
    EXPECT_TRUE(solve::Board::from_rows(solve::with_draw(rows_of(load(n)), "AAA")).has_value());
  }
}

// The first level that holds a block teaches it: with those blocks turned
// into bricks its board cannot be cleared.
TEST(Levels, FirstLevelOfEachBlockNeedsIt) {
  const struct {
    const char* blocks;
    int level;
  } cases[] = {{"b", 10}, {"w", 13}, {"<>v", 20}, {"15", 24}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.blocks);
    const std::string blocks = k.blocks;
    int first = 0;
    solve::Rows rows;
    for (int n = 1; n <= kPlayedLevels && !first; ++n) {
      rows = rows_of(load(n));
      for (const std::string& row : rows) {
        if (row.find_first_of(blocks) != std::string::npos) first = n;
      }
    }
    ASSERT_EQ(first, k.level);
    for (std::string& row : rows) {
      for (char& ch : row) {
        if (blocks.find(ch) != std::string::npos) ch = solve::kBrick;
      }
    }
    const std::optional<solve::Board> b = solve::Board::from_rows(rows);
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(solve::find_clear(*b).outcome, solve::Outcome::unsolvable);
  }
}

// What a run scores by clearing levels 1 to n without a restart.
int score_through(int n) {
  int total = 0;
  for (int k = 1; k <= n; ++k) {
    const solve::Rows rows = rows_of(load(k));
    total +=
        solve::Board::from_rows(solve::with_draw(rows, "AAA")).value_or(solve::Board()).tiles();
  }
  return total;
}

TEST(Levels, ScoreKeepsAheadOfTheRestartPrice) {
  // A player who has cleared every level so far can pay for a restart, also
  // on level 2, whose first wrong match loses the board.
  for (int n = 2; n <= kPlayedLevels; ++n) EXPECT_GE(score_through(n - 1), 5 * n) << "level " << n;
}

std::vector<std::string> kinds_placed(const board::LevelLayout& l) {
  std::vector<std::string> out;
  for (const board::Placement& p : l.places) out.push_back(p.kind);
  return out;
}

const board::Placement* find_piece(const board::LevelLayout& l, const std::string& kind) {
  for (const board::Placement& p : l.places) {
    if (p.kind == kind) return &p;
  }
  return nullptr;
}

// The cell the finger points down at.
solve::Move pointed_cell(const board::Placement& finger) {
  // Its tip meets the top edge of that cell, 60 + 60r = y + 60.
  return {(finger.x - 10) / 60, finger.y / 60};
}

TEST(Levels, TutorialPiecesInCreationOrder) {
  const std::vector<std::string> with_finger = {"helpbubble", "pointing_finger", "tutfrost",
                                                "tut_blackbar", "tut_next_lvl1"};
  const std::vector<std::string> without = {"helpbubble", "tutfrost", "tut_blackbar",
                                            "tut_next_lvl1"};
  for (int n = 1; n <= kLevelFiles; ++n) {
    SCOPED_TRACE(n);
    const board::LevelLayout l = load(n);
    if (n == 2 || n == 3 || n == 10 || n == 20) {
      EXPECT_EQ(kinds_placed(l), with_finger);
    } else if (n == 1 || n == 4) {
      EXPECT_EQ(kinds_placed(l), without);
    } else {
      EXPECT_TRUE(l.places.empty());
    }
    if (const board::Placement* bar = find_piece(l, "tut_blackbar")) {
      EXPECT_EQ(bar->x, 0);
      EXPECT_EQ(bar->y, n == 3 ? 570 : 510);
    }
    for (const char* full : {"tutfrost", "tut_next_lvl1"}) {
      if (const board::Placement* p = find_piece(l, full)) {
        EXPECT_EQ(p->x, 0);
        EXPECT_EQ(p->y, 0);
      }
    }
  }
}

TEST(Levels, LevelTwoHasOneRightFirstMoveAndTheFingerOnIt) {
  const board::LevelLayout l = load(2);
  const solve::Board b = solve::Board::from_rows(rows_of(l)).value();
  const solve::FirstMoves fm = solve::winning_first_moves(b);
  EXPECT_GE(fm.total, 3);
  ASSERT_EQ(fm.winning, 1);
  const board::Placement* finger = find_piece(l, "pointing_finger");
  ASSERT_NE(finger, nullptr);
  const solve::Move m = pointed_cell(*finger);
  // The finger's cell is part of the winning group: tapping it is that move.
  solve::Board by_finger = b;
  solve::Board by_winner = b;
  ASSERT_EQ(by_finger.apply(m), solve::Effect::match);
  by_winner.apply(fm.winners[0]);
  EXPECT_TRUE(by_finger == by_winner);
  // Above the page's black bar, so that it can be seen.
  EXPECT_LT(finger->y + 60, 510);
}

TEST(Levels, FingersPointAtTheBlockTheirPageIsAbout) {
  const struct {
    int level;
    char block;
  } cases[] = {{10, solve::kBomb}, {20, '?'}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.level);
    const board::LevelLayout l = load(k.level);
    const solve::Board b = solve::Board::from_rows(rows_of(l)).value();
    const board::Placement* finger = find_piece(l, "pointing_finger");
    ASSERT_NE(finger, nullptr);
    const solve::Move m = pointed_cell(*finger);
    const char at = b.at(m.c, m.r);
    if (k.block == '?') {
      EXPECT_TRUE(solve::is_movable(at)) << at;
    } else {
      EXPECT_EQ(at, k.block);
    }
    EXPECT_LT(finger->y + 60, 510);
  }
  // Level 3's finger stands over the restart button at about (370, 772).
  const board::LevelLayout level3 = load(3);
  const board::Placement* finger = find_piece(level3, "pointing_finger");
  ASSERT_NE(finger, nullptr);
  EXPECT_NEAR(finger->x + 30, 370, 40);
  EXPECT_NEAR(finger->y + 60, 750, 30);
}

}  // namespace
