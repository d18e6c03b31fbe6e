// One frame of a screen holding N simple entities.
#include <benchmark/benchmark.h>

#include "engine/world.h"
#include "platform/common/house_banner.h"
#include "platform/headless/recorders.h"

namespace {

class Ticker : public engine::Entity {
 public:
  void on_update(engine::World&) override { ++ticks; }
  void on_end_update(engine::World&) override { frame += 0; }
  int ticks = 0;
};

void BM_FrameOfNEntities(benchmark::State& state) {
  engine::SpriteBook sprites;
  sprites.parse("box 4 20 20 0 0\n", "bench");
  engine::KindRegistry kinds;
  kinds.add<Ticker>({.name = "ticker", .sprite = "box"});
  engine::RandomSource random(1);
  platform::RecordingAudio audio;
  platform::RecordingMessageBox box;
  platform::HouseBanner banner;
  platform::RecordingPower power;
  engine::World w(kinds, sprites, engine::Services().use(audio).use(box).use(banner).use(power),
                  random);
  std::vector<engine::Placement> placements;
  for (int i = 0; i < state.range(0); ++i)
    placements.push_back({"ticker", double(i % 440), double((i / 440) % 800)});
  w.add_screen({"bench", "", placements, {}});
  w.launch();
  for (auto e : w.all()) e->speed = 0.5;
  for (auto _ : state) w.step({{100, 100}});
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FrameOfNEntities)->Arg(100)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
