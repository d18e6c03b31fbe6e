#include "platform/common/paths.h"

#include <cstdlib>
#include <string_view>

#include "engine/catalogue.h"

#include <SDL.h>

#include <filesystem>

namespace platform {

std::string find_assets_dir() {
  char* base_c = SDL_GetBasePath();
  if (!base_c) return {};
  const std::string base = base_c;
  SDL_free(base_c);
  const std::string candidates[] = {base + "assets", base + "../share/tuvis/assets"};
  for (const std::string& c : candidates) {
    std::error_code ec;
    if (std::filesystem::exists(c + "/sprites/sprites.txt", ec))
      return std::filesystem::weakly_canonical(c, ec).string();
  }
  return {};
}

std::string system_language() {
  // LANGUAGE is a list in order of preference; it counts only with a locale set.
  auto get = [](const char* name) -> std::string_view {
    const char* v = std::getenv(name);
    return v ? v : "";
  };
  std::string_view locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (!get(name).empty()) {
      locale = get(name);
      break;
    }
  if (engine::language_of_locale(locale).empty()) return {};
  std::string_view list = get("LANGUAGE");
  if (!list.empty()) {
    const std::string first = engine::language_of_locale(list.substr(0, list.find(':')));
    if (!first.empty()) return first;
  }
  return engine::language_of_locale(locale);
}

SaveDir choose_save_dir(const char* xdg_data_home, const char* home) {
  const auto absolute = [](const char* p) { return p && p[0] == '/'; };
  if (absolute(xdg_data_home)) return {std::string(xdg_data_home) + "/tuvis", {}};
  if (absolute(home)) return {std::string(home) + "/.local/share/tuvis", {}};
  return {{}, "neither XDG_DATA_HOME nor HOME names a folder for them"};
}

}  // namespace platform
