#include <gtest/gtest.h>

#include "../support/progress.h"
#include "shared/screens.h"
#include "progress/progress.h"

namespace {

using progress_test::Sim;

// The continue tap is frame 0; the completion's timer fires at 60 and its
// closing transition switches at 75.
constexpr int kSwitchFrame = 75;

struct RouteCase {
  int level;
  std::string praise;
  int screen;     // screen reached 75 frames after the tap
  int nextlevel;  // -1: left as it was
};

void PrintTo(const RouteCase& c, std::ostream* os) {
  *os << "level " << c.level;
}

class Routing : public ::testing::TestWithParam<RouteCase> {};

TEST_P(Routing, PraiseThenTheRightScreenAfterSeventyFiveFrames) {
  const RouteCase c = GetParam();
  Sim s;
  s.run("goto room_game_level_" + std::to_string(c.level) + "\nset nextlevel 77\n" +
        "spawn continue_after_lvl 220 600\nframes 1");
  EXPECT_EQ(s.text_or_empty(220, 400), c.praise);

  s.run("tapon continue_after_lvl");
  EXPECT_EQ(s.count("continue_after_lvl"), 0);
  EXPECT_EQ(s.count("continue_after_draw"), 0);
  EXPECT_EQ(s.count("finishlevel" + std::to_string(c.level)), 1);
  EXPECT_EQ(s.text_or_empty(220, 400), c.level >= 76 ? "Nice!" : "");

  s.run("frames " + std::to_string(kSwitchFrame - 1));
  EXPECT_EQ(s.screen(), shared::level_screen_id(c.level)) << "switched too early";
  s.run("frames 1");
  EXPECT_EQ(s.screen(), c.screen);
  EXPECT_EQ(s.st().nextlevel, c.nextlevel < 0 ? 77 : c.nextlevel);
}

INSTANTIATE_TEST_SUITE_P(
    Boundaries, Routing,
    ::testing::Values(RouteCase{1, "See! It's easy!", 7, -1}, RouteCase{2, "Great!", 8, -1},
                      RouteCase{3, "Good job!", 1, 9}, RouteCase{18, "Way to go!", 1, 24},
                      RouteCase{20, "You Rock!", 26, -1}, RouteCase{21, "Sweet!", 1, 27},
                      RouteCase{74, "Last one coming!", 1, 80},
                      RouteCase{shared::kLastPlayedLevel, "Congratulations!", 5, -1},
                      RouteCase{76, "See! It's easy!", 1, 82},
                      RouteCase{shared::kLevelCount, "See! It's easy!", 1, 5}),
    [](const auto& info) { return "level" + std::to_string(info.param.level); });

TEST(Routing, EveryPlayedLevelLeadsToTheNextOrTheEnd) {
  for (int n = 1; n < shared::kLastPlayedLevel; ++n) {
    const progress::Route r = progress::route_after(n);
    const int next = shared::level_screen_id(n + 1);
    if (r.nextscreen == next) {
      EXPECT_FALSE(r.nextlevel) << n;
      EXPECT_TRUE(n <= 20 && n % 3 != 0) << n;
    } else {
      EXPECT_EQ(r.nextscreen, shared::kFactScreen) << n;
      EXPECT_EQ(r.nextlevel, next) << n;
    }
  }
}

TEST(Praise, TableCoversEveryLevelScreen) {
  EXPECT_EQ(progress::praise(10), "Very Nice!");
  EXPECT_EQ(progress::praise(41), "Nice!");
  EXPECT_EQ(progress::praise(69), "That's Great!");
  for (int n = 1; n <= shared::kLevelCount; ++n) EXPECT_FALSE(progress::praise(n).empty()) << n;
  EXPECT_TRUE(progress::praise(0).empty());
  EXPECT_TRUE(progress::praise(101).empty());
}

TEST(Completion, NewHighestLevelIsRecordedAtTheTap) {
  Sim s;
  s.run(
      "goto room_game_level_12\nset highestlevelplayed 11\nspawn continue_after_lvl 220 600\n"
      "tapon continue_after_lvl");
  EXPECT_EQ(s.st().highestlevelplayed, 12);
}

TEST(Completion, ReplayedLowerLevelLeavesTheHighestAlone) {
  Sim s;
  s.run(
      "goto room_game_level_12\nset highestlevelplayed 30\nspawn continue_after_lvl 220 600\n"
      "tapon continue_after_lvl\nframes 80");
  EXPECT_EQ(s.st().highestlevelplayed, 30);
  EXPECT_EQ(s.screen(), shared::kFactScreen);
}

TEST(Completion, TapIsTakenOnAFrozenBoard) {
  Sim s;
  s.run(
      "goto room_game_level_5\nspawn continue_after_lvl 220 600\nset gameinplay 0\n"
      "tapon continue_after_lvl");
  EXPECT_EQ(s.count("finishlevel5"), 1);
}

TEST(Completion, SecondContinueButtonCountsAgainAndTheScreenSwitchesOnce) {
  Sim s;
  s.run(
      "goto room_game_level_7\nset norestart10 3\nset norestart25 4\nset norestart50 5\n"
      "spawn continue_after_lvl 220 600\ntapon continue_after_lvl\nframes 10");
  EXPECT_EQ(s.st().norestart10, 4);
  EXPECT_EQ(s.st().norestart25, 5);
  EXPECT_EQ(s.st().norestart50, 6);

  // A later clear check on the same screen makes another button.
  s.run("spawn continue_after_lvl 220 600\nframes 1");
  EXPECT_EQ(s.text_or_empty(220, 400), "Keep it up!");
  s.run("tapon continue_after_lvl");
  EXPECT_EQ(s.st().norestart10, 5);
  EXPECT_EQ(s.st().norestart25, 6);
  EXPECT_EQ(s.st().norestart50, 7);
  EXPECT_EQ(s.count("finishlevel7"), 2);

  // The first completion switches 75 frames after the first tap; the
  // second one goes with the screen it stood in.
  s.run("frames 64");
  EXPECT_EQ(s.screen(), shared::level_screen_id(8));
  const auto entered = s.first("game_computer")->serial();
  s.run("frames 100");
  EXPECT_EQ(s.screen(), shared::level_screen_id(8));
  EXPECT_EQ(s.first("game_computer")->serial(), entered) << "level 8 entered twice";
}

// The whole road on a real board: the last pair goes, the clear check
// brings the button and takes the restart button away.
TEST(Completion, ClearedBoardBringsTheContinueButton) {
  Sim s;
  s.run("goto room_game_level_5\nwipe\nspawn A 10 660\nspawn A 70 660\nframes 2\ntap 40 690");
  EXPECT_EQ(s.count("A"), 0);
  s.run("frames 5");
  ASSERT_EQ(s.count("continue_after_lvl"), 1);
  EXPECT_EQ(s.first("continue_after_lvl")->x(), 220);
  EXPECT_EQ(s.count("restartlevel"), 0);
  EXPECT_EQ(s.text_or_empty(220, 400), "Awesome!");
  s.run("tapon continue_after_lvl\nframes 75");
  EXPECT_EQ(s.screen(), shared::level_screen_id(6));
}

TEST(Completion, NewHighestLevelIsWrittenAtTheTapAndAReplayWritesNothing) {
  Sim s;
  s.run(
      "goto room_game_level_12\nset highestlevelplayed 30\nspawn continue_after_lvl 220 600\n"
      "tapon continue_after_lvl\nframes 80");
  EXPECT_FALSE(s.driver().storage().exists("hilvl.xyz"));

  s.run(
      "goto room_game_level_12\nset highestlevelplayed 11\nspawn continue_after_lvl 220 600\n"
      "tapon continue_after_lvl");
  EXPECT_EQ(s.driver().storage().read("hilvl.xyz", 64), "12");  // before the wait
}

// The clear's achievement step runs when the button comes, before its tap
// counts the level.
TEST(Completion, AchievementStepRunsAtTheClearBeforeTheCount) {
  Sim s;
  s.run(
      "goto room_game_level_9\nset level10ach 0\nset norestart10 9\n"
      "spawn continue_after_lvl 220 600");
  EXPECT_EQ(s.st().level10ach, 1);
  EXPECT_TRUE(s.driver().messages().shown().empty());
  s.run("tapon continue_after_lvl\nspawn continue_after_lvl 220 600");
  ASSERT_EQ(s.driver().messages().shown().size(), 1u);
  EXPECT_EQ(s.driver().messages().shown()[0], "Achievement Earned: 10 Levels without a Restart!");
}

}  // namespace
