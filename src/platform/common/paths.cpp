#include "platform/common/paths.h"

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

}  // namespace platform
