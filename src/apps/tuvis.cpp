// tuvis: the windowed game. The game itself has no command line.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/common/file_storage.h"
#include "platform/common/paths.h"
#include "platform/sdl/window_app.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      std::printf(
          "usage: tuvis\n"
          "  Starts Save the Tuvis. Play with the mouse, touch, keys or a controller.\n"
          "  Keys: arrows and Tab move the focus ring, Return or Space taps, Escape\n"
          "  answers no or closes a message, M mutes, F11 toggles fullscreen.\n"
          "  Saves go in $XDG_DATA_HOME/tuvis (~/.local/share/tuvis). See tuvis(6).\n");
      return 0;
    }
    if (!std::strcmp(argv[i], "--version")) {
      std::printf("tuvis " TUVIS_VERSION "\n");
      return 0;
    }
  }
  platform::ignore_file_size_signal();
  const std::string assets = platform::find_assets_dir();
  if (assets.empty()) {
    // No fonts to draw the game's own panel with: the system's box says it.
    const char* what = "Save the Tuvis cannot find its assets folder; please reinstall the game.";
    std::fprintf(stderr, "tuvis: %s\n", what);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Save the Tuvis", what, nullptr);
    return 1;
  }
  const platform::SaveDir saves =
      platform::choose_save_dir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  return platform::run_window(assets, saves.dir, saves.why);
}
