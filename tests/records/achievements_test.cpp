// Achievements: start-up, the level-clear and paid-restart steps, their
// announcements, and the achievements screen, on the real game.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "shared/screens.h"
#include "records/records.h"
#include "records/save_files.h"
#include "support/sim.h"

namespace {

using testing_support::Sim;
using testing_support::TempDir;
using Messages = std::vector<std::string>;

const std::string k10Levels = "Achievement Earned: 10 Levels without a Restart!";
const std::string k25Levels = "Achievement Earned: 25 Levels without a Restart!";
const std::string k50Levels = "Achievement Earned: 50 Levels without a Restart!";
const std::string k25Restarts = "Achievement Earned: 25 Restarts!";
const std::string k100Restarts = "Achievement Earned: 100 Restarts!";

// The game at start-up, its achievements file as given (none when empty).
class Game {
 public:
  explicit Game(const std::string& file = {}, std::string dir = {}) : s_(1, std::move(dir)) {
    std::filesystem::remove(path());
    if (!file.empty()) std::ofstream(path(), std::ios::binary) << file;
    s_.run("spawn achivement_computer 0 0");
    seen_ = s_.driver().messages().shown().size();
  }

  // A board cleared on level n, then its continue button tapped.
  void clear(int n) {
    s_.run("goto " + shared::level_screen_name(n));
    records::script_achievement_level_clear(s_.world());
    st().norestart10 += 1;
    st().norestart25 += 1;
    st().norestart50 += 1;
  }
  void clear_levels(int from, int to) {
    for (int n = from; n <= to; ++n) clear(n);
  }
  void paid_restart(int n) {
    s_.run("goto " + shared::level_screen_name(n));
    records::script_achievement_paid_restart(s_.world());
  }
  // The message boxes shown since start-up.
  Messages messages() {
    const auto& all = s_.driver().messages().shown();
    return Messages(all.begin() + long(seen_), all.end());
  }
  std::string file() {
    std::ifstream in(path(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }
  std::string line(int k) {
    std::istringstream in(file());
    std::string l;
    for (int i = 0; i < k; ++i) std::getline(in, l);
    return l;
  }
  state::GameState& st() { return s_.st(); }
  Sim& sim() { return s_; }

 private:
  std::filesystem::path path() const { return s_.save_dir() / "qpnachv.zrt"; }
  Sim s_;
  std::size_t seen_ = 0;
};

std::string file_with(std::initializer_list<std::pair<int, std::string>> set) {
  std::vector<std::string> v(21, "0");
  v[6] = v[7] = v[8] = "1";
  for (const auto& [k, s] : set) v[std::size_t(k - 1)] = s;
  std::string out;
  for (const std::string& s : v) out += s + "\n";
  return out;
}

TEST(Achievements, StartupOnEmptyDirectory) {
  Game g;
  EXPECT_EQ(g.file(), "0\n0\n0\n0\n0\n0\n1\n1\n1\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0");
  for (int k = 1; k <= 21; ++k) {
    SCOPED_TRACE(k);
    const double want = k >= 7 && k <= 9 ? 1 : 0;
    EXPECT_EQ(g.st().achievement[k], want);
    EXPECT_EQ(g.st().slot(k), want);
    EXPECT_EQ(g.st().acharray.at(1).at(std::size_t(k)), want ? "1" : "0");
  }
  EXPECT_TRUE(g.messages().empty());
}

TEST(Achievements, StartupSeedsThePlayStreamFromTheClock) {
  Sim s(77);
  for (int i = 0; i < 5; ++i) s.world().random().play().next();
  s.run("spawn achivement_computer 0 0");
  // The driver's fixed seed stands in for the clock.
  EXPECT_EQ(s.world().random().play().next(), engine::Random(77).next());
}

TEST(Achievements, StartupCopiesSlotsAndRestartsStreaks) {
  struct Case {
    std::string line7, line8, line9;
    double norestart10, norestart25, norestart50;
  };
  const Case cases[] = {
      {"9", "24", "49", 1, 1, 1},      // a streak does not survive closing the game
      {"10", "25", "50", 11, 26, 51},  // a reached threshold stays reached
      {"300", "0", "51", 11, 1, 51},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line7 + " " + c.line8 + " " + c.line9);
    Game g(file_with({{1, "1"},
                      {4, "7"},
                      {7, c.line7},
                      {8, c.line8},
                      {9, c.line9},
                      {14, "4321"},
                      {19, "3"},
                      {20, "3"},
                      {21, "2"}}));
    EXPECT_EQ(g.st().norestart10, c.norestart10);
    EXPECT_EQ(g.st().norestart25, c.norestart25);
    EXPECT_EQ(g.st().norestart50, c.norestart50);
    EXPECT_EQ(g.st().level10ach, 1);
    EXPECT_EQ(g.st().level40ach, 7);
    EXPECT_EQ(g.st().matched50000ach, 4321);
    EXPECT_EQ(g.st().restartach25, 3);
    EXPECT_EQ(g.st().restartach100, 3);
    EXPECT_EQ(g.st().shareonfbach, 2);
    EXPECT_EQ(g.st().level20ach, 0);
  }
}

TEST(Achievements, LevelSlots) {
  struct Case {
    int level;
    double state::GameState::*field;  // the slot earned, or null
  };
  using S = state::GameState;
  const Case cases[] = {{9, &S::level10ach},  {19, &S::level20ach},  {29, &S::level30ach},
                        {49, &S::level50ach}, {shared::kLastPlayedLevel, &S::level100ach}, {10, nullptr},
                        {40, nullptr},        {1, nullptr}};
  double S::*level_fields[] = {&S::level10ach, &S::level20ach, &S::level30ach,
                               &S::level40ach, &S::level50ach, &S::level100ach};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    Game g;
    g.clear(c.level);
    for (double S::*f : level_fields) EXPECT_EQ(g.st().*f, f == c.field ? 1 : 0);
    EXPECT_TRUE(g.messages().empty());
  }
  // A value the game never writes is left as it is.
  Game g(file_with({{1, "2"}}));
  g.clear(9);
  EXPECT_EQ(g.st().level10ach, 2);
  EXPECT_EQ(g.line(1), "2");
}

TEST(Achievements, StreaksFromStartUp) {
  Game g;
  g.clear_levels(1, 9);
  EXPECT_TRUE(g.messages().empty());
  g.clear(10);
  EXPECT_EQ(g.messages(), Messages{k10Levels});
  EXPECT_EQ(g.line(7), "10");
  EXPECT_EQ(g.st().achievement[7], 11);
  g.clear_levels(11, 50);
  EXPECT_EQ(g.messages(), (Messages{k10Levels, k25Levels, k50Levels}));
  EXPECT_EQ(g.line(9), "50");  // the counters as the 50th clear found them
  EXPECT_EQ(g.st().achievement[8], 26);
  EXPECT_EQ(g.st().achievement[9], 51);
}

TEST(Achievements, StreakAnnouncedOnce) {
  TempDir dir;
  {
    Game g({}, dir.path().string());
    g.clear_levels(1, 10);
    EXPECT_EQ(g.messages(), Messages{k10Levels});
  }
  Sim s(1, dir.path().string());
  s.run("spawn achivement_computer 0 0");
  const std::size_t before = s.driver().messages().shown().size();
  EXPECT_EQ(s.st().norestart10, 11);
  for (int n = 11; n <= 20; ++n) {
    s.run("goto " + shared::level_screen_name(n));
    records::script_achievement_level_clear(s.world());
    s.st().norestart10 += 1;
  }
  EXPECT_EQ(s.driver().messages().shown().size(), before);
  s.run("goto room_achievements");
  EXPECT_EQ(s.first("ach_10inrow")->frame, 1);
}

TEST(Achievements, PaidRestartBreaksStreaksBelowThreshold) {
  // Eight clears, a paid restart on the ninth: the clear finds the
  // counters back at 1.
  Game g;
  g.clear_levels(1, 8);
  EXPECT_EQ(g.st().norestart10, 9);
  g.paid_restart(9);
  EXPECT_EQ(g.st().norestart10, 1);
  EXPECT_EQ(g.st().norestart25, 1);
  EXPECT_EQ(g.st().norestart50, 1);
  g.sim().run("goto room_game_level_9");
  records::script_achievement_level_clear(g.sim().world());
  EXPECT_EQ(g.st().norestart10, 1);
  EXPECT_TRUE(g.messages().empty());
  EXPECT_EQ(g.line(7), "1");
  EXPECT_EQ(g.line(19), "1");

  // Nine clears, a paid restart on the tenth: ten is already reached.
  Game h;
  h.clear_levels(1, 9);
  h.paid_restart(10);
  EXPECT_EQ(h.st().norestart10, 10);
  EXPECT_EQ(h.st().norestart25, 1);
  EXPECT_EQ(h.st().norestart50, 1);
  h.clear(10);
  EXPECT_EQ(h.messages(), Messages{k10Levels});
}

TEST(Achievements, TileWindows) {
  struct Case {
    double before, removed;
    const char* message;  // or null
    double after;
  };
  const Case cases[] = {
      {4990, 20, "Achievement Earned: 5000 TuVi's Saved!", 5101},
      {4990, 10, "Achievement Earned: 5000 TuVi's Saved!", 5101},
      {4990, 9, nullptr, 4999},
      {5090, 9, "Achievement Earned: 5000 TuVi's Saved!", 5101},
      {5090, 20, nullptr, 5110},  // passed the window between two clears
      {19990, 20, "Achievement Earned: 20000 TuVi's Saved!", 20101},
      {20090, 20, nullptr, 20110},
      {49995, 10, "Achievement Earned: 50000 TuVi's Saved!", 50101},
      {50100, 0, nullptr, 50100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.before) + " + " + std::to_string(c.removed));
    Game g;
    g.st().matched50000ach = c.before + c.removed;
    g.clear(3);
    EXPECT_EQ(g.messages(), c.message ? Messages{c.message} : Messages{});
    EXPECT_EQ(g.st().matched50000ach, c.after);
    EXPECT_EQ(g.line(14), records::format_whole(c.after));
    g.clear(4);  // never twice
    EXPECT_EQ(g.messages().size(), c.message ? 1u : 0u);
  }
  // Past the window without its announcement, the sticker lights all the same.
  Game g;
  g.st().matched50000ach = 5110;
  g.clear(3);
  g.sim().run("goto room_achievements");
  EXPECT_EQ(g.sim().first("ach_5000_saved")->frame, 1);
  EXPECT_EQ(g.sim().first("ach_20000_saved")->frame, 0);
}

