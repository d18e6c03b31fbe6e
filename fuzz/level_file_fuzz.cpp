// Any bytes as a level file: the parser never crashes; what it accepts is a
// whole board of known cells with on-screen placements of known kinds, and
// writing that layout out again parses back to the same layout; what it
// refuses names a line and column inside the file.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "board/level_file.h"
#include "fuzz_check.h"

namespace {

using fuzz::check;

bool known(std::string_view kind) {
  for (std::string_view k : {"tut_next_lvl1", "pointing_finger", "helpbubble", "A", "bomb"})
    if (kind == k) return true;
  return false;
}

std::string write(const board::LevelLayout& l) {
  std::string out = "level " + std::to_string(l.number) + "\nboard\n";
  for (const std::string& row : l.rows) out += row + "\n";
  out += "end\n";
  for (const board::Placement& p : l.places)
    out += "place " + p.kind + " " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
  return out;
}

bool same(const board::LevelLayout& a, const board::LevelLayout& b) {
  if (a.number != b.number || a.rows != b.rows || a.places.size() != b.places.size()) return false;
  for (std::size_t i = 0; i < a.places.size(); ++i)
    if (a.places[i].kind != b.places[i].kind || a.places[i].x != b.places[i].x ||
        a.places[i].y != b.places[i].y)
      return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first byte picks the level number the file name promises (0: any).
  const int expected = size > 0 ? data[0] % 8 : 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const board::LevelResult r = board::parse_level(text, "level_fuzz.txt", expected, known);

  if (const auto* err = std::get_if<board::LevelError>(&r)) {
    std::size_t lines = 1;
    for (char c : text) lines += c == '\n';
    check(!err->message.empty());
    check(err->line >= 0 && static_cast<std::size_t>(err->line) <= lines + 1);
    check(err->column >= 0);
    check(err->what().rfind("level_fuzz.txt", 0) == 0);
    return 0;
  }

  const board::LevelLayout& layout = std::get<board::LevelLayout>(r);
  check(layout.number >= 1);
  check(expected == 0 || layout.number == expected);
  for (const std::string& row : layout.rows) {
    check(row.size() == static_cast<std::size_t>(board::kBoardColumns));
    for (char c : row) check(board::is_cell_char(c));
  }
  for (const board::Placement& p : layout.places) {
    check(known(p.kind));
    check(p.x >= 0 && p.x <= 440 && p.y >= 0 && p.y <= 800);
  }

  const std::string again = write(layout);
  const board::LevelResult r2 = board::parse_level(again, "level_fuzz.txt", expected, known);
  check(std::holds_alternative<board::LevelLayout>(r2));
  check(same(layout, std::get<board::LevelLayout>(r2)));
  return 0;
}
