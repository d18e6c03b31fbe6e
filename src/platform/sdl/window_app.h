#pragma once
#include <string>

namespace platform {

// Runs the windowed game until the player quits; returns the exit status.
// `no_save_dir` says why there is no save folder when save_dir is empty.
int run_window(const std::string& assets_dir, const std::string& save_dir,
               const std::string& no_save_dir = {});

}  // namespace platform
