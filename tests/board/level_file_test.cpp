#include "board/level_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

bool tutorial_kind(std::string_view k) {
  return k == "tut_next_lvl1" || k == "helpbubble" || k == "pointing_finger" || k == "tutfrost" ||
         k == "tut_blackbar";
}

// A good level 3 whose lines the bad cases below replace one at a time.
std::string level_text(const std::string& head = "level 3", const std::string& row5 = "..AB...",
                       const std::string& tail = "place pointing_finger 130 420\n") {
  std::string t = "# Level 3: a comment\n" + head + "\n\nboard\n";
  for (int r = 0; r < 11; ++r) t += (r == 5 ? row5 : std::string(".......")) + "\n";
  return t + "end\n" + tail;
}

board::LevelError error_of(const board::LevelResult& res) {
  if (const auto* e = std::get_if<board::LevelError>(&res)) return *e;
  ADD_FAILURE() << "expected an error";
  return {};
}

TEST(LevelFile, ReadsBoardAndPlacementsInFileOrder) {
  std::string text = "level 3\nboard\n";
  text += "#.....#\n";  // a row may begin with a brick
  for (int r = 1; r < 10; ++r) text += ".......\n";
  text += "AAbw<>v\r\n";  // a stray carriage return is no cell
  text += "end\nplace helpbubble 0 0\nplace tut_next_lvl1 440 800   \n";
  const board::LevelResult res = board::parse_level(text, "level_3.txt", 3, tutorial_kind);
  ASSERT_TRUE(std::holds_alternative<board::LevelLayout>(res)) << error_of(res).what();
  const auto& l = std::get<board::LevelLayout>(res);
  EXPECT_EQ(l.number, 3);
  EXPECT_EQ(l.rows[0], "#.....#");
  EXPECT_EQ(l.rows[10], "AAbw<>v");
  ASSERT_EQ(l.places.size(), 2u);
  EXPECT_EQ(l.places[0].kind, "helpbubble");
  EXPECT_EQ(l.places[1].kind, "tut_next_lvl1");
  EXPECT_EQ(l.places[1].x, 440);
  EXPECT_EQ(l.places[1].y, 800);
}

TEST(LevelFile, AHintIsTheRestOfItsLine) {
  const board::LevelResult res = board::parse_level(
      level_text("level 3\nhint   A ? tile:  a new colour, each try.  "), "x", 3, tutorial_kind);
  ASSERT_TRUE(std::holds_alternative<board::LevelLayout>(res)) << error_of(res).what();
  EXPECT_EQ(std::get<board::LevelLayout>(res).hint, "A ? tile:  a new colour, each try.");
  const board::LevelResult none = board::parse_level(level_text(), "x", 3, tutorial_kind);
  EXPECT_EQ(std::get<board::LevelLayout>(none).hint, "");
}

TEST(LevelFile, ExpectedNumberZeroAcceptsAnyLevel) {
  const board::LevelResult res = board::parse_level(level_text("level 42"), "x", 0, tutorial_kind);
  ASSERT_TRUE(std::holds_alternative<board::LevelLayout>(res));
  EXPECT_EQ(std::get<board::LevelLayout>(res).number, 42);
}

struct BadCase {
  const char* name;
  std::string text;
  int line;
  int column;
  const char* message_part;
};