TEST(Achievements, RestartAnnouncementsRepeatUntilTheNextRestart) {
  Game g(file_with({{19, "24"}, {20, "98"}}));
  g.paid_restart(5);
  EXPECT_EQ(g.line(19), "25");
  g.clear_levels(5, 7);
  EXPECT_EQ(g.messages(), (Messages{k25Restarts, k25Restarts, k25Restarts}));
  g.paid_restart(8);
  g.clear(8);
  EXPECT_EQ(g.messages(), (Messages{k25Restarts, k25Restarts, k25Restarts, k100Restarts}));
  EXPECT_EQ(g.st().restartach100, 100);
  EXPECT_EQ(g.line(20), "100");

  // A restart before any clear skips the 25 announcement for good.
  Game h(file_with({{19, "24"}}));
  h.paid_restart(5);
  h.paid_restart(5);
  h.clear(5);
  EXPECT_TRUE(h.messages().empty());
  EXPECT_EQ(h.st().restartach25, 26);
}

TEST(Achievements, SeveralAnnouncementsInStepOrder) {
  Game g;
  g.st().restartach25 = 25;
  g.st().restartach100 = 100;
  g.st().norestart10 = 10;
  g.st().norestart25 = 25;
  g.st().norestart50 = 50;
  g.st().matched50000ach = 5000;
  g.clear(12);
  EXPECT_EQ(g.messages(), (Messages{k25Restarts, k100Restarts, k10Levels, k25Levels, k50Levels,
                                    "Achievement Earned: 5000 TuVi's Saved!"}));
}

