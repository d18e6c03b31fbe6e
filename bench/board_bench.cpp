// Board costs: the removal chain of one big group, and a frame of a full
// board with every block falling.
//
//   board_bench [GOOGLE BENCHMARK FLAGS]
//   board_bench --chain SIDE   one removal of a SIDE x SIDE group, once, for an
//                              instruction count (callgrind counts inside
//                              counted_removal() alone)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/game.h"
#include "platform/common/file_storage.h"
#include "platform/common/house_banner.h"
#include "platform/headless/recorders.h"

#ifndef TUVIS_SOURCE_DIR
#define TUVIS_SOURCE_DIR "."
#endif

namespace {

struct Bench {
  platform::RecordingAudio audio;
  platform::RecordingMessageBox box;
  platform::HouseBanner banner;
  platform::RecordingPower power;
  platform::FileStorage storage{"/nonexistent-tuvis-bench"};
  game::Game game{engine::Services().use(audio).use(storage).use(box).use(banner).use(power),
                 {TUVIS_SOURCE_DIR "/assets", 1}};
  Bench() {
    if (auto err = game.load()) throw std::runtime_error(*err);
    game.launch();
    game.world().goto_screen("room_game_level_7");
  }
  void wipe() {
    for (engine::Entity* e : game.world().all()) {
      const auto& info = game.kinds().info(e->kind());
      if (info.board && info.removable) game.world().discard(*e);
    }
  }
};

// A square group of one kind, side x side; its first tile.
engine::Entity* square_group(Bench& b, int side) {
  engine::World& w = b.game.world();
  b.wipe();
  w.step();  // lets the dead go
  engine::Entity* first = nullptr;
  for (int r = 0; r < side; ++r)
    for (int c = 0; c < side; ++c) {
      engine::Entity* e = w.create("A", 10 + 60.0 * c, 660 - 60.0 * r);
      if (!first) first = e;
    }
  return first;
}

[[gnu::noinline]] void counted_removal(engine::World& w, engine::Entity& first) { w.remove(first); }

void BM_RemovalChain(benchmark::State& state) {
  Bench b;
  engine::World& w = b.game.world();
  const int side = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    engine::Entity* first = square_group(b, side);
    state.ResumeTiming();
    w.remove(*first);
  }
  state.SetComplexityN(static_cast<std::int64_t>(side) * side);
}
BENCHMARK(BM_RemovalChain)
    ->Arg(10)
    ->Arg(30)
    ->Arg(100)
    ->Arg(316)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

void BM_FullBoardFalling(benchmark::State& state) {
  Bench b;
  engine::World& w = b.game.world();
  const char* kinds[] = {"A", "B", "C", "D", "E", "F", "G"};
  for (auto _ : state) {
    state.PauseTiming();
    b.wipe();
    w.step();
    // A full 7 x 11 board lifted off the floor: every block falls this frame.
    for (int r = 10; r >= 0; --r)
      for (int c = 0; c < 7; ++c) w.create(kinds[(c + r) % 7], 10 + 60.0 * c, 60.0 * r - 600);
    state.ResumeTiming();
    w.step();
  }
}
BENCHMARK(BM_FullBoardFalling)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--chain") {
    Bench b;
    const int side = std::atoi(argv[2]);
    if (side < 1) return std::fprintf(stderr, "board_bench: --chain SIDE\n"), 2;
    counted_removal(b.game.world(), *square_group(b, side));
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