TEST(LevelFile, BadFilesNameLineAndColumn) {
  std::string eleven_rows;
  for (int r = 0; r < 11; ++r) eleven_rows += ".......\n";
  std::string ten_rows;
  for (int r = 0; r < 10; ++r) ten_rows += ".......\n";
  const BadCase cases[] = {
      {"unknown cell character", level_text("level 3", ".x.B..."), 10, 2,
       "unknown cell character 'x'"},
      {"control byte in a row", level_text("level 3", std::string("..A\x01..."), ""), 10, 4,
       "'\\x01'"},
      {"short row", level_text("level 3", "..AB.."), 10, 7, "wrong row length: 6 cells"},
      {"long row", level_text("level 3", "..AB...."), 10, 8, "wrong row length: 8 cells"},
      {"blank line inside the board", level_text("level 3", ""), 10, 1, "wrong row length: 0"},
      {"too few rows", "level 3\nboard\n" + ten_rows + "end\n", 13, 1, "wrong row count: 10 rows"},
      {"too many rows", "level 3\nboard\n" + eleven_rows + ".......\nend\n", 14, 1,
       "wrong row count: more than 11"},
      {"file ends inside the board", "level 3\nboard\n.......\n", 4, 1, "wrong row count"},
      {"missing end", "level 3\nboard\n" + eleven_rows + "place tutfrost 0 0\n", 14, 1,
       "missing `end`"},
      {"missing level", "board\n" + eleven_rows + "end\n", 1, 1, "missing `level`"},
      {"empty file", "", 1, 1, "missing `level`"},
      {"missing board", "level 3\nplace tutfrost 0 0\n", 3, 1, "missing `board`"},
      {"end without board", "level 3\nend\n", 2, 1, "`end` without `board`"},
      {"bad level number", level_text("level 3x"), 2, 7, "bad number '3x'"},
      {"negative level number", level_text("level -3"), 2, 7, "bad number"},
      {"level number of another file", level_text("level 4"), 2, 7, "does not match"},
      {"second level line", level_text("level 3\nlevel 3"), 3, 1, "second `level`"},
      {"unknown statement", level_text("level 3\nlevle 3"), 3, 1, "unknown statement 'levle'"},
      {"unknown kind", level_text("level 3", "..AB...", "place pointing_fingr 1 2\n"), 17, 7,
       "unknown kind 'pointing_fingr'"},
      {"bad x", level_text("level 3", "..AB...", "place tutfrost 1O 2\n"), 17, 16, "bad number"},
      {"huge y", level_text("level 3", "..AB...", "place tutfrost 1 99999999999\n"), 17, 18,
       "bad number"},
      {"off-screen x", level_text("level 3", "..AB...", "place tutfrost 441 2\n"), 17, 16,
       "off-screen position: x 441"},
      {"off-screen y", level_text("level 3", "..AB...", "place tutfrost 0 -1\n"), 17, 18,
       "off-screen position: y -1"},
      {"place without position", level_text("level 3", "..AB...", "place tutfrost 0\n"), 17, 0,
       "needs KIND X Y"},
      {"extra word", level_text("level 3", "..AB...", "place tutfrost 0 0 0\n"), 17, 20,
       "unexpected '0'"},
      {"empty hint", level_text("level 3\nhint"), 3, 0, "`hint` needs a text"},
      {"second hint", level_text("level 3\nhint One.\nhint Two."), 4, 1, "second `hint`"},
      {"hint too long", level_text("level 3\nhint " + std::string(49, 'x')), 3, 6,
       "longer than 48"},
      {"control byte in a hint", level_text("level 3\nhint A\x01" "B"), 3, 0, "'\\x01'"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    const board::LevelError e =
        error_of(board::parse_level(c.text, "level_3.txt", 3, tutorial_kind));
    EXPECT_EQ(e.file, "level_3.txt");
    EXPECT_EQ(e.line, c.line);
    EXPECT_EQ(e.column, c.column);
    EXPECT_NE(e.message.find(c.message_part), std::string::npos) << e.what();
  }
}

TEST(LevelFile, ErrorTextNamesFileLineAndColumn) {
  const board::LevelError e = error_of(
      board::parse_level(level_text("level 3", ".x....."), "level_3.txt", 3, tutorial_kind));
  EXPECT_EQ(e.what(), "level_3.txt:10:2: unknown cell character 'x'");
  EXPECT_EQ((board::LevelError{"f", 0, 0, "m"}).what(), "f: m");
  EXPECT_EQ((board::LevelError{"f", 4, 0, "m"}).what(), "f:4: m");
}

TEST(LevelFile, UnknownKindIsTheCallersCall) {
  auto none = [](std::string_view) { return false; };
  EXPECT_NE(error_of(board::parse_level(level_text(), "f", 3, none)).message.find("unknown kind"),
            std::string::npos);
  EXPECT_NE(
      error_of(board::parse_level(level_text(), "f", 3, nullptr)).message.find("unknown kind"),
      std::string::npos);
}

class LevelFileOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("tuvis_level_file_test_" +
            std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string write(const std::string& name, const std::string& text) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::filesystem::path dir_;
};

TEST_F(LevelFileOnDisk, LoadsAFile) {
  const std::string path = write("level_3.txt", level_text());
  const board::LevelResult res = board::load_level_file(path, 3, tutorial_kind);
  ASSERT_TRUE(std::holds_alternative<board::LevelLayout>(res)) << error_of(res).what();
  EXPECT_EQ(std::get<board::LevelLayout>(res).rows[5], "..AB...");
}

TEST_F(LevelFileOnDisk, MissingFileDirectoryAndOversizedFileAreErrors) {
  const board::LevelError missing =
      error_of(board::load_level_file((dir_ / "level_9.txt").string(), 9, tutorial_kind));
  EXPECT_EQ(missing.file, (dir_ / "level_9.txt").string());
  EXPECT_NE(missing.message.find("missing"), std::string::npos);

  EXPECT_NE(
      error_of(board::load_level_file(dir_.string(), 9, tutorial_kind)).message.find("missing"),
      std::string::npos);

  // Comment lines make the file too long while every line stays good.
  std::string big = level_text();
  while (big.size() <= board::kMaxLevelFileBytes) big += "# padding padding padding padding\n";
  const board::LevelError too_big =
      error_of(board::load_level_file(write("level_3.txt", big), 3, tutorial_kind));
  EXPECT_NE(too_big.message.find("64 KiB"), std::string::npos);
}

}  // namespace
