// Play without a mouse: the focus ring, keys and controller buttons through
// the driver, as a keyboard or controller player would play.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/world.h"
#include "shared/cells.h"
#include "shared/screens.h"
#include "solve/script.h"
#include "solve/search.h"
#include "support/levels.h"
#include "support/ring.h"
#include "support/sim.h"

namespace {

using testing_support::Sim;

struct Where {
  int x = 0, y = 0;
  std::string kind;
  bool visible = false;
};

// The driver's focus answer, read back.
Where focus(Sim& s) {
  const std::string out = s.run("focus");
  Where w;
  auto number = [&](const char* key) {
    const std::size_t at = out.find(key);
    return at == std::string::npos ? -1 : std::stoi(out.substr(at + std::strlen(key)));
  };
  w.x = number("\"x\":");
  w.y = number("\"y\":");
  const std::size_t k = out.find("\"kind\":\"");
  if (k != std::string::npos) {
    const std::size_t from = k + 8;
    w.kind = out.substr(from, out.find('"', from) - from);
  }
  w.visible = out.find("\"visible\":true") != std::string::npos;
  return w;
}

// Walks the focus from where it stands to cell (c, r) with the arrow keys.
void walk_to_cell(Sim& s, int c, int r) {
  const Where at = focus(s);
  const int fc = (at.x - shared::kBoardLeft) / shared::kCellSize;
  const int fr = (at.y - shared::kBoardTop) / shared::kCellSize;
  std::string keys;
  for (int i = fc; i < c; ++i) keys += "key Right\n";
  for (int i = fc; i > c; --i) keys += "key Left\n";
  for (int i = fr; i < r; ++i) keys += "key Down\n";
  for (int i = fr; i > r; --i) keys += "key Up\n";
  s.run(keys);
}

// Clears the level on screen with arrows and Return only, then presses the
// continue button the same way.
void clear_with_keys(Sim& s, int level) {
  const board::LevelLayout layout = testing_support::load_level(level);
  std::optional<solve::Board> board = testing_support::board_in_play(s.world(), layout);
  ASSERT_TRUE(board.has_value());
  const solve::SearchResult res = solve::find_clear(*board);
  ASSERT_EQ(res.outcome, solve::Outcome::solved);
  for (const solve::Move& m : res.moves) {
    walk_to_cell(s, m.c, m.r);
    const Where at = focus(s);
    ASSERT_EQ(at.x, solve::cell_centre_x(m.c));
    ASSERT_EQ(at.y, solve::cell_centre_y(m.r));
    board->apply(m);
    s.run("key Return\nframes " + std::to_string(2 * board->last_fall() + 12));
  }
  ASSERT_EQ(s.count("continue_after_lvl"), 1) << "level " << level << " not cleared";
  // The cleared board hands the focus to its continue button.
  EXPECT_EQ(focus(s).kind, "continue_after_lvl");
  s.run("key Return\nframes 80");
}

TEST(Keys, LevelsOneAndTwoPlayedThroughWithKeysAlone) {
  Sim s(5);
  // The first key only shows the ring, on Play.
  s.run("frames 5\nkey Down");
  Where at = focus(s);
  EXPECT_TRUE(at.visible);
  EXPECT_EQ(at.kind, "menu_gotogame");
  s.run("key Return\nframes 20");
  ASSERT_EQ(s.screen(), "room_fact");
  // Down from Next Fact to Continue, which unlocks after 51 frames.
  s.run("key Down\nframes 55");
  EXPECT_EQ(focus(s).kind, "ad_close");
  s.run("key Return\nframes 30");
  ASSERT_EQ(s.screen(), "room_game_level_1");

  // On a level the focus starts on the bottom-left cell; Return there taps
  // the tutorial away, as a finger would.
  at = focus(s);
  EXPECT_EQ(at.x, 40);
  EXPECT_EQ(at.y, 690);
  s.run("key Return\nframes 20");
  EXPECT_EQ(s.count("tut_next_lvl1"), 0);
  clear_with_keys(s, 1);
  ASSERT_EQ(s.screen(), "room_game_level_2");

  EXPECT_EQ(focus(s).y, 690) << "a new level starts on the bottom-left cell again";
  s.run("key space\nframes 20");
  EXPECT_EQ(s.count("tut_next_lvl1"), 0);
  clear_with_keys(s, 2);
  EXPECT_EQ(s.screen(), "room_game_level_3");
  EXPECT_GT(s.st().currentscore, 0);
  EXPECT_EQ(s.run("quit"), "");
  EXPECT_EQ(s.driver().exit_status(), 0);
}

TEST(Keys, ControllerWalksTheMenuToTheAchievementsAndBack) {
  Sim s;
  s.run("frames 20\npad dpdown");  // shows the ring on Play
  s.run("pad dpdown\npad dpdown\npad dpdown");
  EXPECT_EQ(focus(s).kind, "ach_page");
  s.run("pad a\nframes 5");
  ASSERT_EQ(s.screen(), "room_achievements");
  // The way back is the restart-game button, first in reading order.
  const Where at = focus(s);
  EXPECT_EQ(at.kind, "restart");
  EXPECT_TRUE(at.visible) << "the ring stays shown from screen to screen";
  const std::string out = s.run("pad start\nframes 5");
  EXPECT_NE(out.find("{\"event\":\"restart\"}"), std::string::npos);
  EXPECT_EQ(s.screen(), "room_menu");
  EXPECT_EQ(focus(s).kind, "menu_gotogame");

  // Back mutes, and the speaker on the menu shows it.
  s.run("pad back\nframes 1");
  EXPECT_TRUE(s.driver().audio().muted());
  EXPECT_EQ(s.first("sound_toggle")->frame, 1);
}

TEST(Keys, RestartDialogHoldsTheFocusAndEscapeAnswersNo) {
  Sim s;
  // The board, the settings gear, then the restart button.
  s.run("goto room_game_level_5\nframes 40\nset currentscore 60\nkey Tab\nkey Tab\nkey Tab");
  EXPECT_EQ(focus(s).kind, "restartlevel");
  s.run("key Return\nframes 2");
  ASSERT_EQ(s.count("restartyes"), 1);
  // The dialog opens on the answer that costs nothing; arrows stay inside it.
  EXPECT_EQ(focus(s).kind, "restartno");
  s.run("key Down\nkey Left\nkey Right");
  EXPECT_EQ(focus(s).kind, "restartno");
  s.run("key Up");
  EXPECT_EQ(focus(s).kind, "restartyes");
  s.run("key Escape\nframes 2");
  EXPECT_EQ(s.count("restartyes"), 0);
  EXPECT_EQ(s.st().currentscore, 60);
  EXPECT_EQ(focus(s).kind, "restartlevel") << "the focus goes back where it was";
  // Tab from the last button comes round to the board, where it left it.
  s.run("key Tab");
  EXPECT_EQ(focus(s).y, 690);
}

TEST(Keys, RingHidesOnATapAndShowsOnTheNextKeyWithoutMoving) {
  Sim s;
  s.run("frames 20\nkey Down\nkey Down");
  EXPECT_EQ(focus(s).kind, "menu_gotolevel");
  s.run("tap 5 5");
  EXPECT_FALSE(focus(s).visible);
  s.run("key Down");
  const Where at = focus(s);
  EXPECT_TRUE(at.visible);
  EXPECT_EQ(at.kind, "menu_gotolevel");
  // The ring is drawn by the game (the browser's too), so it is in the
  // frame's draw list, round the button.
  auto ring = [&] { return testing_support::fills_box(s.world().last_draw()); };
  const engine::Rect button = s.first("menu_gotolevel")->area();
  testing_support::expect_ring_round(ring(), button);
  s.run("tap 5 5");
  EXPECT_LT(ring().w, 0) << "a hidden ring draws nothing";
}

TEST(Keys, TheRingGoesUnderATransition) {
  Sim s;
  s.run("frames 20\nkey Down\nkey Return\nframes 5");  // Play: the screen closes
  const engine::KindInfo& wipe = s.world().kinds().info(s.world().kinds().id("t_checker_end"));
  const int wipe_sprite = s.world().sprites().id(wipe.sprite);
  const auto& cmds = s.world().last_draw().cmds;
  std::size_t first_fill = cmds.size(), wipe_at = cmds.size();
  for (std::size_t i = 0; i < cmds.size(); ++i) {
    if (cmds[i].type == engine::DrawCmd::Type::fill) first_fill = std::min(first_fill, i);
    if (cmds[i].type == engine::DrawCmd::Type::sprite && cmds[i].sprite == wipe_sprite)
      wipe_at = std::min(wipe_at, i);
  }
  ASSERT_LT(wipe_at, cmds.size()) << "no transition on screen";
  EXPECT_LT(first_fill, wipe_at);
}

TEST(Keys, BoardEdgesLeadToTheLevelsButtons) {
  Sim s;
  s.run("goto room_game_level_5\nframes 40\nkey Right");  // shows the ring
  s.run("key Left");
  EXPECT_EQ(focus(s).x, 40) << "the edge holds where nothing lies beyond";
  s.run("key Down");
  EXPECT_EQ(focus(s).kind, "settings_button") << "the nearest button below";
  s.run("key Up");
  EXPECT_EQ(focus(s).x, 40) << "back to the cell it came down from";
  // Reached another way, Up from the button is the cell straight above it.
  s.run("key Tab\nkey Tab");
  ASSERT_EQ(focus(s).kind, "restartlevel");
  s.run("key Up");
  const Where at = focus(s);
  EXPECT_EQ(at.y, 690);
  EXPECT_GE(at.x, 340);
}

// An arrow and then its opposite come back to where they started, from
// every stop of every screen the keys can reach.
TEST(Keys, EveryArrowIsUndoneByItsOpposite) {
  const char* kScreens[] = {"room_menu", "room_levelselect",    "room_game_level_5",
                            "room_fact", "room_game_highscore", "room_achievements"};
  const struct {
    const char *key, *back;
  } kArrows[] = {{"Up", "Down"}, {"Down", "Up"}, {"Left", "Right"}, {"Right", "Left"}};
  for (const char* screen : kScreens) {
    Sim s;
    s.run(std::string("goto ") + screen + "\nframes 60\nkey Tab");  // shows the ring
    // Tab visits every stop once (the board counts as one).
    std::vector<Where> stops;
    for (int i = 0; i < 20; ++i) {
      const Where at = focus(s);
      if (!stops.empty() && at.x == stops.front().x && at.y == stops.front().y) break;
      stops.push_back(at);
      s.run("key Tab");
    }
    ASSERT_GE(stops.size(), 1u) << screen;
    for (std::size_t i = 0; i < stops.size(); ++i) {
      for (const auto& arrow : kArrows) {
        // To stop i the same way each time: the screen afresh, then Tab.
        s.run(std::string("goto ") + screen + "\nframes 60\nkey Tab");
        for (std::size_t k = 0; k < i; ++k) s.run("key Tab");
        const Where from = focus(s);
        s.run(std::string("key ") + arrow.key);
        const Where to = focus(s);
        if (to.x == from.x && to.y == from.y) continue;  // nothing that way
        s.run(std::string("key ") + arrow.back);
        const Where back = focus(s);
        EXPECT_TRUE(back.x == from.x && back.y == from.y)
            << screen << ": " << arrow.key << " from " << from.kind << " (" << from.x << ","
            << from.y << ") to " << to.kind << ", then " << arrow.back << " lands on " << back.kind
            << " (" << back.x << "," << back.y << ")";
      }
    }
  }
}

// An arrow goes to the button straight that way before one that lies aside
// but nearer: on the level select, Right from minus is plus, not Play.
TEST(Keys, ArrowsGoToTheButtonStraightThatWay) {
  Sim s;
  s.run("goto room_levelselect\nframes 30\nkey Down");  // shows the ring on minus
  ASSERT_EQ(focus(s).kind, "levelselect_minus");
  const struct {
    const char* key;
    const char* lands_on;
  } kWalk[] = {
      {"Right", "levelselectplus"}, {"Left", "levelselect_minus"}, {"Down", "lvlsel_play"},
      {"Down", "restart"},          {"Up", "lvlsel_play"},         {"Up", "levelselect_minus"},
      {"Right", "levelselectplus"}, {"Down", "lvlsel_play"},
  };
  for (const auto& step : kWalk) {
    s.run(std::string("key ") + step.key);
    EXPECT_EQ(focus(s).kind, step.lands_on) << "after " << step.key;
  }
  EXPECT_EQ(s.screen(), "room_levelselect") << "arrows alone tap nothing";
}

// What a tap can have changed: the screen, the record and every entity.
std::string what_shows(Sim& s) {
  return s.run("screen\nstate\nentities\nmessages\nsounds");
}

// Every thing a tap works on, on every screen as it is entered, is reached
// by Tab: a new button cannot be left to the mouse. The board's blocks are
// reached by the arrows through the grid instead.
TEST(Keys, TabReachesEverythingATapWorksOnEveryScreen) {
  std::vector<std::string> screens;
  for (int id = 0; id < shared::kScreenCount; ++id) {
    const int level = shared::level_of_screen_id(id);
    if (level == 0 || level == 1) screens.push_back(std::to_string(id));
  }
  const std::string settle = "\nframes 60";
  for (const std::string& screen : screens) {
    Sim s;
    s.run("goto " + screen + settle);
    SCOPED_TRACE(s.screen());
    std::vector<std::string> reached;
    for (int i = 0; i < 40; ++i) {
      s.run("key Tab");
      reached.push_back(focus(s).kind);
    }
    // Each thing on screen, tapped on a fresh copy of the screen, against
    // the same screen left alone for that frame.
    Sim still;
    still.run("goto " + screen + settle + "\nframes 1");
    const std::string untouched = what_shows(still);
    std::vector<std::pair<std::string, engine::Rect>> things;
    Sim fresh;
    fresh.run("goto " + screen + settle);
    for (const engine::Entity* e : fresh.world().all()) {
      const std::string kind(fresh.world().kinds().info(e->kind()).name);
      if (!e->visible || !e->has_area() || shared::cell_of_kind(kind) != '\0') continue;
      if (kind == "board_floor" || kind == "board_wall") continue;
      things.emplace_back(kind, e->area());
    }
    for (const auto& [kind, area] : things) {
      Sim t;
      t.run("goto " + screen + settle + "\ntap " + std::to_string(area.x + area.w / 2) + " " +
            std::to_string(area.y + area.h / 2));
      if (what_shows(t) == untouched) continue;
      EXPECT_NE(std::find(reached.begin(), reached.end(), kind), reached.end())
          << "a tap works on " << kind << ", which Tab never reaches";
    }
  }
}

TEST(Keys, UnknownNamesAreErrors) {
  Sim s;
  const std::string out = s.run("key F1\npad x\nkey\nfocus extra");
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 4) << out;
  EXPECT_NE(out.find("\"line\":1"), std::string::npos);
  EXPECT_NE(out.find("\"line\":4"), std::string::npos);
  EXPECT_EQ(s.world().frames_run(), 0u) << "a refused key runs no frame";
  EXPECT_EQ(s.driver().exit_status(), 1);
}

}  // namespace
