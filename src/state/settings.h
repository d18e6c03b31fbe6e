#pragma once
#include <optional>
#include <string>

namespace state {

// The player's settings. They outlast a run and a full restart; the
// settings file keeps them between starts (records/settings.h).
struct Settings {
  double music = 0.8;    // 0 to 1, in steps of 0.1
  double effects = 1.0;  // 0 to 1, in steps of 0.1
  // Unset: the system's (or the browser's) wish for less motion holds.
  std::optional<bool> reduced_motion;
  bool system_reduced_motion = false;  // told by the platform, never kept
  bool focus_always = false;           // the keyboard ring shown even after a tap
  // The language the player chose ("es"); "" until chosen, and the
  // system's (or the browser's) holds.
  std::string language;

  bool motion_reduced() const { return reduced_motion.value_or(system_reduced_motion); }
  bool operator==(const Settings&) const = default;
};

}  // namespace state
