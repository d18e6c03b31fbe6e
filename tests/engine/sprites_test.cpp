// The sprite manifest: one sprite a line, read field by field as a stream
// reads them, with errors that name the line and column.
#include "engine/sprites.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
  const char* text;
  const char* want;  // the sprites read, or the error
};

std::string read(const char* text) {
  engine::SpriteBook book;
  if (const auto err = book.parse(text, "sprites.txt")) return *err;
  std::string out;
  for (std::size_t i = 0; i < book.size(); ++i) {
    const engine::Sprite& s = book.at(static_cast<int>(i));
    out += s.name + " " + std::to_string(s.frames) + " " + std::to_string(s.width) + " " +
           std::to_string(s.height) + " " + std::to_string(s.origin_x) + " " +
           std::to_string(s.origin_y) + ";";
  }
  return out;
}

constexpr char kExpected[] = ": expected 'name frames width height origin_x origin_y'";

TEST(SpriteManifest, ReadsFieldsAsAStreamWould) {
  const std::string bad1 = std::string("sprites.txt:1:1") + kExpected;
  const Case cases[] = {
      {"box 1 60 60 0 0", "box 1 60 60 0 0;"},
      {"  box\t2 60 60 -3 +4  \r", "box 2 60 60 -3 4;"},
      {"# art\n\na 1 2 3 4 5\nb 12 1 1 0 0\n", "a 1 2 3 4 5;b 12 1 1 0 0;"},
      // What follows the sixth field is not read; a number ends where its digits do.
      {"box 1 60 60 0 0 spare words", "box 1 60 60 0 0;"},
      {"box 1 60 60 0 5px", "box 1 60 60 0 5;"},
      {"box 01 060 60 0 -2147483648", "box 1 60 60 0 -2147483648;"},
      {"box 1 60 60 0", bad1.c_str()},
      {"box x 60 60 0 0", bad1.c_str()},
      {"box 1 60px 60 0 0", bad1.c_str()},
      {"box 1 60 60 +-1 0", bad1.c_str()},
      {"box 1 60 60 0 2147483648", bad1.c_str()},
      {"box 0 60 60 0 0", bad1.c_str()},
      {"box 1 60 -60 0 0", bad1.c_str()},
  };
  for (const Case& c : cases) EXPECT_EQ(read(c.text), c.want) << c.text;
}

TEST(SpriteManifest, ErrorsNameTheLineAndColumn) {
  EXPECT_EQ(read("a 1 2 3 4 5\n\n   b 1 2\n"), std::string("sprites.txt:3:4") + kExpected);
  EXPECT_EQ(read("a 1 2 3 4 5\na 1 2 3 4 5"), "sprites.txt:2:1: duplicate sprite 'a'");
}

}  // namespace
