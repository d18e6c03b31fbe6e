#pragma once
#include <string>

namespace platform {

// The assets folder: beside the executable in the build tree, or under the
// install prefix's share/tuvis. Never looked up through the working
// directory. Empty when none is found.
std::string find_assets_dir();

// The language the system asks for, as gettext reads it: LANGUAGE (its
// first entry), then LC_ALL, LC_MESSAGES and LANG; "es" for es_ES.UTF-8,
// "" for C, POSIX or nothing (English).
std::string system_language();

// The per-user save folder: $XDG_DATA_HOME/tuvis, else
// $HOME/.local/share/tuvis. A relative XDG_DATA_HOME (or HOME) is ignored,
// so that the saves never follow the working directory. With neither, no
// folder, and `why` says so for the player.
struct SaveDir {
  std::string dir;  // empty when there is none
  std::string why;  // why there is none
};
SaveDir choose_save_dir(const char* xdg_data_home, const char* home);

}  // namespace platform
