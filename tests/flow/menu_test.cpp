// The main menu, the music, the exit and restart buttons and the game-won
// screen.
#include "support/menu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "engine/world.h"
#include "shared/screens.h"
#include "support/sim.h"

namespace {

using testing_support::Sim;
using testing_support::TempDir;

int plays(Sim& s, std::string_view name) {
  int n = 0;
  for (const auto& p : s.driver().audio().played()) n += p.name == name;
  return n;
}

TEST(Menu, EnteringStartsAFreshRun) {
  Sim s;
  s.run("goto room_game_level_4");
  for (const char* f :
       {"currentscore 77", "highestscore 90", "nextlevel 40", "highestlevelplayed 9"})
    s.run(std::string("set ") + f);
  s.run("goto room_menu");
  EXPECT_EQ(s.st().currentscore, 0);
  EXPECT_EQ(s.st().highestscore, 0);
  EXPECT_EQ(s.st().nextlevel, shared::level_screen_id(1));
  EXPECT_EQ(s.st().highestlevelplayed, 0) << "no highest-level file";
}

TEST(Menu, SwitchesPowerSavingOffOnEveryEntry) {
  menu_support::GameOn g;
  ASSERT_EQ(g.load_error, "");
  EXPECT_EQ(g.power.calls(), 1);
  g.world().goto_screen(shared::kFactScreen);
  g.world().goto_screen(shared::kMenu);
  EXPECT_EQ(g.power.calls(), 2);
}

TEST(Menu, ButtonsCloseTheScreenTowardsTheirTarget) {
  struct Case {
    const char* button;
    int target;
  };
  for (const Case c :
       {Case{"menu_gotogame", shared::kFactScreen}, Case{"menu_gotolevel", shared::kLevelSelect},
        Case{"menu_gotoscores", shared::kHighscore}}) {
    Sim s;
    s.run(std::string("tapon ") + c.button);
    EXPECT_EQ(s.count("t_checker_end"), 1) << c.button;
    EXPECT_EQ(s.st().nextscreen, c.target) << c.button;
    s.run("frames 14");
    EXPECT_EQ(s.world().current_screen(), shared::kMenu) << c.button;
    s.run("frames 1");
    EXPECT_EQ(s.world().current_screen(), c.target) << c.button;
  }
}

TEST(Menu, EveryTapOnPlayApplaudsAndTheLastButtonTappedWins) {
  Sim s;
  s.run("tapon menu_gotogame\nframes 3\ntapon menu_gotogame");
  EXPECT_EQ(plays(s, "sound_applause"), 2);
  const auto& last = s.driver().audio().played().back();
  EXPECT_FALSE(last.loop);
  EXPECT_EQ(last.priority, 0);
  s.run("tapon menu_gotoscores\nframes 10");  // the first transition is at 15
  EXPECT_EQ(s.world().current_screen(), shared::kHighscore);
  EXPECT_EQ(plays(s, "sound_applause"), 2);
}

TEST(Menu, MusicStartsOnceAndRunsOnAcrossScreens) {
  Sim s;
  ASSERT_EQ(plays(s, "x2"), 1);
  const auto& first = s.driver().audio().played().front();
  EXPECT_TRUE(first.loop);
  EXPECT_EQ(first.priority, 10);
  s.run("goto room_fact\ngoto room_menu\ngoto room_gamewon\ntapon gamewinanimbg");
  ASSERT_EQ(s.screen(), "room_menu");
  s.run("spawn restart 220 400\ntapon restart");
  EXPECT_EQ(plays(s, "x2"), 1);
}

TEST(Menu, SpeakerMutesForTheSessionAndShowsItsState) {
  Sim s;
  EXPECT_EQ(s.first("sound_toggle")->frame, 0);
  s.run("tapon sound_toggle");
  EXPECT_TRUE(s.driver().audio().muted());
  EXPECT_EQ(s.first("sound_toggle")->frame, 1);
  s.run("goto room_fact\ngoto room_menu");
  EXPECT_EQ(s.first("sound_toggle")->frame, 1) << "re-entering shows the current choice";
  s.run("tapon sound_toggle");
  EXPECT_FALSE(s.driver().audio().muted());
  EXPECT_EQ(s.first("sound_toggle")->frame, 0);
}

TEST(Menu, ButtonsFitTheScreenWithoutOverlapping) {
  Sim s;
  std::vector<const engine::Entity*> buttons;
  for (const engine::Entity* e : s.world().all())
    if (e->has_area()) buttons.push_back(e);
  ASSERT_GE(buttons.size(), 5u);
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const engine::Rect a = buttons[i]->area();
    const auto& name_a = s.world().kinds().info(buttons[i]->kind()).name;
    EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.w <= 440 && a.y + a.h <= 800) << name_a;
    for (std::size_t j = i + 1; j < buttons.size(); ++j)
      EXPECT_FALSE(a.overlaps(buttons[j]->area()))
          << name_a << " and " << s.world().kinds().info(buttons[j]->kind()).name;
  }
}

