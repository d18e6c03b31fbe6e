// Monkey play over the whole game, and the checks it relies on.
//
// The normal suite plays 50,000 frames. tools/ci/monkey plays a million
// under the sanitizers, through these variables:
//   TUVIS_MONKEY_FRAMES  frames in all (split evenly across the seeds)
//   TUVIS_MONKEY_SEEDS   FIRST:COUNT, the seeds to play
//   TUVIS_MONKEY_REPORT  file to write the screens visited to
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>

#include "monkey/monkey.h"
#include "support/sim.h"

namespace {

using testing_support::Sim;

long env_long(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atol(v) : fallback;
}

struct Seeds {
  std::uint64_t first = 1;
  int count = 5;
};

Seeds env_seeds() {
  Seeds s;
  if (const char* v = std::getenv("TUVIS_MONKEY_SEEDS"); v && *v) {
    std::string text(v);
    const auto colon = text.find(':');
    s.first = std::stoull(text.substr(0, colon));
    if (colon != std::string::npos) s.count = std::max(1, std::stoi(text.substr(colon + 1)));
  }
  return s;
}

TEST(MonkeyPlay, KeepsTheGameConsistentOnEveryScreen) {
  const long total = env_long("TUVIS_MONKEY_FRAMES", 50'000);
  const Seeds seeds = env_seeds();
  monkey::Report all;
  for (int i = 0; i < seeds.count; ++i) {
    monkey::Options o;
    o.assets_dir = TUVIS_SOURCE_DIR "/assets";
    o.seed = seeds.first + static_cast<std::uint64_t>(i);
    o.frames = (total + seeds.count - 1) / seeds.count;
    all.add(monkey::Monkey(o).run());
  }
  const std::string table = monkey::visits_table(all);
  if (const char* path = std::getenv("TUVIS_MONKEY_REPORT"); path && *path) std::ofstream(path) << table;

  int screens_seen = 0, levels_by_play = 0;
  for (int i = 0; i < monkey::kScreenCount; ++i) {
    if (all.frames_on[std::size_t(i)] > 0) ++screens_seen;
    if (i >= shared::level_screen_id(1) && all.entered_by_play[std::size_t(i)] > 0) ++levels_by_play;
  }
  std::cout << "monkey: " << all.frames << " frames, " << all.commands << " commands, "
            << all.drivers << " launches, " << all.restarts << " full restarts, "
            << all.tiles_removed << " tiles removed, " << screens_seen << " screens seen, "
            << levels_by_play << " levels reached by play\n";

  EXPECT_GE(all.frames, total);
  for (const std::string& v : all.violations) ADD_FAILURE() << v;
  // Idling on the menu proves nothing: the monkey must get into the game.
  EXPECT_LT(all.frames_on[shared::kMenu], all.frames / 2) << table;
  EXPECT_GT(all.entered_by_play[shared::kFactScreen], 0) << table;
  EXPECT_GT(levels_by_play, 0) << table;
  EXPECT_GT(all.tiles_removed, 0) << table;
}

// The checks must catch what they look for: forge each kind of fault with
// the driver's `set` and see it reported.
TEST(MonkeyChecker, ReportsForgedState) {
  struct Case {
    const char* forge;
    const char* expect;
  };
  const Case cases[] = {
      {"set currentscore 7", "currentscore went 0 -> 7"},
      {"set matched50000ach 3", "matched50000ach went 0 -> 3"},
      {"set gameinplay 2", "gameinplay holds 2"},
      {"set adpause -1", "adpause holds -1"},
      {"set restarttutorialcheck 0.5", "restarttutorialcheck holds 0.5"},
      {"set destroyredbush 1", "the match latch is split"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.forge);
    Sim s;
    s.run("goto room_game_level_7\nframes 1");
    monkey::Checker checker(s.driver(), s.save_dir());
    const monkey::Snapshot before = checker.snap();
    s.run(std::string(c.forge) + "\nframes 1");
    const auto bad = checker.check(before, checker.snap(), {});
    ASSERT_FALSE(bad.empty());
    EXPECT_NE(bad.front().find(c.expect), std::string::npos) << bad.front();
  }
}

TEST(MonkeyChecker, AcceptsRealPlayAndTheDocumentedResets) {
  Sim s;
  s.run("goto room_game_level_7\nwipe\nspawn A 10 660\nspawn A 70 660\nspawn A 130 660\nframes 1");
  monkey::Checker checker(s.driver(), s.save_dir());
  monkey::Snapshot before = checker.snap();
  s.run("tap 40 690");  // the group of three goes
  EXPECT_EQ(s.count("A"), 0);
  EXPECT_EQ(checker.check(before, checker.snap(), {}), std::vector<std::string>{});
  EXPECT_EQ(s.st().currentscore, 3);

  // Going to the menu starts a new run at 0.
  before = checker.snap();
  s.run("goto room_menu");
  EXPECT_EQ(checker.check(before, checker.snap(), {.by_goto = true}), std::vector<std::string>{});
}

TEST(MonkeyChecker, ReportsTilesThatScoreWhenDiscardedWithTheirScreen) {
  Sim s;
  s.run("goto room_game_level_7\nwipe\nspawn A 10 660\nframes 1");
  monkey::Checker checker(s.driver(), s.save_dir());
  const monkey::Snapshot before = checker.snap();
  // Two more than the board held cannot have come from its tiles.
  s.run("set matched50000ach " + std::to_string(s.st().matched50000ach + 2) +
        "\nset currentscore " + std::to_string(s.st().currentscore + 2) + "\ngoto room_game_level_8");
  const auto bad = checker.check(before, checker.snap(), {.by_goto = true});
  ASSERT_FALSE(bad.empty());
  EXPECT_NE(bad.front().find("matched50000ach"), std::string::npos) << bad.front();
}

}  // namespace
