// The solver's clears, played through the real game: every level 1-75 ends
// with the continue button, and on spawner levels whatever the game drew.
#include <gtest/gtest.h>

#include <string>

#include "board/level_file.h"
#include "engine/world.h"
#include "solve/model.h"
#include "solve/script.h"
#include "solve/search.h"
#include "support/levels.h"
#include "support/sim.h"

namespace {

using testing_support::Sim;

using testing_support::rows_of;

class LevelInGame : public ::testing::TestWithParam<int> {};

TEST_P(LevelInGame, SolverClearEndsWithTheContinueButton) {
  const int n = GetParam();
  const board::LevelLayout layout = testing_support::load_level(n);
  const solve::Rows rows = rows_of(layout);
  bool overlay = false;
  for (const board::Placement& p : layout.places) overlay = overlay || p.kind == "tut_next_lvl1";

  if (solve::spawner_cells(rows).empty()) {
    solve::ScriptPlan plan;
    plan.level = n;
    plan.layout = rows;
    plan.overlay = overlay;
    const solve::SearchResult res = solve::find_clear(solve::Board::from_rows(rows).value());
    ASSERT_EQ(res.outcome, solve::Outcome::solved);
    plan.moves = res.moves;
    Sim s;
    const std::string out = s.run(solve::sim_script(plan));
    EXPECT_NE(out.find("\"kind\":\"continue_after_lvl\""), std::string::npos) << out;
    EXPECT_EQ(out.find("error"), std::string::npos) << out;
    return;
  }

  // Spawner levels: let the game draw, find which draw it made, play it.
  for (std::uint64_t seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Sim s(seed);
    s.run("goto room_game_level_" + std::to_string(n) + "\nframes 30");
    std::optional<solve::Board> board = testing_support::board_in_play(s.world(), layout);
    ASSERT_TRUE(board.has_value()) << "the game's board is no draw of the level";
    const solve::SearchResult res = solve::find_clear(*board);
    ASSERT_EQ(res.outcome, solve::Outcome::solved);
    testing_support::play_clear(s, *board, res.moves);
    EXPECT_EQ(s.count("continue_after_lvl"), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelInGame, ::testing::Range(1, 76),
                         [](const auto& info) { return "level_" + std::to_string(info.param); });

}  // namespace
