// The fact file: the shipped file's form, and the loader's errors on bad
// files.
#include "facts/facts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/sdl/ttf_metrics.h"
#include "shared/screens.h"

namespace {

TEST(FactFile, ShippedFileHasFiftyOneFactsOfTheGivenForm) {
  const auto loaded = facts::load_facts(TUVIS_SOURCE_DIR "/assets");
  ASSERT_TRUE(std::holds_alternative<std::vector<facts::Fact>>(loaded));
  const auto& table = std::get<std::vector<facts::Fact>>(loaded);
  ASSERT_EQ(table.size(), 51u);
  std::map<int, int> by_length;  // statement lines -> facts
  for (std::size_t i = 0; i < table.size(); ++i) {
    const auto& lines = table[i].lines;
    EXPECT_EQ(lines[0], "FACT:") << "fact " << i;
    int used = 0;
    for (int k = 1; k < 5; ++k) {
      EXPECT_LE(lines[k].size(), 30u) << "fact " << i << " line " << k + 1;
      if (!facts::blank(lines[k])) {
        EXPECT_EQ(used, k - 1) << "fact " << i << ": statement must run on from line 2";
        used = k;
      }
    }
    ++by_length[used];
  }
  EXPECT_EQ(by_length, (std::map<int, int>{{2, 9}, {3, 25}, {4, 17}}));
}

// A good file of 51 facts, each "fact N", "FACT:", two lines, two blanks.
std::vector<std::string> good_lines() {
  std::vector<std::string> lines = {"# a comment"};
  for (int i = 0; i < 51; ++i) {
    for (const std::string& l :
         {"fact " + std::to_string(i), std::string("FACT:"), "Statement " + std::to_string(i),
          std::string("goes on here."), std::string(), std::string()})
      lines.push_back(l);
  }
  return lines;
}

std::string join(const std::vector<std::string>& lines, const char* eol = "\n") {
  std::string s;
  for (const auto& l : lines) s += l + eol;
  return s;
}

TEST(FactFile, ParsesAGoodFileWithEitherLineEnd) {
  for (const char* eol : {"\n", "\r\n"}) {
    auto parsed = facts::parse_facts(join(good_lines(), eol), "f.txt");
    ASSERT_TRUE(std::holds_alternative<std::vector<facts::Fact>>(parsed))
        << std::get<std::string>(parsed);
    const auto& table = std::get<std::vector<facts::Fact>>(parsed);
    ASSERT_EQ(table.size(), 51u);
    EXPECT_EQ(table[50].lines[1], "Statement 50");
    EXPECT_EQ(table[50].lines[4], "");
  }
}

TEST(FactFile, BadFilesAreRefusedWithFileAndLine) {
  // Line numbers: 1 is the comment, fact i's header is line 2 + 6i.
  struct Case {
    const char* what;
    std::function<void(std::vector<std::string>&)> spoil;
    const char* where;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"heading missing", [](auto& l) { l[2] = "FACTS"; }, "f.txt:3:", "line 1 must be \"FACT:\""},
      {"line too long", [](auto& l) { l[10] = std::string(31, 'x'); },
       "f.txt:11:", "longer than 30"},
      {"out of order", [](auto& l) { l[7] = "fact 2"; },
       "f.txt:8:", "expected \"fact 1\", found \"fact 2\""},
      {"no header", [](auto& l) { l[7] = "Early detection"; }, "f.txt:8:", "expected \"fact 1\""},
      {"blank line between facts", [](auto& l) { l.insert(l.begin() + 7, ""); },
       "f.txt:8:", "blank line between facts"},
      {"statement starts late", [](auto& l) { std::swap(l[3], l[5]); },
       "f.txt:7:", "start on line 2"},
      {"gap in the statement", [](auto& l) { std::swap(l[4], l[6]); },
       "f.txt:7:", "no blank line inside"},
      {"one-line statement", [](auto& l) { l[4] = " "; }, "f.txt:7:", "two to four lines"},
      {"not plain ASCII", [](auto& l) { l[4] = "caf\xc3\xa9"; }, "f.txt:5:", "ASCII"},
      {"fact cut short", [](auto& l) { l.resize(l.size() - 2); },
       "f.txt:302:", "fact 50: the file ends"},
      {"a fact too few", [](auto& l) { l.resize(l.size() - 6); }, "f.txt:301:", "found 50"},
      {"a fact too many",
       [](auto& l) {
         for (const char* s : {"fact 51", "FACT:", "One", "two", "", ""}) l.push_back(s);
       },
       "f.txt:308:", "more than 51"},
      {"empty file", [](auto& l) { l.clear(); }, "f.txt:1:", "found 0"},
  };
  for (const Case& c : cases) {
    auto lines = good_lines();
    c.spoil(lines);
    auto parsed = facts::parse_facts(join(lines), "f.txt");
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.what;
    const std::string& err = std::get<std::string>(parsed);
    EXPECT_EQ(err.rfind(c.where, 0), 0u) << c.what << ": " << err;
    EXPECT_NE(err.find(c.says), std::string::npos) << c.what << ": " << err;
  }
}