struct Row {
  const char* kind;
  const char* label;
};
const Row kRows[] = {
    {"ach_lvl10", "Level 10 Complete"},
    {"ach_lvl20", "Level 20 Complete"},
    {"ach_lvl30", "Level 30 Complete"},
    {"ach_lvl_50", "Level 50 Complete"},
    {"ach_lvl_75", "All Levels Complete"},
    {"ach_10inrow", "10 Levels without a restart!"},
    {"ach_25inrow", "25 Levels without a restart!"},
    {"ach_50inrow", "50 Levels without a restart!"},
    {"ach_5000_saved", "5000 TuVi's Saved"},
    {"ach_20000_saved", "20000 TuVi's Saved"},
    {"ach_50000_saved", "50000 TuVi's Saved"},
    {"ach_25_restarts", "25 Restarts"},
    {"ach_100_restarts", "100 Restarts"},
};

TEST(Achievements, Screen) {
  Game g;
  state::GameState& st = g.st();
  st.level10ach = 1;
  st.level20ach = 0;
  st.level30ach = 1;
  st.level50ach = 2;  // only 1 counts as earned
  st.level100ach = 1;
  st.achievement[7] = 11;
  st.achievement[8] = 24;
  st.achievement[9] = 51;
  st.norestart25 = 30;  // the streak stickers read the file's values
  st.matched50000ach = 20000;
  st.restartach25 = 25;
  st.restartach100 = 99;
  const int lit[] = {1, 0, 1, 0, 1, 1, 0, 1, 1, 1, 0, 1, 0};

  Sim& s = g.sim();
  s.run("goto room_achievements\nframes 3");
  ASSERT_EQ(s.world().current_screen(), shared::kAchievements);
  std::vector<engine::DrawCmd> labels;
  for (const engine::DrawCmd& c : s.world().last_draw().cmds)
    if (c.type == engine::DrawCmd::Type::text) labels.push_back(c);
  ASSERT_EQ(labels.size(), 13u);
  for (int r = 0; r < 13; ++r) {
    SCOPED_TRACE(kRows[r].kind);
    const engine::DrawCmd& c = labels[std::size_t(r)];
    EXPECT_EQ(c.text, kRows[r].label);
    EXPECT_EQ(c.x, 70);
    EXPECT_EQ(c.y, 116 + 48 * r);
    EXPECT_EQ(c.colour.hex(), "#FF00FF");
    EXPECT_EQ(c.align, engine::Align::left);
    EXPECT_EQ(c.font, shared::font_x_size14);
    ASSERT_EQ(s.count(kRows[r].kind), 1);
    const engine::Entity* e = s.first(kRows[r].kind);
    EXPECT_EQ(e->frame, lit[r]);
    EXPECT_EQ(e->x(), 20);
    EXPECT_NEAR(e->y() + 20, c.y + 12, 2);  // beside its label
  }

  // Decided once, on entering; the next entry shows the new state.
  st.level20ach = 1;
  s.run("frames 2");
  EXPECT_EQ(s.first("ach_lvl20")->frame, 0);
  s.run("goto room_menu\ngoto room_achievements");
  EXPECT_EQ(s.first("ach_lvl20")->frame, 1);
}

