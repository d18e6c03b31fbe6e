// The level tools' costs: play-throughs of each simulated player on shipped
// boards (a small early one and a big late one), and whole runs drawn from
// measured play-throughs.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "board/level_file.h"
#include "solve/model.h"
#include "solve/players.h"

#ifndef TUVIS_SOURCE_DIR
#define TUVIS_SOURCE_DIR "."
#endif

namespace {

solve::Board level_board(int n) {
  const std::string path =
      std::string(TUVIS_SOURCE_DIR) + "/assets/levels/level_" + std::to_string(n) + ".txt";
  const board::LevelResult res =
      board::load_level_file(path, n, [](std::string_view) { return true; });
  const auto* layout = std::get_if<board::LevelLayout>(&res);
  if (!layout) throw std::runtime_error("cannot load " + path);
  solve::Rows rows;
  for (std::size_t r = 0; r < rows.size(); ++r) rows[r] = layout->rows[r];
  const std::string draw = solve::all_draws(rows).front();
  return solve::Board::from_rows(solve::with_draw(rows, draw)).value();
}

// One batch of the size tuvis-solve runs on a worker.
void BM_PlayThroughs(benchmark::State& state) {
  const solve::Board b = level_board(static_cast<int>(state.range(0)));
  const solve::Player p = solve::kPlayers[static_cast<std::size_t>(state.range(1))];
  std::uint64_t seed = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(solve::play_throughs(b, p, 250, seed++).clears);
  }
  state.SetLabel(std::string(solve::player_name(p)) + ", " + std::to_string(b.tiles()) +
                 " tiles");
  state.SetItemsProcessed(state.iterations() * 250);
}
BENCHMARK(BM_PlayThroughs)
    ->ArgsProduct({{12, 60}, {0, 1, 2, 3, 4, 5}})
    ->Unit(benchmark::kMillisecond);

// 10,000 runs through 75 levels that each clear a third of the time.
void BM_WholeRuns(benchmark::State& state) {
  solve::PlayStats st;
  st.n = 3;
  st.clears = 1;
  st.saved.assign(41, 0);
  st.saved[20] = 2;
  st.saved[40] = 1;
  const std::vector<solve::LevelAttempts> levels(75, solve::LevelAttempts{{st}});
  std::uint64_t seed = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(solve::simulate_runs(levels, 10000, seed++).finished);
  }
}
BENCHMARK(BM_WholeRuns)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
