#include "shared/screens.h"

#include <charconv>

#include "engine/world.h"

namespace shared {

const std::vector<engine::FontSpec>& fonts() {
  static const std::vector<engine::FontSpec> kFonts = {
      {"font_x_size14", "fonts/Quicksand-Bold.ttf", 19},
      {"font_x_size18", "fonts/Quicksand-Bold.ttf", 24},
      {"font_x_size40", "fonts/Quicksand-Bold.ttf", 52},
      {"font_x_size11", "fonts/Quicksand-Bold.ttf", 15}};
  return kFonts;
}

std::string level_screen_name(int level) {
  return "room_game_level_" + std::to_string(level);
}

int level_of(std::string_view name) {
  constexpr std::string_view prefix = "room_game_level_";
  if (!name.starts_with(prefix)) return 0;
  name.remove_prefix(prefix.size());
  if (name.empty() || name[0] == '0') return 0;
  int n = 0;
  const auto r = std::from_chars(name.data(), name.data() + name.size(), n);
  if (r.ec != std::errc() || r.ptr != name.data() + name.size()) return 0;
  return n >= 1 && n <= kLevelCount ? n : 0;
}

int current_level(const engine::World& w) {
  return level_of(w.current_screen_name());
}

}  // namespace shared