TEST(Achievements, ScreenShowsALevelClearedInBetween) {
  Game g;
  g.sim().run("goto room_achievements");
  EXPECT_EQ(g.sim().first("ach_lvl10")->frame, 0);
  g.clear(9);
  g.sim().run("goto room_achievements");
  EXPECT_EQ(g.sim().first("ach_lvl10")->frame, 1);
}

TEST(Achievements, AchPageLoadsThenOpensTheScreenAtOnce) {
  Game g;
  Sim& s = g.sim();
  s.run("goto room_menu\nspawn ach_page 220 400");
  std::ofstream(s.save_dir() / "qpnachv.zrt", std::ios::binary) << file_with({{7, "12"}});
  s.run("tapon ach_page");
  EXPECT_EQ(s.screen(), "room_achievements");
  EXPECT_EQ(s.count("t_checker_end"), 0);
  EXPECT_EQ(g.st().achievement[7], 11);
  EXPECT_EQ(g.st().norestart10, 1);
  EXPECT_EQ(s.first("ach_10inrow")->frame, 1);
}

// No save directory at all: the game plays on with what it holds in
// memory, and says nothing.
TEST(Achievements, UnwritableSaveDirectory) {
  TempDir dir;
  std::ofstream(dir.file("blocker")) << "x";
  Sim s(1, dir.file("blocker") + "/saves");
  ASSERT_EQ(s.start_error(), "");
  s.run("spawn achivement_computer 0 0\nspawn initialize_highscores 0 0");
  EXPECT_EQ(s.st().norestart10, 1);
  EXPECT_EQ(s.st().scores, std::vector<double>(11, 0));
  s.run("goto room_game_level_9");
  records::script_achievement_level_clear(s.world());
  records::script_achievement_paid_restart(s.world());
  s.st().currentscore = 40;
  records::script_hs_update(s.world());
  s.st().highestlevelplayed = 9;
  records::script_high_level_save(s.world());
  EXPECT_EQ(s.st().level10ach, 1);
  EXPECT_EQ(s.st().restartach25, 1);
  EXPECT_EQ(s.st().scores[0], 40);
  EXPECT_TRUE(s.driver().messages().shown().empty());
  s.run("goto room_achievements\nframes 1\ngoto room_game_highscore\nframes 1");
  EXPECT_EQ(s.screen(), "room_game_highscore");
}

}  // namespace
