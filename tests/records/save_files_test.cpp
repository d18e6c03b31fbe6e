// The three save files: their bytes, their loads, and what a load makes of
// files the game did not write.
#include "records/save_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/common/file_storage.h"
#include "records/records.h"
#include "support/records.h"
#include "support/sim.h"

namespace {

using namespace std::string_literals;
using testing_support::MiniWorld;
using testing_support::TempDir;

const std::string kDefaultFile = "0\n0\n0\n0\n0\n0\n1\n1\n1\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0";

// Lines 1 to 21 joined by LF, with one after the last.
std::string lines(const std::vector<std::string>& v, std::string_view end = "\n") {
  std::string out;
  for (const std::string& s : v) out += s + std::string(end);
  return out;
}

std::vector<std::string> counting_lines() {
  std::vector<std::string> v;
  for (int k = 1; k <= 21; ++k) v.push_back(std::to_string(k + 100));
  return v;
}

std::array<double, 22> loaded(MiniWorld& m) {
  std::array<double, 22> a{};
  for (int k = 1; k <= 21; ++k) a[std::size_t(k)] = m.st.achievement[k];
  return a;
}

// Slot k at its default, but for the given (slot, value) pairs.
std::array<double, 22> defaults_but(std::initializer_list<std::pair<int, double>> set) {
  std::array<double, 22> a{};
  for (int k = 1; k <= 21; ++k) a[std::size_t(k)] = records::achievement_default(k);
  for (const auto& [k, v] : set) a[std::size_t(k)] = v;
  return a;
}

TEST(SaveFiles, BytesAsWritten) {
  MiniWorld m;
  records::script_write_achievement_file(m.world);
  EXPECT_EQ(m.storage.files["qpnachv.zrt"], kDefaultFile);

  for (int k = 1; k <= 21; ++k) m.st.slot(k) = k == 14 ? 5101 : k;
  records::script_achievement_save(m.world);
  EXPECT_EQ(m.storage.files["qpnachv.zrt"],
            "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n5101\n15\n16\n17\n18\n19\n20\n21\n");
  EXPECT_EQ(m.st.acharray.at(1).at(14), "5101");

  m.st.highestlevelplayed = 12;
  records::script_high_level_save(m.world);
  EXPECT_EQ(m.storage.files["hilvl.xyz"], "12");

  m.st.scores = {900, 700, 500, 0, 0, 0, 0, 0, 0, 0, 0};
  records::script_hs_save(m.world);
  EXPECT_EQ(m.storage.files["kvscores.ini"],
            "[past_scores]\n0=900\n1=700\n2=500\n3=0\n4=0\n5=0\n6=0\n7=0\n8=0\n9=0\n");
  m.st.scores.assign(11, 1);
  records::script_hs_load(m.world);
  EXPECT_EQ(m.st.scores, (std::vector<double>{900, 700, 500, 0, 0, 0, 0, 0, 0, 0, 1}));
}

// Both line-end forms, and the clamps of slots 7 to 9 at their thresholds.
TEST(SaveFiles, AchievementLoads) {
  struct Case {
    const char* name;
    std::string file;
    std::array<double, 22> want;
  };
  auto with = [](std::initializer_list<std::pair<int, std::string>> set) {
    std::vector<std::string> v(21, "0");
    for (const auto& [k, s] : set) v[std::size_t(k - 1)] = s;
    return lines(v);
  };
  const Case cases[] = {
      {"default file, no final line end", kDefaultFile, defaults_but({})},
      {"saved file, 21 line ends", lines(counting_lines()), {0,   101, 102, 103, 104, 105, 106, 11,
                                                             26,  51,  110, 111, 112, 113, 114, 115,
                                                             116, 117, 118, 119, 120, 121}},
      {"line 7 at 9 stays", with({{7, "9"}, {8, "24"}, {9, "49"}}),
       defaults_but({{7, 9}, {8, 24}, {9, 49}})},
      {"at the thresholds", with({{7, "10"}, {8, "25"}, {9, "50"}}),
       defaults_but({{7, 11}, {8, 26}, {9, 51}})},
      {"past them", with({{7, "12"}, {8, "300"}, {9, "51"}}),
       defaults_but({{7, 11}, {8, 26}, {9, 51}})},
      {"line 7 at 300", with({{7, "300"}, {8, "0"}, {9, "0"}}),
       defaults_but({{7, 11}, {8, 0}, {9, 0}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MiniWorld m;
    m.storage.files["qpnachv.zrt"] = c.file;
    records::script_achievement_load(m.world);
    EXPECT_EQ(loaded(m), c.want);
    EXPECT_EQ(m.storage.files["qpnachv.zrt"], c.file);  // a load writes nothing
  }
}

TEST(SaveFiles, SaveThenLoadClampsInMemoryOnly) {
  MiniWorld m;
  for (int k = 1; k <= 21; ++k) m.st.slot(k) = 0;
  m.st.norestart10 = 10;
  records::script_achievement_save(m.world);
  records::script_achievement_load(m.world);
  EXPECT_EQ(m.st.achievement[7], 11);
  EXPECT_EQ(m.st.norestart10, 10);  // a load never touches the slot fields
  EXPECT_EQ(m.st.acharray.at(1).at(7), "10");
  EXPECT_EQ(m.storage.files["qpnachv.zrt"].substr(0, 15), "0\n0\n0\n0\n0\n0\n10\n");
}

TEST(SaveFiles, MissingFiles) {
  MiniWorld m;
  m.st.scores.assign(11, 5);
  records::script_hs_load(m.world);
  EXPECT_EQ(m.st.scores, std::vector<double>(11, 5));

  m.st.highestlevelplayed = 0;
  records::script_high_level_load(m.world);
  EXPECT_EQ(m.st.highestlevelplayed, 0);

  // A load that finds no achievements file writes the default and reads
  // nothing.
  m.st.achievement[7] = 4;
  records::script_achievement_load(m.world);
  EXPECT_EQ(m.st.achievement[7], 4);
  EXPECT_EQ(m.storage.files["qpnachv.zrt"], kDefaultFile);
  EXPECT_EQ(m.storage.files.count("hilvl.xyz"), 0u);
  EXPECT_EQ(m.storage.files.count("kvscores.ini"), 0u);
  EXPECT_EQ(m.storage.reads, 0);
}

TEST(SaveFiles, HighscoreLoads) {
  struct Case {
    const char* name;
    std::string file;
    std::array<double, 10> want;
  };
  const std::string good = "[past_scores]\n0=900\n1=800\n2=700\n3=600\n4=500\n";
  const Case cases[] = {
      {"key 7 missing",
       "[past_scores]\n0=10\n1=9\n2=8\n3=7\n4=6\n5=5\n6=4\n8=2\n9=1\n",
       {10, 9, 8, 7, 6, 5, 4, 0, 2, 1}},
      {"CR-LF and blanks",
       "[past_scores]\r\n 0 = 900 \r\n1=\t800\r\n",
       {900, 800, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"values that are no number",
       "[past_scores]\n0=abc\n1=-5\n2=12.5\n3=nan\n4=inf\n5=99999999999\n6=\n7=1e3\n8=42\n",
       {0, 0, 0, 0, 0, 0, 0, 0, 42, 0}},
      {"keys outside the section",
       "0=900\n[other]\n1=800\n[past_scores]\n2=700\n",
       {0, 0, 700, 0, 0, 0, 0, 0, 0, 0}},
      {"other keys and lines",
       good + "10=5\nx=1\n; comment\ngarbage\n[past_scores\n",
       {900, 800, 700, 600, 500, 0, 0, 0, 0, 0}},
      {"the last of two equal keys", good + "0=1000\n", {1000, 800, 700, 600, 500, 0, 0, 0, 0, 0}},
      {"binary", "\0\xff[past_scores]\x01\n0=\x80\x81\n\0\0"s, {}},
      {"empty", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MiniWorld m;
    m.st.scores.assign(11, 3);
    m.storage.files["kvscores.ini"] = c.file;
    records::script_hs_load(m.world);
    ASSERT_EQ(m.st.scores.size(), 11u);
    for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(m.st.scores[i], c.want[i]) << "place " << i;
    EXPECT_EQ(m.st.scores[10], 3);
  }
}

TEST(SaveFiles, HighLevelLoads) {
  struct Case {
    std::string file;
    double want;  // the field held 7 before the load
  };
  const Case cases[] = {
      {"12", 12},
      {"12\n", 12},
      {"12\r\n", 12},
      {" 12 ", 12},
      {"0", 0},
      {"", 7},
      {"abc", 7},
      {"-1", 7},
      {"99999999999", 7},
      {"nan", 7},
      {"inf", 7},
      {"\n12", 7},
      {std::string("\0\x01\xfe", 3), 7},
      // One number read from the start: what follows the digits is not read.
      {"5x", 5},
      {"12abc", 12},
      {"1.5", 1},
      {"1 2", 1},
      {"30\n40", 30},
      {std::string("12\0", 3), 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("file: " + c.file);
    MiniWorld m;
    m.st.highestlevelplayed = 7;
    m.storage.files["hilvl.xyz"] = c.file;
    records::script_high_level_load(m.world);
    EXPECT_EQ(m.st.highestlevelplayed, c.want);
  }
}

// A bad line loads as its slot's default; every good line still loads.
TEST(SaveFiles, MalformedAchievementFiles) {
  std::vector<std::string> v = counting_lines();
  auto replace = [&](int k, std::string s) {
    std::vector<std::string> out = v;
    out[std::size_t(k - 1)] = std::move(s);
    return lines(out);
  };
  const std::array<double, 22> all = {0,   101, 102, 103, 104, 105, 106, 11,  26,  51,  110,
                                      111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121};
  auto all_but = [&](std::initializer_list<std::pair<int, double>> set) {
    std::array<double, 22> a = all;
    for (const auto& [k, x] : set) a[std::size_t(k)] = x;
    return a;
  };
  std::string binary;
  for (int i = 0; i < 600; ++i) binary += char((i * 131 + 7) % 256);
  std::string huge = lines(v) + std::string(200 * 1024, '7');
  std::string cut_in_line_2 = "5\n" + std::string(records::kReadLimit, '6');

  struct Case {
    const char* name;
    std::string file;
    std::array<double, 22> want;
  };
  const Case cases[] = {
      {"fewer than 21 lines", "5\n6\n15", defaults_but({{1, 5}, {2, 6}, {3, 15}})},
      {"empty file", "", defaults_but({})},
      {"no number", replace(2, "abc"), all_but({{2, 0}})},
      {"empty line", replace(8, ""), all_but({{8, 1}})},
      {"negative", replace(1, "-3"), all_but({{1, 0}})},
      {"sign", replace(1, "+3"), all_but({{1, 0}})},
      {"fraction", replace(14, "12.5"), all_but({{14, 0}})},
      {"whole fraction", replace(14, "12.0"), all_but({{14, 0}})},
      {"exponent", replace(14, "1e4"), all_but({{14, 0}})},
      {"too large for an int", replace(9, "2147483648"), all_but({{9, 1}})},
      {"largest int", replace(14, "2147483647"), all_but({{14, 2147483647}})},
      {"leading zeros", replace(14, "0005101"), all_but({{14, 5101}})},
      {"nan", replace(7, "nan"), all_but({{7, 1}})},
      {"inf", replace(20, "inf"), all_but({{20, 0}})},
      {"text after the number", replace(19, "25 restarts"), all_but({{19, 0}})},
      {"blanks around", replace(19, " \t25 "), all_but({{19, 25}})},
      {"CR-LF", lines(v, "\r\n"), all},
      {"CR-LF, no final line end", lines(v, "\r\n").substr(0, lines(v, "\r\n").size() - 2), all},
      {"more than 21 lines", lines(v) + "1\n2\n3\n", all},
      {"binary", binary, defaults_but({})},
      {"NUL inside a line",
       replace(3, std::string("1\0"
                              "2",
                              3)),
       all_but({{3, 0}})},
      {"huge tail", huge, all},
      {"read cut inside line 2", cut_in_line_2, defaults_but({{1, 5}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MiniWorld m;
    m.storage.files["qpnachv.zrt"] = c.file;
    records::script_achievement_load(m.world);
    EXPECT_EQ(loaded(m), c.want);
    EXPECT_EQ(m.storage.files["qpnachv.zrt"], c.file);
  }
}

// A file the game did not write stays as it is through start-up and loads,
// and is written whole, in good form, by the next save of that file.
TEST(SaveFiles, MalformedFileRewrittenAtNextSave) {
  MiniWorld m;
  const std::string ach = "3\r\nxx\n";
  const std::string ini = "[past_scores]\n0=lots\n1=40\n";
  m.storage.files = {{"qpnachv.zrt", ach}, {"kvscores.ini", ini}, {"hilvl.xyz", "x"}};
  records::script_check_achievements(m.world);
  records::script_achievement_load(m.world);
  m.st.scores.assign(11, 0);
  records::script_hs_load(m.world);
  records::script_high_level_load(m.world);
  EXPECT_EQ(m.storage.files["qpnachv.zrt"], ach);
  EXPECT_EQ(m.storage.files["kvscores.ini"], ini);
  EXPECT_EQ(m.storage.files["hilvl.xyz"], "x");
  EXPECT_EQ(m.st.scores[1], 40);
  EXPECT_EQ(m.st.achievement[1], 3);

  for (int k = 1; k <= 21; ++k) m.st.slot(k) = m.st.achievement[k];
  records::script_achievement_save(m.world);
  EXPECT_EQ(m.storage.files["qpnachv.zrt"],
            "3\n0\n0\n0\n0\n0\n1\n1\n1\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n");
  records::script_hs_save(m.world);
  EXPECT_EQ(m.storage.files["kvscores.ini"],
            "[past_scores]\n0=0\n1=40\n2=0\n3=0\n4=0\n5=0\n6=0\n7=0\n8=0\n9=0\n");
}

// A save that fails leaves the file as it was and keeps what it would
// have saved in memory: the reloads the game makes (the achievements after
// each save, the highest level at every menu) take the session's values,
// not the older file's; the next save that works writes them.
TEST(SaveFiles, FailedSavesKeepTheSession) {
  MiniWorld m;
  m.storage.files["qpnachv.zrt"] = kDefaultFile;
  m.storage.files["hilvl.xyz"] = "4";
  records::script_achievement_load(m.world);
  m.storage.fail_writes = true;
  for (int k = 1; k <= 21; ++k) m.st.slot(k) = 9;
  records::script_achievement_save(m.world);
  records::script_achievement_load(m.world);
  EXPECT_EQ(m.st.achievement[1], 9);
  EXPECT_EQ(m.st.acharray.at(1).at(1), "9");
  EXPECT_EQ(m.storage.files["qpnachv.zrt"], kDefaultFile);

  m.st.highestlevelplayed = 57;
  records::script_high_level_save(m.world);
  m.st.highestlevelplayed = 0;  // as the menu does before its load
  records::script_high_level_load(m.world);
  EXPECT_EQ(m.st.highestlevelplayed, 57);
  EXPECT_EQ(m.storage.files["hilvl.xyz"], "4");

  m.st.scores.assign(11, 0);
  m.st.scores[0] = 700;
  records::script_hs_save(m.world);
  m.st.scores.assign(11, 0);  // as the high-score table does at start
  records::script_hs_load(m.world);
  EXPECT_EQ(m.st.scores[0], 700);

  // The folder mends: the next saves write the session's values, and
  // loads read the files again.
  m.storage.fail_writes = false;
  records::script_achievement_save(m.world);
  records::script_high_level_save(m.world);
  EXPECT_EQ(m.storage.files["qpnachv.zrt"].substr(0, 4), "9\n9\n");
  EXPECT_EQ(m.storage.files["hilvl.xyz"], "57");
  m.storage.files["hilvl.xyz"] = "58";
  records::script_high_level_load(m.world);
  EXPECT_EQ(m.st.highestlevelplayed, 58);
}

// With no file and a folder that takes none, the slots start as a fresh
// file holds them (the streaks at 1), and later loads keep the session.
TEST(SaveFiles, UnwritableFolderStartsFromDefaults) {
  MiniWorld m;
  m.storage.fail_writes = true;
  records::script_achievement_load(m.world);
  EXPECT_EQ(loaded(m), defaults_but({}));
  ASSERT_GE(m.st.acharray.size(), 2u);
  m.st.achievement[7] = 4;
  records::script_achievement_load(m.world);
  EXPECT_EQ(m.st.achievement[7], 4);

  // A file there that cannot be read: defaults in memory, the file kept.
  MiniWorld u;
  u.storage.files["qpnachv.zrt"] = "5\n5\n5\n";
  u.storage.unreadable = true;
  records::script_achievement_load(u.world);
  EXPECT_EQ(loaded(u), defaults_but({}));
  for (int k = 1; k <= 21; ++k) u.st.slot(k) = 3;
  records::script_achievement_save(u.world);
  EXPECT_EQ(u.storage.files["qpnachv.zrt"], "5\n5\n5\n");
  EXPECT_EQ(u.storage.writes, 0);
  EXPECT_FALSE(u.storage.write_failing());  // told as a kept file, not as a failing save
}

// A counter past the largest value a load takes back is saved as that
// value, so that it reloads as itself and not as a bad line.
TEST(SaveFiles, CountersSaturate) {
  MiniWorld m;
  m.st.matched50000ach = 2147483648.0;
  m.st.scores.assign(11, 0);
  m.st.scores[0] = 1e300;
  m.st.highestlevelplayed = 5e9;
  records::script_achievement_save(m.world);
  records::script_hs_save(m.world);
  records::script_high_level_save(m.world);
  EXPECT_EQ(m.st.matched50000ach, 2147483647.0);

  MiniWorld r;
  r.storage.files = m.storage.files;
  records::script_achievement_load(r.world);
  r.st.scores.assign(11, 0);
  records::script_hs_load(r.world);
  records::script_high_level_load(r.world);
  EXPECT_EQ(r.st.achievement[14], 2147483647.0);
  EXPECT_EQ(r.st.scores[0], 2147483647.0);
  EXPECT_EQ(r.st.highestlevelplayed, 2147483647.0);
}

// A save file of gigabytes (sparse, so it costs no disk): only its first
// 64 KiB are read, and its 21 lines load.
TEST(SaveFiles, GigabyteFileOnDisk) {
  TempDir dir;
  {
    std::ofstream out(dir.file("qpnachv.zrt"), std::ios::binary);
    out << "4\n5\n6\n";
  }
  const int fd = ::open(dir.file("qpnachv.zrt").c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, off_t(4) << 30), 0);
  ::close(fd);

  MiniWorld m;
  platform::FileStorage files(dir.path().string());
  m.world.services().use(files);
  records::script_achievement_load(m.world);
  EXPECT_EQ(loaded(m), defaults_but({{1, 4}, {2, 5}, {3, 6}}));
  EXPECT_EQ(m.st.acharray.at(1).at(3), "6");
  EXPECT_EQ(m.st.acharray.at(1).at(4), "");
}

// The value a file holds after a load, read back through the routines.
double load_value(const std::string& dir, int file) {
  MiniWorld m;
  platform::FileStorage fs(dir);
  m.world.services().use(fs);
  m.st.scores.assign(11, -1);
  m.st.highestlevelplayed = -1;
  m.st.achievement[1] = -1;
  switch (file) {
    case 0: records::script_achievement_load(m.world); return m.st.achievement[1];
    case 1: records::script_hs_load(m.world); return m.st.scores[0];
    default: records::script_high_level_load(m.world); return m.st.highestlevelplayed;
  }
}

// Every slot, place and the highest level at v, saved.
void save_all(MiniWorld& m, double v) {
  for (int k = 1; k <= 21; ++k) m.st.slot(k) = v;
  m.st.scores.assign(11, v);
  m.st.highestlevelplayed = v;
  records::script_achievement_save(m.world);
  records::script_hs_save(m.world);
  records::script_high_level_save(m.world);
}

// A game killed at any moment while it saves leaves each file as it was
// or as one whole new save, never torn.
TEST(SaveFiles, KillDuringSaveLeavesOldOrNew) {
  TempDir dir;
  const std::string d = dir.path().string();
  const char* names[] = {"qpnachv.zrt", "kvscores.ini", "hilvl.xyz"};
  platform::FileStorage fs(d);
  std::optional<std::string> before[3];
  // Kill anywhere from before the first save to a few saves later, however
  // fast this disk syncs.
  double save_us = 1000;
  for (int i = 0; i < 3; ++i) {
    MiniWorld m;
    m.world.services().use(fs);
    const auto t0 = std::chrono::steady_clock::now();
    save_all(m, 0);
    const auto t1 = std::chrono::steady_clock::now();
    save_us = std::max(save_us, std::chrono::duration<double, std::micro>(t1 - t0).count());
  }
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<int> delay_us(0, int(3 * save_us));
  for (int f = 0; f < 3; ++f) before[f] = fs.read(names[f], 1 << 20);
  int changed = 0;
  for (int round = 1; round <= 200; ++round) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      MiniWorld m;
      platform::FileStorage child(d);
      m.world.services().use(child);
      for (int j = 0;; j = (j + 1) % 100000) save_all(m, round * 100000.0 + j);
    }
    ::usleep(useconds_t(delay_us(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    for (int f = 0; f < 3; ++f) {
      SCOPED_TRACE(std::string(names[f]) + ", round " + std::to_string(round));
      const std::optional<std::string> now = fs.read(names[f], 1 << 20);
      if (now == before[f]) continue;
      ++changed;
      ASSERT_TRUE(now.has_value());
      const double v = load_value(d, f);
      EXPECT_EQ(int(v) / 100000, round);
      MiniWorld expect;
      save_all(expect, v);
      EXPECT_EQ(*now, expect.storage.files[names[f]]);
      before[f] = now;
    }
  }
  RecordProperty("file_changes", changed);
  EXPECT_GT(changed, 100);  // the kills did land between saves
}

}  // namespace

namespace {

// Whether `bytes` are one whole save of `file` (0 achievements, 1 high
// scores, 2 highest level): the bytes the game writes for the value they
// load as.
bool whole_save(int file, const std::string& bytes) {
  double v = 0;
  if (file == 0) {
    v = records::read_achievement_file(bytes).value[1];
  } else if (file == 1) {
    v = records::read_highscore_file(bytes)[0];
  } else {
    const std::optional<int> level = records::read_high_level_file(bytes);
    if (!level) return false;
    v = *level;
  }
  MiniWorld expect;
  save_all(expect, v);
  const char* names[] = {"qpnachv.zrt", "kvscores.ini", "hilvl.xyz"};
  return bytes == expect.storage.files[names[file]];
}

int temp_files_in(const std::string& dir) {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    for (const std::string_view name : records::kSaveFiles)
      n += platform::is_temp_name_of(e.path().filename().string(), name);
  return n;
}

// A game that saves without end, each save's values tagged with `tag`.
[[noreturn]] void save_forever(const std::string& dir, int tag) {
  MiniWorld m;
  platform::FileStorage files(dir);
  m.world.services().use(files);
  for (int j = 0;; j = (j + 1) % 10000) save_all(m, tag * 10000.0 + j);
}

// Two games on one folder where the lock is not honoured (a network file
// system): both save at once, a reader reads all the while, and both are
// killed at random moments. Every read and every file left is one whole
// save: each writer has temporary files of its own.
TEST(SaveFiles, TwoGamesSavingAtOnceNeverTearAFile) {
  TempDir dir;
  const std::string d = dir.path().string();
  const char* names[] = {"qpnachv.zrt", "kvscores.ini", "hilvl.xyz"};
  platform::FileStorage fs(d);
  std::mt19937 rng(16);
  std::uniform_int_distribution<int> delay_us(0, 20000);
  long reads = 0, torn_reads = 0, torn_left = 0;
  bool saved[3] = {};
  for (int round = 1; round <= 40; ++round) {
    pid_t pids[2];
    for (int k = 0; k < 2; ++k) {
      pids[k] = ::fork();
      ASSERT_GE(pids[k], 0);
      if (pids[k] == 0) save_forever(d, 2 * round + k);
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(25);
    while (std::chrono::steady_clock::now() < until)
      for (int f = 0; f < 3; ++f)
        if (const auto bytes = fs.read(names[f], 1 << 20)) {
          ++reads;
          torn_reads += !whole_save(f, *bytes);
        }
    for (const pid_t pid : pids) {
      ::usleep(useconds_t(delay_us(rng)));
      ::kill(pid, SIGKILL);
    }
    for (const pid_t pid : pids) ::waitpid(pid, nullptr, 0);
    // A file once saved stays, whole (on a busy machine the first round may
    // end before a writer has saved at all).
    for (int f = 0; f < 3; ++f) {
      const auto bytes = fs.read(names[f], 1 << 20);
      torn_left += bytes ? !whole_save(f, *bytes) : saved[f];
      saved[f] = saved[f] || bytes.has_value();
    }
  }
  EXPECT_EQ(torn_reads, 0) << "of " << reads << " reads";
  EXPECT_EQ(torn_left, 0);
  EXPECT_GT(reads, 1000);
  RecordProperty("reads", int(reads));
}

// With the lock: the second game finds the folder in use and writes
// nothing; once the first is killed mid-save, the next game takes the lock
// and the temporary file the killed one left goes.
TEST(SaveFiles, TheLockKeepsASecondGameOutAndOutlivesNoKill) {
  TempDir dir;
  const std::string d = dir.path().string();
  std::mt19937 rng(61);
  std::uniform_int_distribution<int> delay_us(0, 5000);
  int left_behind = 0;
  for (int round = 1; round <= 30; ++round) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t first = ::fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
      const platform::SaveFolder folder(d, records::kSaveFiles);
      if (folder.status() != platform::SaveFolder::Status::ours) ::_exit(3);
      ASSERT_EQ(::write(ready[1], "x", 1), 1);
      save_forever(d, 1);
    }
    ::close(ready[1]);
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1) << "the first game did not take the lock";
    ::close(ready[0]);

    const pid_t second = ::fork();
    ASSERT_GE(second, 0);
    if (second == 0) {
      const platform::SaveFolder folder(d, records::kSaveFiles);
      if (folder.status() != platform::SaveFolder::Status::in_use) ::_exit(4);
      ::_exit(0);  // as the game: says so and writes nothing
    }
    int status = 0;
    ::waitpid(second, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;

    ::usleep(useconds_t(delay_us(rng)));
    ::kill(first, SIGKILL);
    ::waitpid(first, nullptr, 0);
    left_behind += temp_files_in(d);
    {
      const platform::SaveFolder next(d, records::kSaveFiles);
      EXPECT_EQ(next.status(), platform::SaveFolder::Status::ours);
      EXPECT_EQ(temp_files_in(d), 0);
    }
    for (int f = 0; f < 3; ++f) {
      const char* names[] = {"qpnachv.zrt", "kvscores.ini", "hilvl.xyz"};
      const auto bytes = platform::FileStorage(d).read(names[f], 1 << 20);
      if (bytes) {
        EXPECT_TRUE(whole_save(f, *bytes)) << names[f] << ", round " << round;
      }
    }
  }
  RecordProperty("temp_files_left_by_kills", left_behind);
}

// Files planted where the game writes (a FIFO, a link out of the folder, a
// folder) never hold the game, are never written through and are left as
// they are; the saves still land, whole.
TEST(SaveFiles, PlantedFilesTable) {
  enum class Plant { fifo, link, folder };
  struct Case {
    const char* name;
    std::string at;  // the planted name in the save folder
    Plant plant;
    bool saves;  // whether the save of every file still lands
    platform::SaveFolder::Status lock;
  };
  using S = platform::SaveFolder::Status;
  const Case cases[] = {
      {"FIFO at the old temporary name", "qpnachv.zrt.tmp", Plant::fifo, true, S::ours},
      {"link at the old temporary name", "qpnachv.zrt.tmp", Plant::link, true, S::ours},
      {"folder at the old temporary name", "hilvl.xyz.tmp", Plant::folder, true, S::ours},
      {"FIFO at a temporary name", "kvscores.ini.tmp.abcDEF", Plant::fifo, true, S::ours},
      {"link at a temporary name", "qpnachv.zrt.tmp.abc123", Plant::link, true, S::ours},
      {"FIFO at the lock's name", "tuvis.lock", Plant::fifo, true, S::no_lock},
      {"link at the lock's name", "tuvis.lock", Plant::link, true, S::no_lock},
      {"folder at the lock's name", "tuvis.lock", Plant::folder, true, S::no_lock},
      {"FIFO at a save's own name", "qpnachv.zrt", Plant::fifo, false, S::ours},
      {"folder at a save's own name", "qpnachv.zrt", Plant::folder, false, S::ours},
      {"link at a save's own name", "qpnachv.zrt", Plant::link, true, S::ours},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string save = dir.file("save");
    const std::string outside = dir.file("outside");
    std::filesystem::create_directories(save);
    std::ofstream(outside) << "outside";
    const std::string planted = save + "/" + c.at;
    switch (c.plant) {
      case Plant::fifo: ASSERT_EQ(::mkfifo(planted.c_str(), 0600), 0); break;
      case Plant::link: std::filesystem::create_symlink(outside, planted); break;
      case Plant::folder: std::filesystem::create_directories(planted); break;
    }
    // In a child with an alarm: a hang is a failure, not a stuck test.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::alarm(10);
      const platform::SaveFolder folder(save, records::kSaveFiles);
      MiniWorld m;
      platform::FileStorage files(save);
      m.world.services().use(files);
      records::script_achievement_load(m.world);
      records::script_hs_load(m.world);
      records::script_high_level_load(m.world);
      save_all(m, 42);
      ::_exit(static_cast<int>(folder.status()));
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status) << " (a hang?)";
    EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(c.lock));

    std::ifstream in(outside);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "outside");
    const auto kind = std::filesystem::symlink_status(planted).type();
    if (c.at != "qpnachv.zrt" || !c.saves) {
      const std::filesystem::file_type want[] = {std::filesystem::file_type::fifo,
                                                 std::filesystem::file_type::symlink,
                                                 std::filesystem::file_type::directory};
      EXPECT_EQ(kind, want[static_cast<int>(c.plant)]) << "the planted file stays";
    }
    const char* names[] = {"qpnachv.zrt", "kvscores.ini", "hilvl.xyz"};
    for (int f = 0; f < 3; ++f) {
      if (!c.saves && c.at == names[f]) continue;
      const auto bytes = platform::FileStorage(save).read(names[f], 1 << 20);
      ASSERT_TRUE(bytes.has_value()) << names[f];
      EXPECT_TRUE(whole_save(f, *bytes)) << names[f];
      EXPECT_EQ(records::read_high_level_file(f == 2 ? *bytes : "42"), 42);
    }
  }
}

// At start the lock's holder clears what killed games left: regular files
// of the temporary pattern of the save files, nothing else.
TEST(SaveFiles, StaleTemporaryFilesGoAtStart) {
  TempDir dir;
  const std::string d = dir.path().string();
  for (const char* f : {"qpnachv.zrt.tmp", "qpnachv.zrt.tmp.Ab3xY9", "hilvl.xyz.tmp.000000",
                        "kvscores.ini.tmp.zzzzzz", "notes.tmp", "qpnachv.zrt.tmp.toolong",
                        "qpnachv.zrt.tmp.ab-cde", "qpnachv.zrt", "qpnachv.zrt.next.tmp.Qw12er",
                        "qpnachv.zrt.next"})
    std::ofstream(dir.file(f)) << "x";
  ASSERT_EQ(::mkfifo(dir.file("kvscores.ini.tmp.fifo00").c_str(), 0600), 0);
  std::filesystem::create_directories(dir.file("hilvl.xyz.tmp.dir000"));
  {
    // Not while another game holds the folder: those may be its own.
    const platform::SaveFolder first(d, records::kSaveFiles);
    const int fd = ::open(dir.file("tuvis.lock").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), -1);
    ::close(fd);
  }
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(d))
    left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  // A copy stays: it may hold what the game wrote last.
  EXPECT_EQ(left, (std::vector<std::string>{"hilvl.xyz.tmp.dir000", "kvscores.ini.tmp.fifo00",
                                            "notes.tmp", "qpnachv.zrt", "qpnachv.zrt.next",
                                            "qpnachv.zrt.tmp.ab-cde", "qpnachv.zrt.tmp.toolong",
                                            "tuvis.lock"}));
}

}  // namespace
