// tuvis: the windowed game. The game itself has no command line.
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/common/paths.h"
#include "platform/sdl/window_app.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      std::printf(
          "usage: tuvis\n  Starts Save the Tuvis. Keys: M mutes, F11 toggles fullscreen.\n");
      return 0;
    }
    if (!std::strcmp(argv[i], "--version")) {
      std::printf("tuvis " TUVIS_VERSION "\n");
      return 0;
    }
  }
  const std::string assets = platform::find_assets_dir();
  if (assets.empty()) {
    std::fprintf(stderr, "tuvis: cannot find the game's assets folder\n");
    return 1;
  }
  std::string save_dir;
  if (char* pref = SDL_GetPrefPath("", "tuvis")) {
    save_dir = pref;
    SDL_free(pref);
  }
  return platform::run_window(assets, save_dir);
}