TEST(Menu, ExitQuitsAndRestartStartsTheGameAfresh) {
  {
    Sim s;
    EXPECT_EQ(s.run("tapon exitgame"), "{\"event\":\"quit\"}\n");
    EXPECT_TRUE(s.world().quit_requested());
  }
  Sim s;
  s.run("goto room_game_level_7\nset currentscore 50\nspawn restart 220 400");
  EXPECT_EQ(s.run("tapon restart"), "{\"event\":\"restart\"}\n");
  EXPECT_EQ(s.screen(), "room_menu");
  EXPECT_EQ(s.st().currentscore, 0);
  EXPECT_EQ(s.count("menu_gotogame"), 1);
}

// The frame shown after N game frames is floor(N x speed) mod the sprite's
// frame count, exactly: tenths added up in floating point fall short (ten
// steps of 0.1 make 0.999...), which showed tagline2's frame 0 after 10.
TEST(Menu, AnimatedPicturesShowFloorOfFramesTimesSpeed) {
  struct Picture {
    const char* kind;
    int tenths;  // sprite frames per game frame, in tenths
  };
  const Picture pictures[] = {{"header", 5}, {"tagline", 5}, {"tagline2", 1}};
  Sim s;
  std::uint64_t n = 0;
  for (const std::uint64_t step : {1, 9, 10, 40, 7, 3, 597, 333, 9000, 1}) {
    s.run("frames " + std::to_string(step));
    n += step;
    for (const Picture& p : pictures) {
      SCOPED_TRACE(std::string(p.kind) + " after " + std::to_string(n) + " frames");
      const engine::Entity* e = s.first(p.kind);
      ASSERT_NE(e, nullptr);
      const int count = s.world().sprites().at(e->sprite).frames;
      EXPECT_EQ(int(std::floor(e->frame)), int(n * p.tenths / 10 % count));
    }
  }
}

TEST(GameWon, AnimatesAndATapGoesStraightToANewRunOnTheMenu) {
  Sim s;
  s.run("goto room_gamewon\nset currentscore 300\nset highestscore 320\nframes 3");
  const engine::Entity* bg = s.first("gamewinanimbg");
  ASSERT_NE(bg, nullptr);
  EXPECT_EQ(bg->frame, 1.5) << "half a sprite frame a game frame";
  const auto frame = s.world().frames_run();
  s.run("tapon gamewinanimbg");
  EXPECT_EQ(s.screen(), "room_menu");
  EXPECT_EQ(s.world().frames_run(), frame + 1) << "no transition";
  EXPECT_EQ(s.st().currentscore, 0);
  EXPECT_EQ(s.st().highestscore, 0);
  s.run("tapon menu_gotogame\nframes 15\nframes 51\ntapon ad_close\nframes 15");
  EXPECT_EQ(s.screen(), "room_game_level_1");
  EXPECT_EQ(s.st().currentscore, 0);
}

}  // namespace

namespace {

TEST(Menu, HighestLevelIsReadFromItsFileOnEveryEntry) {
  struct Case {
    const char* file;  // nullptr: no file
    double highest;
  };
  for (const Case c : {Case{nullptr, 0}, Case{"12", 12}}) {
    TempDir dir;
    if (c.file) std::ofstream(dir.file("hilvl.xyz")) << c.file;
    Sim s(1, dir.path().string());
    EXPECT_EQ(s.st().highestlevelplayed, c.highest) << (c.file ? c.file : "no file");
    s.run("set highestlevelplayed 30\ngoto room_gamewon\ntapon gamewinanimbg");
    EXPECT_EQ(s.st().highestlevelplayed, c.highest) << "read again";
  }
}

// The saves are read when the game starts; a later visit to the menu keeps
// what play changed since the last save, and a full restart reads them anew.
TEST(Menu, SavesAreLoadedAtStartAndAfterAFullRestartOnly) {
  Sim s;
  ASSERT_EQ(s.st().scores.size(), 11u);
  ASSERT_EQ(s.st().norestart10, 1);
  s.run("set norestart10 6\nset level20ach 1\nset scores[0] 99\nset achievement7 4");
  s.run("goto room_gamewon\ntapon gamewinanimbg");
  ASSERT_EQ(s.screen(), "room_menu");
  EXPECT_EQ(s.st().norestart10, 6);
  EXPECT_EQ(s.st().level20ach, 1);
  EXPECT_EQ(s.st().scores[0], 99);
  s.run("spawn restart 220 400\ntapon restart");
  EXPECT_EQ(s.st().norestart10, 1);
  EXPECT_EQ(s.st().level20ach, 0);
  EXPECT_EQ(s.st().scores[0], 0);
}

}  // namespace
