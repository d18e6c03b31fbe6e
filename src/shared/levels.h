#pragma once
// How many levels there are, and how far the game's road goes: levels past
// the last played one ship and load, but only their screens reach them.
// Header-only and free of the engine, so the solver and its tools read it too.

namespace shared {

inline constexpr int kLevelCount = 100;
// The road ends here: its clear goes to the game-won screen, the level
// select stops at it and its clear earns the last level achievement.
inline constexpr int kLastPlayedLevel = 75;
static_assert(kLastPlayedLevel <= kLevelCount);

}  // namespace shared
