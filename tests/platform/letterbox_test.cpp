// The one conversion of a window's pointer events into the game's taps,
// shared by the desktop window and the browser page.
#include <gtest/gtest.h>

#include "platform/sdl/panel.h"

namespace {

SDL_Event mouse_up(Uint8 button, Sint32 x, Sint32 y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONUP;
  e.button.button = button;
  e.button.which = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}

TEST(Letterbox, PointerEventsBecomeTapsOnTheLogicalScreen) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("t", 0, 0, 880, 1700, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  // Twice the logical size, 50 window points of bar above it.
  platform::Letterbox view;
  view.scale = 2;
  view.ox = 0;
  view.oy = 50;

  const auto tap = view.tap_of(mouse_up(SDL_BUTTON_LEFT, 440, 850), window);
  ASSERT_TRUE(tap);
  EXPECT_DOUBLE_EQ(tap->x, 220);
  EXPECT_DOUBLE_EQ(tap->y, 400);
  // Other buttons, and the mouse echo of a touch, are no taps.
  EXPECT_FALSE(view.tap_of(mouse_up(SDL_BUTTON_RIGHT, 440, 850), window));
  EXPECT_FALSE(view.tap_of(mouse_up(SDL_BUTTON_LEFT, 440, 850, SDL_TOUCH_MOUSEID), window));

  // A finger comes in fractions of the window.
  SDL_Event finger{};
  finger.type = SDL_FINGERUP;
  finger.tfinger.x = 0.25f;
  finger.tfinger.y = 0.5f;
  const auto touched = view.tap_of(finger, window);
  ASSERT_TRUE(touched);
  EXPECT_DOUBLE_EQ(touched->x, 110);
  EXPECT_DOUBLE_EQ(touched->y, 400);

  SDL_Event key{};
  key.type = SDL_KEYUP;
  EXPECT_FALSE(view.tap_of(key, window));
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
