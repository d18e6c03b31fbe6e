// The high-score table: initialiser, insertion and the high-score screen.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "shared/screens.h"
#include "records/records.h"
#include "records/save_files.h"
#include "support/records.h"
#include "support/sim.h"

namespace {

using testing_support::MiniWorld;
using testing_support::Sim;
using Table = std::vector<double>;

Table table(std::initializer_list<double> top) {
  Table t(top);
  t.resize(11, 0);
  return t;
}

TEST(Highscores, Insertions) {
  const Table full = table({1000, 900, 800, 700, 600, 500, 400, 300, 130, 120});
  struct Case {
    const char* name;
    Table before;
    double score;
    Table after;
  };
  const Case cases[] = {
      {"between two", table({900, 500}), 700, table({900, 700, 500})},
      {"below a full table", full, 100, full},
      {"equal to the tenth", full, 120, full},
      {"just above the tenth", full, 121,
       table({1000, 900, 800, 700, 600, 500, 400, 300, 130, 121})},
      {"0 into an empty table", table({}), 0, table({})},
      {"0 into a partial table", table({50, 40}), 0, table({50, 40})},
      {"an equal score takes its own place", table({300, 200}), 200, table({300, 200, 200})},
      {"first place", table({300, 200}), 301, table({301, 300, 200})},
      // Tables out of order (only a hand-edited file has them): each score
      // once, sorted, zeros last.
      {"a score below nine zeros", table({0, 0, 0, 0, 0, 0, 0, 0, 0, 50}), 30,
       table({50, 30})},
      {"zeros between scores", table({40, 0, 70, 0, 0, 10}), 50, table({70, 50, 40, 10})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MiniWorld m;
    m.st.scores = c.before;
    m.st.currentscore = c.score;
    records::script_hs_update(m.world);
    EXPECT_EQ(m.st.scores, c.after);
    // Saved at once, also when nothing moved.
    m.st.scores.assign(11, -1);
    records::script_hs_load(m.world);
    for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(m.st.scores[i], c.after[i]) << "place " << i;
  }
}

TEST(Highscores, TwoRunsWithTheSameScore) {
  MiniWorld m;
  m.st.scores = table({});
  for (int run = 0; run < 2; ++run) {
    m.st.currentscore = 250;
    records::script_hs_update(m.world);
  }
  EXPECT_EQ(m.st.scores, table({250, 250}));
}

TEST(Highscores, InitialiserWritesZerosOnceThenLoads) {
  Sim s;
  std::filesystem::remove(s.save_dir() / "kvscores.ini");
  s.st().scores = {5, 5, 5};
  s.run("spawn initialize_highscores 0 0");
  EXPECT_EQ(s.st().scores, Table(11, 0));
  std::ifstream in(s.save_dir() / "kvscores.ini", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(bytes, "[past_scores]\n0=0\n1=0\n2=0\n3=0\n4=0\n5=0\n6=0\n7=0\n8=0\n9=0\n");

  // An existing file is loaded, not rewritten; the table is reset first.
  std::ofstream(s.save_dir() / "kvscores.ini", std::ios::binary)
      << "[past_scores]\n0=90\n1=80\n2=70\n3=60\n4=50\n5=40\n6=30\n8=10\n9=5\n";
  s.st().scores.assign(11, 999);
  s.run("spawn initialize_highscores 0 0");
  EXPECT_EQ(s.st().scores, table({90, 80, 70, 60, 50, 40, 30, 0, 10, 5}));
  std::ifstream again(s.save_dir() / "kvscores.ini", std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}).find("7="), std::string::npos);
}

struct Text {
  std::string text;
  double x, y;
  std::string colour;
};

std::vector<Text> texts(Sim& s) {
  std::vector<Text> out;
  for (const engine::DrawCmd& c : s.world().last_draw().cmds)
    if (c.type == engine::DrawCmd::Type::text) {
      EXPECT_EQ(c.font, shared::font_x_size14);
      EXPECT_EQ(c.align, engine::Align::center);
      out.push_back({c.text, c.x, c.y, c.colour.hex()});
    }
  return out;
}

TEST(Highscores, Screen) {
  Sim s;
  s.run("spawn initialize_highscores 0 0");
  s.st().scores = table({900, 700, 500, 10, 9, 8, 7, 6, 5, 4});
  s.st().highestscore = 1234;
  s.st().currentscore = 3;
  s.run("goto room_game_highscore\nframes 1");
  ASSERT_EQ(s.screen(), "room_game_highscore");
  EXPECT_EQ(s.world().current_screen(), shared::kHighscore);
  // The opening transition comes first, over everything.
  ASSERT_FALSE(s.world().all().empty());
  EXPECT_EQ(s.world().all().front()->kind(), s.world().kinds().id("t_checker_start"));

  const char* labels[] = {"First", "Second",  "Third", "Fourth", "Fifth",
                          "Sixth", "Seventh", "Eighth", "Ninth",  "Tenth"};
  std::vector<Text> want;
  for (int layer = 0; layer < 2; ++layer)
    for (int i = 0; i < 10; ++i)
      want.push_back({std::string(labels[i]) +
                          " Place: " + records::format_whole(s.st().scores[std::size_t(i)]),
                      220.0 + layer, 100.0 + 40 * i + layer, layer ? "#800080" : "#008080"});
  want.push_back({"Highest score in", 220, 560, "#800080"});
  want.push_back({"the last round: 1234", 220, 600, "#800080"});
  want.push_back({"Highest score in", 221, 561, "#008080"});
  want.push_back({"the last round: 1234", 221, 601, "#008080"});

  const std::vector<Text> got = texts(s);
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].text, want[i].text);
    EXPECT_EQ(got[i].x, want[i].x);
    EXPECT_EQ(got[i].y, want[i].y);
    EXPECT_EQ(got[i].colour, want[i].colour);
  }
  EXPECT_EQ(got[7].text, "Eighth Place: 6");
}

}  // namespace
