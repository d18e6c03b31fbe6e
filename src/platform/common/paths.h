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

}  // namespace platform
