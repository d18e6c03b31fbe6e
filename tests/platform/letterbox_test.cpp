// The one conversion of a window's pointer events into the game's taps,
// shared by the desktop window and the browser page.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/sdl/panel.h"

namespace {

constexpr Sint32 kTouchWindowW = 880, kTouchWindowH = 1700;

SDL_Event mouse(Uint32 type, Sint32 x, Sint32 y, Uint8 button = SDL_BUTTON_LEFT,
                Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.button = button;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}

// A finger at window points (x, y); the event carries fractions of the window.
SDL_Event finger(Uint32 type, SDL_FingerID id, double x, double y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = float(x / kTouchWindowW);
  e.tfinger.y = float(y / kTouchWindowH);
  return e;
}

class LetterboxTaps : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = SDL_CreateWindow("t", 0, 0, kTouchWindowW, kTouchWindowH, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    // Twice the logical size, 50 window points of bar above it.
    view.scale = 2;
    view.ox = 0;
    view.oy = 50;
  }
  void TearDown() override {
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  // The taps a run of events makes.
  std::vector<engine::Tap> taps_of(const std::vector<SDL_Event>& events) {
    std::vector<engine::Tap> out;
    for (const SDL_Event& e : events)
      if (const auto t = view.tap_of(e, window)) out.push_back(*t);
    return out;
  }
  SDL_Window* window = nullptr;
  platform::Letterbox view;
};

TEST_F(LetterboxTaps, APressLetGoWhereItWentDownTapsTheLogicalScreen) {
  auto taps = taps_of({mouse(SDL_MOUSEBUTTONDOWN, 440, 850), mouse(SDL_MOUSEBUTTONUP, 443, 854)});
  ASSERT_EQ(taps.size(), 1u);
  EXPECT_DOUBLE_EQ(taps[0].x, 221.5);
  EXPECT_DOUBLE_EQ(taps[0].y, 402);

  taps = taps_of({finger(SDL_FINGERDOWN, 7, 220, 850), finger(SDL_FINGERUP, 7, 220, 850)});
  ASSERT_EQ(taps.size(), 1u);
  EXPECT_NEAR(taps[0].x, 110, 0.01);
  EXPECT_NEAR(taps[0].y, 400, 0.01);
}

TEST_F(LetterboxTaps, OnlyATapThatStaysPutCounts) {
  const SDL_Event down = mouse(SDL_MOUSEBUTTONDOWN, 100, 100);
  const SDL_Event up = mouse(SDL_MOUSEBUTTONUP, 100, 100);
  struct Case {
    std::string what;
    std::vector<SDL_Event> events;
    std::size_t taps;
  };
  const std::vector<Case> cases = {
      {"a release with no press", {up}, 0},
      {"a press let go on another button", {down, mouse(SDL_MOUSEBUTTONUP, 100, 180)}, 0},
      {"a drag away and back",
       {down, mouse(SDL_MOUSEMOTION, 160, 100), mouse(SDL_MOUSEMOTION, 100, 100), up},
       0},
      {"a wobble inside the slop", {down, mouse(SDL_MOUSEMOTION, 106, 106), up}, 1},
      {"the right button", {mouse(SDL_MOUSEBUTTONDOWN, 100, 100, SDL_BUTTON_RIGHT),
                            mouse(SDL_MOUSEBUTTONUP, 100, 100, SDL_BUTTON_RIGHT)},
       0},
      {"the mouse echo of a touch",
       {mouse(SDL_MOUSEBUTTONDOWN, 100, 100, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
        mouse(SDL_MOUSEBUTTONUP, 100, 100, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)},
       0},
      {"a finger swiped onto a button",
       {finger(SDL_FINGERDOWN, 1, 100, 400), finger(SDL_FINGERMOTION, 1, 100, 200),
        finger(SDL_FINGERUP, 1, 100, 200)},
       0},
      {"a pinch",
       {finger(SDL_FINGERDOWN, 1, 100, 400), finger(SDL_FINGERDOWN, 2, 300, 400),
        finger(SDL_FINGERMOTION, 2, 340, 400), finger(SDL_FINGERUP, 2, 340, 400),
        finger(SDL_FINGERUP, 1, 100, 400)},
       0},
      {"a second finger that lands and lifts in place",
       {finger(SDL_FINGERDOWN, 1, 100, 400), finger(SDL_FINGERDOWN, 2, 300, 400),
        finger(SDL_FINGERUP, 1, 100, 400), finger(SDL_FINGERUP, 2, 300, 400)},
       0},
      {"a double tap", {down, up, down, up}, 2},
      {"a tap, then a drag", {down, up, down, mouse(SDL_MOUSEBUTTONUP, 200, 100)}, 1},
      {"two fingers one after the other",
       {finger(SDL_FINGERDOWN, 1, 100, 400), finger(SDL_FINGERUP, 1, 100, 400),
        finger(SDL_FINGERDOWN, 2, 300, 400), finger(SDL_FINGERUP, 2, 300, 400)},
       2},
  };
  for (const Case& c : cases) {
    view = platform::Letterbox{};
    EXPECT_EQ(taps_of(c.events).size(), c.taps) << c.what;
  }
}

TEST_F(LetterboxTaps, ACancelledPressAndKeysAreNoTaps) {
  view.tap_of(finger(SDL_FINGERDOWN, 1, 100, 400), window);
  view.cancel_press();
  EXPECT_FALSE(view.tap_of(finger(SDL_FINGERUP, 1, 100, 400), window));
  // The next press is a tap again.
  EXPECT_EQ(taps_of({finger(SDL_FINGERDOWN, 1, 100, 400), finger(SDL_FINGERUP, 1, 100, 400)}).size(),
            1u);
  SDL_Event key{};
  key.type = SDL_KEYUP;
  EXPECT_FALSE(view.tap_of(key, window));
}

}  // namespace
