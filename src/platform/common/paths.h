#pragma once
#include <string>

namespace platform {

// The assets folder: beside the executable in the build tree, or under the
// install prefix's share/tuvis. Never looked up through the working
// directory. Empty when none is found.
std::string find_assets_dir();

}  // namespace platform
