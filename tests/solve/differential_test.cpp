// The solver's board model against the real board: random boards are laid in
// the headless game and in the model, the same taps go to both, and after
// every tap, once the board has settled, both must hold the same blocks in the
// same cells and the score must have risen by the tiles the model removed.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/world.h"
#include "solve/model.h"
#include "solve/script.h"
#include "support/levels.h"
#include "support/sim.h"

namespace {

using testing_support::Sim;

constexpr int kBoards = 300;
constexpr int kMaxTaps = 40;

// A kind's cell; 0 for what the model has no cell for (a spawner left
// behind, the floor, every entity off the board).
char cell_char(std::string_view kind) {
  const char ch = shared::cell_of_kind(kind);
  return solve::is_spawner(ch) ? 0 : ch;
}

// The real board's blocks by cell; '?' marks a cell holding a block off the
// grid (still falling) or two blocks.
solve::Rows real_rows(engine::World& w) {
  solve::Rows rows;
  rows.fill(".......");
  for (engine::Entity* e : w.all()) {
    const char ch = cell_char(w.kinds().info(e->kind()).name);
    if (!ch) continue;
    const int c = static_cast<int>(e->x() - 10) / 60;
    const int r = static_cast<int>(e->y() - 60) / 60;
    const bool on_grid = e->x() == 10 + 60 * c && e->y() == 60 + 60 * r;
    if (c < 0 || c >= solve::kColumns || r < 0 || r >= solve::kRows) {
      rows[0][0] = '?';
      continue;
    }
    char& cell = rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
    cell = on_grid && cell == '.' ? ch : '?';
  }
  return rows;
}

solve::Rows random_layout(std::mt19937_64& rng) {
  const int kinds = 2 + static_cast<int>(rng() % 4);
  const std::string specials = testing_support::special_cells();
  const int fill = 35 + static_cast<int>(rng() % 40);  // percent of cells holding a block
  solve::Rows rows;
  for (std::string& row : rows) {
    row = ".......";
    for (char& ch : row) {
      if (static_cast<int>(rng() % 100) >= fill) continue;
      ch = rng() % 100 < 85 ? static_cast<char>('A' + rng() % kinds) : specials[rng() % specials.size()];
    }
  }
  return rows;
}

// The board once the level is cleared: the kinds the cell table says go at
// the clear go, and those whose removal takes any kind (the bombs) take the
// blocks in their reach that stay (the wild blocks).
solve::Rows after_clear(solve::Rows rows) {
  solve::Rows out = rows;
  for (int r = 0; r < solve::kRows; ++r) {
    for (int c = 0; c < solve::kColumns; ++c) {
      const char ch = rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
      if (!shared::cell_has(ch, shared::kGoesAtClear)) continue;
      out[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = '.';
      const shared::Reach reach = shared::reach_of_cell(ch);
      if (!reach.any_kind) continue;
      for (const shared::CellStep& s : reach) {
        const int nc = c + s.dc, nr = r + s.dr;
        if (nc < 0 || nc >= solve::kColumns || nr < 0 || nr >= solve::kRows) continue;
        out[static_cast<std::size_t>(nr)][static_cast<std::size_t>(nc)] = '.';
      }
    }
  }
  return out;
}

std::string show(const solve::Rows& rows) {
  std::string s;
  for (const std::string& r : rows) s += r + "\n";
  return s;
}

TEST(ModelAgainstRealBoard, RandomBoardsAndTapsAgree) {
  Sim s;
  ASSERT_EQ(s.start_error(), "");
  std::mt19937_64 rng(20260);
  int taps_compared = 0;
  for (int n = 0; n < kBoards; ++n) {
    const solve::Rows layout = random_layout(rng);
    std::optional<solve::Board> model = solve::Board::from_rows(layout);
    ASSERT_TRUE(model.has_value());

    // Bottom row first, as the level screens create their blocks, so that
    // a falling column moves as one.
    std::string script = "goto room_game_level_5\nwipe\n";
    for (int r = solve::kRows - 1; r >= 0; --r) {
      for (int c = 0; c < solve::kColumns; ++c) {
        const std::string kind =
            solve::kind_name(layout[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
        if (!kind.empty()) script += "spawn " + kind + " " + Sim::cell(c, r) + "\n";
      }
    }
    s.run(script + "frames " + std::to_string(2 * model->last_fall() + 12));
    ASSERT_EQ(show(real_rows(s.world())), show(model->rows())) << "board " << n << " as laid:\n"
                                                               << show(layout);

    std::string history;
    for (int t = 0; t < kMaxTaps && !model->cleared(); ++t) {
      const std::vector<solve::Move> legal = model->legal_moves();
      if (legal.empty()) break;
      // Now and then a tap anywhere, which must do the same nothing in both.
      solve::Move m = legal[rng() % legal.size()];
      if (rng() % 8 == 0) m = {static_cast<int>(rng() % 7), static_cast<int>(rng() % 11)};
      const int tiles_before = model->tiles();
      const double score_before = s.st().currentscore;
      model->apply(m);
      history += std::to_string(m.c) + "," + std::to_string(m.r) + " ";
      s.run("tap " + Sim::centre(m.c, m.r) + "\nframes " +
            std::to_string(2 * model->last_fall() + 12));
      const solve::Rows expected = model->cleared() ? after_clear(model->rows()) : model->rows();
      ASSERT_EQ(show(real_rows(s.world())), show(expected))
          << "board " << n << ", taps " << history << "from\n"
          << show(layout);
      ASSERT_EQ(s.st().currentscore - score_before, tiles_before - model->tiles())
          << "board " << n << ", taps " << history;
      ++taps_compared;
    }
  }
  EXPECT_GT(taps_compared, kBoards * 3);
}

}  // namespace
