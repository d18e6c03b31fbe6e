#pragma once
// Level files: one plain-text layout a level (assets/levels/FORMAT.md).
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "shared/cells.h"

namespace board {

inline constexpr int kBoardColumns = shared::kBoardColumns;
inline constexpr int kBoardRows = shared::kBoardRows;
inline constexpr std::size_t kMaxLevelFileBytes = 64 * 1024;

struct Placement {
  std::string kind;
  int x = 0;
  int y = 0;
};

struct LevelLayout {
  int number = 0;
  std::array<std::string, kBoardRows> rows;  // rows of cell characters, top row first
  std::vector<Placement> places;     // extra entities, in file order
  std::string hint;                  // a one-line heads-up drawn under the title; "" for none
};

struct LevelError {
  std::string file;
  int line = 0;    // 1-based; 0 when the fault is the file as a whole
  int column = 0;  // 1-based; 0 when the fault is the line as a whole
  std::string message;
  // "level_3.txt:5:2: unknown cell character 'x'"
  std::string what() const;
};

using LevelResult = std::variant<LevelLayout, LevelError>;

// True for the characters a board row may hold.
bool is_cell_char(char c);

// expected_number 0 accepts any level number.
LevelResult parse_level(std::string_view text, std::string_view file_name, int expected_number,
                        const std::function<bool(std::string_view)>& known_kind);
LevelResult load_level_file(const std::string& path, int expected_number,
                            const std::function<bool(std::string_view)>& known_kind);

}  // namespace board
