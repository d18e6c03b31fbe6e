#pragma once
#include <string>

namespace platform {

// Runs the windowed game until the player quits; returns the exit status.
int run_window(const std::string& assets_dir, const std::string& save_dir);

}  // namespace platform
