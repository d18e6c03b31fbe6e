// The composition root on its own: the whole game with no platform at all.
#include "game/game.h"

#include <gtest/gtest.h>

#include "state/game_state.h"

namespace {

// Every service a null object: silent audio, no banner, no message box and
// storage that cannot be written. The game plays on, as on a platform that
// lacks them.
TEST(Game, PlaysWithNoPlatformServices) {
  game::Game g(engine::Services(), {TUVIS_SOURCE_DIR "/assets", 7});
  ASSERT_EQ(g.load(), std::nullopt);
  g.launch();
  engine::World& w = g.world();
  auto tap_first = [&](const char* kind) {
    engine::Entity* e = w.first(w.kinds().id(kind));
    ASSERT_NE(e, nullptr) << kind << " on " << w.current_screen_name();
    const engine::Rect r = w.tap_area(*e);
    w.step({{r.x + r.w / 2, r.y + r.h / 2}});
  };
  for (int i = 0; i < 5; ++i) w.step();
  tap_first("menu_gotogame");
  for (int i = 0; i < 70; ++i) w.step();
  ASSERT_EQ(w.current_screen_name(), "room_fact");
  tap_first("ad_close");
  for (int i = 0; i < 30; ++i) w.step();
  EXPECT_EQ(w.current_screen_name(), "room_game_level_1");
  // A tap on the board, a restart (which saves) and the records screens.
  w.step({{40, 690}});
  for (int i = 0; i < 30; ++i) w.step();
  w.goto_screen("room_game_highscore");
  w.goto_screen("room_achievements");
  for (int i = 0; i < 30; ++i) w.step();
  EXPECT_EQ(w.current_screen_name(), "room_achievements");
}

}  // namespace