TEST(FactFile, MissingFileIsNamed) {
  const auto loaded = facts::load_facts("/nonexistent/assets");
  const std::string* err = std::get_if<std::string>(&loaded);
  ASSERT_TRUE(err);
  EXPECT_NE(err->find("/nonexistent/assets/facts/facts.txt"), std::string::npos) << *err;
}

}  // namespace

namespace {

// The fact font as the game draws it.
facts::LineWidth fact_font_width(platform::TtfMetrics& metrics) {
  const engine::FontSpec font = shared::fonts()[shared::font_x_size18];
  return [&metrics, font](std::string_view line) { return metrics.text_width(font, line); };
}

TEST(FactFile, EveryShippedLineFitsTheBoxInPixels) {
  platform::TtfMetrics metrics(TUVIS_SOURCE_DIR "/assets");
  const facts::LineWidth width = fact_font_width(metrics);
  const auto loaded = facts::load_facts(TUVIS_SOURCE_DIR "/assets", width);
  ASSERT_TRUE(std::holds_alternative<std::vector<facts::Fact>>(loaded));
  double widest = 0;
  for (const facts::Fact& f : std::get<std::vector<facts::Fact>>(loaded))
    for (const std::string& line : f.lines) widest = std::max(widest, width(line));
  EXPECT_GT(widest, 250) << "the font was not measured";
  EXPECT_LE(widest + facts::kOutlineWidth, facts::kFactBoxInnerWidth);
}

TEST(FactFile, WidthInPixelsNotCharactersDecidesTheFit) {
  platform::TtfMetrics metrics(TUVIS_SOURCE_DIR "/assets");
  const facts::LineWidth width = fact_font_width(metrics);
  struct Case {
    std::string line;
    bool fits;
  };
  const Case cases[] = {
      {std::string(30, 'i'), true},   // thirty narrow letters
      {std::string(30, 'W'), false},  // thirty wide ones run off the box
      {"Most people called back after", true},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = good_lines();
    lines[4] = c.line;  // fact 0, line 3
    auto parsed = facts::parse_facts(join(lines), "f.txt", width);
    if (c.fits) {
      EXPECT_TRUE(std::holds_alternative<std::vector<facts::Fact>>(parsed)) << c.line;
    } else {
      ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.line;
      const std::string& err = std::get<std::string>(parsed);
      EXPECT_NE(err.find("f.txt:5: fact 0: line 3 is "), std::string::npos) << err;
      EXPECT_NE(err.find("the fact box holds 380"), std::string::npos) << err;
    }
  }
  // A font that cannot be opened is an error, not a pass.
  platform::TtfMetrics nowhere("/nonexistent");
  auto parsed = facts::parse_facts(join(good_lines()), "f.txt", fact_font_width(nowhere));
  ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
  EXPECT_NE(std::get<std::string>(parsed).find("cannot measure"), std::string::npos);
}

}  // namespace
