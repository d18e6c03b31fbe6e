#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../support/sim.h"
#include "board/blocks.h"
#include "progress/kept_run.h"
#include "progress/progress.h"
#include "shared/cells.h"
#include "shared/screens.h"

namespace {

using progress::KeptRun;
using progress::read_kept_run_file;
using testing_support::Sim;
using testing_support::TempDir;

// Level 24 has a spawner, so its board holds a random draw.
constexpr int kLevel = 24;

// The board as the driver lists it: every block's kind and cell, in
// creation order, and each spawner's draw.
std::string board_of(Sim& s) {
  std::string out;
  for (engine::Entity* e : s.world().all()) {
    const std::string& kind = s.world().kinds().info(e->kind()).name;
    if (shared::cell_of_kind(kind) == '\0') continue;
    out += kind + "@" + std::to_string(int(e->x())) + "," + std::to_string(int(e->y()));
    if (const int d = board::spawner_draw(s.world(), *e); d >= 0) out += "~" + std::to_string(d);
    out += " ";
  }
  return out;
}

std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void write_file(const std::filesystem::path& p, std::string_view bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

// Level 24 entered, one group taken and the board come to rest.
void play_a_move(Sim& s) {
  s.run("goto room_game_level_24\nframes 2\nset currentscore 300\nset highestscore 310");
  s.run("tap " + Sim::centre(0, 10) + "\nframes 40");
}

TEST(KeptRun, KilledMidLevelComesBackOnTheSameBoardAndPaysTheSamePrice) {
  TempDir dir;
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(pipe_fds[0]);
    Sim s(7, dir.path().string());
    play_a_move(s);
    std::string report = board_of(s) + "\n" + std::to_string(s.st().currentscore) + " " +
                         std::to_string(s.st().highestscore) + "\n";
    if (::write(pipe_fds[1], report.data(), report.size()) < 0) ::_exit(2);
    ::close(pipe_fds[1]);
    // Still playing when the kill comes.
    for (;;) s.run("frames 1");
  }
  ::close(pipe_fds[1]);
  std::string report;
  char buf[4096];
  for (ssize_t n; (n = ::read(pipe_fds[0], buf, sizeof buf)) > 0;) report.append(buf, size_t(n));
  ::close(pipe_fds[0]);
  ::usleep(20000);
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  std::istringstream lines(report);
  std::string board_before;
  double score = 0, highest = 0;
  std::getline(lines, board_before);
  lines >> score >> highest;
  ASSERT_FALSE(board_before.empty());
  ASSERT_GT(score, 300) << "the move took nothing";

  // Another seed: nothing of the board may come from a new draw.
  Sim s(99, dir.path().string());
  s.run("frames 2");
  ASSERT_EQ(s.count("menu_continue"), 1);
  EXPECT_FALSE(s.first("tagline2")->visible);
  s.run("tapon menu_continue\nframes 20");
  ASSERT_EQ(s.screen(), shared::level_screen_name(kLevel));
  EXPECT_EQ(board_of(s), board_before);
  EXPECT_EQ(s.st().currentscore, score);
  EXPECT_EQ(s.st().highestscore, highest);

  s.run("tapon restartlevel\nframes 1\ntapon restartyes\nframes 30");
  EXPECT_EQ(s.screen(), shared::level_screen_name(kLevel));
  EXPECT_EQ(s.st().currentscore, score - progress::restart_cost(kLevel));
}

// The file a real game keeps at rest on level 24.
std::string a_kept_board() {
  Sim s;
  play_a_move(s);
  return read_file(s.save_dir() / progress::kKeptRunFile);
}

TEST(KeptRun, TheFileReadsBackAsWritten) {
  const std::string bytes = a_kept_board();
  const std::optional<KeptRun> run = read_kept_run_file(bytes);
  ASSERT_TRUE(run) << bytes;
  EXPECT_EQ(run->level, kLevel);
  EXPECT_GT(run->board.size(), 10u);
  EXPECT_EQ(progress::kept_run_file(*run), bytes);
  const KeptRun fact{.level = 0, .next_screen = shared::level_screen_id(13), .score = 40,
                     .highest = 45};
  EXPECT_EQ(read_kept_run_file(progress::kept_run_file(fact)), fact);
}

TEST(KeptRun, EveryCutOfTheFileIsNoRun) {
  const std::string bytes = a_kept_board();
  for (std::size_t n = 0; n < bytes.size(); ++n)
    EXPECT_FALSE(read_kept_run_file(bytes.substr(0, n))) << "cut at " << n;
}

// Files the game would never write, each a line changed from a good one.
TEST(KeptRun, FilesThatBreakTheRulesAreNoRun) {
  const std::string head = "tuvis-run 1\nlevel 24\nscore 30\nhighest 30\n";
  ASSERT_TRUE(read_kept_run_file(head + "board 2\n0 10 A\n1 10 1 B\nend\n"));
  const char* bad[] = {
      "tuvis-run 2\nlevel 24\nscore 30\nhighest 30\nboard 1\n0 10 A\nend\n",  // another version
      "tuvis-run 1\nlevel 0\nscore 30\nhighest 30\nboard 1\n0 10 A\nend\n",   // no such level
      "tuvis-run 1\nlevel 101\nscore 30\nhighest 30\nboard 1\n0 10 A\nend\n",
      "tuvis-run 1\nlevel 24\nscore -3\nhighest 30\nboard 1\n0 10 A\nend\n",
      "tuvis-run 1\nlevel 24\nscore 30\nhighest 30\nboard 2\n0 10 A\nend\n",  // count differs
      "tuvis-run 1\nlevel 24\nscore 30\nhighest 30\nboard 2\n0 10 A\n0 10 B\nend\n",  // one cell
      "tuvis-run 1\nlevel 24\nscore 30\nhighest 30\nboard 1\n7 10 A\nend\n",  // off the board
      "tuvis-run 1\nlevel 24\nscore 30\nhighest 30\nboard 1\n0 11 A\nend\n",
      "tuvis-run 1\nlevel 24\nscore 30\nhighest 30\nboard 1\n0 10 Z\nend\n",  // no such kind
      "tuvis-run 1\nlevel 24\nscore 30\nhighest 30\nboard 1\n0 10 #\nend\n",  // no tile left
      "tuvis-run 1\nlevel 24\nscore 30\nhighest 30\nboard 2\n0 10 A\n1 10 1 D\nend\n",  // draw
      "tuvis-run 1\nlevel 24\nscore 30\nhighest 30\nboard 2\n0 10 A\n1 10 1\nend\n",
      "tuvis-run 1\nlevel 24\nscore 30\nhighest 30\nboard 1\n0 10 A B\nend\n",
      "tuvis-run 1\nlevel 24\nscore 30\nhighest 30\nboard 1\n0 10 A\nend\nend\n",
      "tuvis-run 1\r\nlevel 24\nscore 30\nhighest 30\nboard 1\n0 10 A\nend\n",
      "tuvis-run 1\nfact 3\nscore 30\nhighest 30\nend\n",  // no screen a fact leads to
      "tuvis-run 1\nfact 12\nscore 30\nhighest 30\nboard 1\n0 10 A\nend\n",
  };
  for (const char* b : bad) EXPECT_FALSE(read_kept_run_file(b)) << b;
}

// A damaged file costs nothing else: the menu offers no run, the other
// saves load, and play keeps a good run over it.
TEST(KeptRun, ADamagedFileIsIgnored) {
  const std::string good = a_kept_board();
  for (const std::string& damaged :
       {good.substr(0, good.size() / 2), std::string("\0\xff\x01garbage", 10), std::string()}) {
    TempDir dir;
    write_file(dir.path() / progress::kKeptRunFile, damaged);
    write_file(dir.path() / "kvscores.ini", "[past_scores]\n0=77\n");
    Sim s(1, dir.path().string());
    s.run("frames 2");
    EXPECT_EQ(s.count("menu_continue"), 0);
    EXPECT_TRUE(s.first("tagline2")->visible);
    EXPECT_EQ(s.st().scores[0], 77);
    EXPECT_EQ(read_file(dir.path() / progress::kKeptRunFile), damaged);
    s.run("tapon menu_gotogame\nframes 20");
    EXPECT_TRUE(read_kept_run_file(read_file(dir.path() / progress::kKeptRunFile)));
  }
}

TEST(KeptRun, PlayStartsANewRunAndReplacesTheKeptOneOnlyWhenItStarts) {
  TempDir dir;
  {
    Sim s(1, dir.path().string());
    play_a_move(s);
  }
  const std::string kept = read_file(dir.path() / progress::kKeptRunFile);
  Sim s(1, dir.path().string());
  s.run("frames 2\ntapon menu_gotogame\nframes 5");
  EXPECT_EQ(read_file(dir.path() / progress::kKeptRunFile), kept);  // still on the menu
  s.run("frames 20");
  ASSERT_EQ(s.screen(), s.world().screen(shared::kFactScreen).name);
  const auto fact = read_kept_run_file(read_file(dir.path() / progress::kKeptRunFile));
  ASSERT_TRUE(fact);
  EXPECT_EQ(fact->level, 0);
  EXPECT_EQ(fact->next_screen, shared::level_screen_id(1));
  EXPECT_EQ(fact->score, 0);

  // Kept on the fact screen, the run goes on from the fact screen.
  Sim again(1, dir.path().string());
  again.run("frames 2\nset currentscore 0\ntapon menu_continue\nframes 20");
  EXPECT_EQ(again.screen(), again.world().screen(shared::kFactScreen).name);
  EXPECT_EQ(again.st().nextlevel, shared::level_screen_id(1));
}

// The end of a run, the game-won screen and a full restart leave nothing
// to continue.
TEST(KeptRun, TheEndOfARunRemovesIt) {
  const struct {
    const char* name;
    const char* script;
  } ends[] = {
      {"run ended in the restart dialog",
       "set currentscore 3\ntapon restartlevel\nframes 1\ntapon restartyes\nframes 5"},
      {"game won", "goto room_gamewon\nframes 1"},
      {"full restart", "spawn restart 220 100\nframes 1\ntapon restart\nframes 1"},
  };
  for (const auto& end : ends) {
    SCOPED_TRACE(end.name);
    TempDir dir;
    Sim s(1, dir.path().string());
    play_a_move(s);
    ASSERT_TRUE(std::filesystem::exists(dir.path() / progress::kKeptRunFile));
    s.run(end.script);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / progress::kKeptRunFile));
    Sim after(1, dir.path().string());
    after.run("frames 1");
    EXPECT_EQ(after.count("menu_continue"), 0);
  }
}

// Nothing is kept while the board is on the move or a dialog is open: a
// board kept then would not be one the player could go on from.
TEST(KeptRun, KeepsOnlyABoardAtRest) {
  TempDir dir;
  Sim s(1, dir.path().string());
  play_a_move(s);
  const std::filesystem::path file = dir.path() / progress::kKeptRunFile;
  const std::string at_rest = read_file(file);
  s.run("tap " + Sim::centre(1, 10));
  for (int f = 0; f < 4; ++f) {
    EXPECT_EQ(read_file(file), at_rest) << "frame " << f;
    s.run("frames 1");
  }
  s.run("frames 40");
  const std::string after = read_file(file);
  EXPECT_NE(after, at_rest);
  s.run("tapon restartlevel\nframes 10");
  EXPECT_EQ(read_file(file), after);
}

}  // namespace
