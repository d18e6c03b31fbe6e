#include <gtest/gtest.h>

#include "../support/progress.h"
#include "shared/screens.h"
#include "progress/progress.h"

namespace {

using progress_test::Sim;

void enter_level_select(Sim& s, int highest) {
  s.run("set highestlevelplayed " + std::to_string(highest) + "\ngoto " +
        std::to_string(shared::kLevelSelect) + "\nframes 1");
}

void tap_times(Sim& s, const char* kind, int n) {
  for (int i = 0; i < n; ++i) s.run(std::string("tapon ") + kind);
}

TEST(LevelSelect, ScreenShowsItsTextsAndTheChoice) {
  Sim s;
  enter_level_select(s, 9);
  EXPECT_EQ(s.world().current_screen_name(), "room_levelselect");
  const auto red = engine::Colour::rgb(0xFF0000);
  for (auto [y, text] :
       {std::pair{50, "Continue from your"}, {90, "highest level reached!"}, {400, "Goto Level"}}) {
    const auto c = s.text_at(220, y);
    ASSERT_TRUE(c) << text;
    EXPECT_EQ(c->text, text);
    EXPECT_EQ(c->colour, red);
  }
  const auto number = s.text_at(220, 440);
  ASSERT_TRUE(number);
  EXPECT_EQ(number->text, "10");
  EXPECT_EQ(number->font, shared::font_x_size40);
  EXPECT_EQ(number->colour, engine::Colour::rgb(0xFF00FF));
}

TEST(LevelSelect, NothingCompletedOffersOnlyLevelOne) {
  Sim s;
  enter_level_select(s, 0);
  EXPECT_EQ(s.st().leveltogoto, 1);
  s.run("tapon levelselectplus");
  EXPECT_EQ(s.st().leveltogoto, 1);
  s.run("tapon levelselect_minus");
  EXPECT_EQ(s.st().leveltogoto, 1);
  s.run("tapon lvlsel_play\nframes 14");
  EXPECT_EQ(s.screen(), shared::kLevelSelect);
  s.run("frames 1");
  EXPECT_EQ(s.screen(), shared::level_screen_id(1));
  EXPECT_EQ(s.st().currentscore, 0);
}

TEST(LevelSelect, ChoiceStaysBetweenOneAndOnePastTheHighest) {
  Sim s;
  enter_level_select(s, 9);
  EXPECT_EQ(s.st().leveltogoto, 10);
  s.run("tapon levelselectplus");
  EXPECT_EQ(s.st().leveltogoto, 10);
  tap_times(s, "levelselect_minus", 12);
  EXPECT_EQ(s.st().leveltogoto, 1);
  tap_times(s, "levelselectplus", 12);
  EXPECT_EQ(s.st().leveltogoto, 10);
}

TEST(LevelSelect, ChoiceNeverPassesTheLastLevel) {
  constexpr int last = shared::kLastPlayedLevel;
  for (int highest : {last - 1, last, last + 15}) {
    Sim s;
    enter_level_select(s, highest);
    EXPECT_EQ(s.st().leveltogoto, last) << highest;
    s.run("tapon levelselectplus");
    EXPECT_EQ(s.st().leveltogoto, last) << highest;
  }
}

TEST(LevelSelect, ChosenLevelStartsWithItsScore) {
  for (auto [level, score] : {std::pair{2, 10}, {20, 100}, {21, 110}}) {
    Sim s;
    enter_level_select(s, 30);
    tap_times(s, "levelselect_minus", 31 - level);
    ASSERT_EQ(s.st().leveltogoto, level);
    s.run("tapon lvlsel_play");
    EXPECT_EQ(s.st().currentscore, score) << level;
    s.run("frames 15");
    EXPECT_EQ(s.screen(), shared::level_screen_id(level));
  }
}

TEST(LevelSelect, StartingScoreAtTheEndsOfTheTable) {
  EXPECT_EQ(progress::starting_score(1, 7), 7);
  EXPECT_EQ(progress::starting_score(75, 0), 380);
  EXPECT_EQ(progress::starting_score(99, 0), 500);
  EXPECT_EQ(progress::starting_score(100, 0), 500);
}

}  // namespace
