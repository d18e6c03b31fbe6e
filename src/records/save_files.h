#pragma once
// The three save files as bytes: what the game writes and what a load makes
// of whatever it finds. The routines in records.h move these to and from
// the game state record through the world's storage.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace records {

inline constexpr std::string_view kHighscoreFile = "kvscores.ini";
inline constexpr std::string_view kHighLevelFile = "hilvl.xyz";
inline constexpr std::string_view kAchievementFile = "qpnachv.zrt";
// The kept run (progress/kept_run.cpp) lives beside them.
inline constexpr std::string_view kKeptRunFile = "keptrun.txt";
// So do the player's settings (records/settings_file.cpp).
inline constexpr std::string_view kSettingsFile = "settings.txt";
inline constexpr std::string_view kHighscoreSection = "past_scores";
// The records' three files.
inline constexpr std::array<std::string_view, 3> kSaveFiles = {kHighscoreFile, kHighLevelFile,
                                                               kAchievementFile};
// Every file the game keeps in its save folder.
inline constexpr std::array<std::string_view, 5> kFolderFiles = {
    kHighscoreFile, kHighLevelFile, kAchievementFile, kKeptRunFile, kSettingsFile};

// No load reads more than this much of a file.
inline constexpr std::size_t kReadLimit = 64 * 1024;

inline constexpr int kPlaces = 10;
inline constexpr int kSlots = 21;

// A whole number as the files hold it: decimal digits, 0 to INT_MAX, with
// blanks (and a CR) around it ignored. nullopt for anything else.
std::optional<int> parse_whole(std::string_view text);
// A value as the files hold it: whole, in decimal digits.
std::string format_whole(double value);

// Achievements file. Index 1 to 21 is slot k; index 0 is unused.
struct AchievementRead {
  std::array<std::string, kSlots + 1> text;  // each line as read, line end removed
  std::array<double, kSlots + 1> value{};    // bad or missing lines hold the slot's default
};
double achievement_default(int slot);
std::string default_achievement_file();
std::string achievement_file(const std::array<double, kSlots + 1>& values);
AchievementRead read_achievement_file(std::string_view bytes);

// High-score file: ten places, a missing or bad value reading as 0.
std::string highscore_file(const std::vector<double>& scores);
std::array<double, kPlaces> read_highscore_file(std::string_view bytes);

// Highest-level file; nullopt when it holds no number.
std::string high_level_file(double level);
std::optional<int> read_high_level_file(std::string_view bytes);

}  // namespace records
