#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/draw.h"
#include "shared/levels.h"

namespace engine {
class World;
}

namespace shared {

// The logical screen every screen is laid out on, in the game's pixels
// (y down); the platforms scale it to the window.
inline constexpr int kScreenWidth = 440;
inline constexpr int kScreenHeight = 800;

// Screen ids, in the order the game adds its screens. Level N is the screen
// room_game_level_<N>, id N + 5. A screen added later takes the next id
// after the last level's (kFirstScreenAfterLevels, then on), so that no
// screen's id and no answer naming one moves.
inline constexpr int kMenu = 0;
inline constexpr int kFactScreen = 1;
inline constexpr int kLevelSelect = 2;
inline constexpr int kHighscore = 3;
inline constexpr int kAchievements = 4;
inline constexpr int kGameWon = 5;

constexpr int level_screen_id(int level) {
  return level + 5;
}
inline constexpr int kFirstScreenAfterLevels = level_screen_id(kLevelCount) + 1;
// How many screens the game has: one more for each screen added after the
// levels.
inline constexpr int kScreenCount = kFirstScreenAfterLevels;
// The level a screen id stands for, or 0 when it is no level screen.
constexpr int level_of_screen_id(int id) {
  return id >= level_screen_id(1) && id <= level_screen_id(kLevelCount) ? id - level_screen_id(0)
                                                                          : 0;
}
std::string level_screen_name(int level);
// The level a screen name stands for, or 0 when it is no level screen.
int level_of(std::string_view screen_name);
// The current level, or 0 on a screen that is no level.
int current_level(const engine::World& w);

// Fonts, by the index the draw list carries.
inline constexpr int font_x_size14 = 0;
inline constexpr int font_x_size18 = 1;
inline constexpr int font_x_size40 = 2;
// The smallest, for words that must fit a small box (the Continue chip).
inline constexpr int font_x_size11 = 3;
// The fonts themselves, in index order.
const std::vector<engine::FontSpec>& fonts();

}  // namespace shared
