// The windowed game's start-up failures: told in the game's own panel,
// which waits for the player, instead of a window that opens and closes.
// Run on SDL's offscreen video driver; closing the window (SIGTERM) ends it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/common/file_storage.h"
#include "platform/sdl/panel.h"
#include "records/save_files.h"
#include "support/sim.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

struct Outcome {
  bool waited = false;  // still up, its panel open, when stderr had said why
  int status = -1;
  std::string err;
};

// Starts `binary` with its data folder in `home`, waits until its standard
// error holds `says` (or it ends), then closes it.
Outcome start_window(const std::string& binary, const TempDir& home, const std::string& says,
                     rlim_t address_space = RLIM_INFINITY) {
  const std::string err = home.file("err.txt");
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int devnull = ::open("/dev/null", O_RDWR);
    const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(devnull, 0);
    ::dup2(devnull, 1);
    ::dup2(e, 2);
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (home.path() / "cache").c_str(), 1);
    ::setenv("HOME", home.path().c_str(), 1);
    const rlimit as{address_space, address_space};
    if (address_space != RLIM_INFINITY) ::setrlimit(RLIMIT_AS, &as);
    ::execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  Outcome o;
  int status = 0;
  bool ended = false;
  for (int i = 0; i < 400 && !ended; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ended = ::waitpid(pid, &status, WNOHANG) == pid;
    if (!ended && slurp(err).find(says) != std::string::npos) {
      // Said; now the panel must hold the game until the player closes it.
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      ended = ::waitpid(pid, &status, WNOHANG) == pid;
      o.waited = !ended;
      break;
    }
  }
  if (!ended) {
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 200 && ::waitpid(pid, &status, WNOHANG) != pid; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, WNOHANG);
  }
  o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  o.err = slurp(err);
  return o;
}

// A message's words wrap to the panel's width in letters; a word wider than
// a line (a file's path) is broken after a slash where one is near, never
// inside a letter, never overflows.
TEST(WindowStartup, PanelTextWrapsEveryWordIntoTheWidth) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"The game cannot start.", {"The game", "cannot", "start."}},
      {"/usr/share/tuvis/levels/level_12.txt:1:1: bad",
       {"/usr/", "share/", "tuvis/", "levels/", "level_12.t", "xt:1:1:", "bad"}},
      {"abcdefghijklmnopqrstu", {"abcdefghij", "klmnopqrst", "u"}},
      // Lines count letters, not bytes: ten accented letters make a line.
      {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", "\xc3\xa9"}},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::wrap(c.text, 10), c.lines) << c.text;
}

TEST(WindowStartup, ASecondGameOnTheFolderSaysSoAndWritesNothing) {
  TempDir home;
  const std::string save = home.file("tuvis");
  fs::create_directories(save);
  const platform::SaveFolder first(save, records::kSaveFiles);
  ASSERT_EQ(first.status(), platform::SaveFolder::Status::ours);

  const Outcome o = start_window(TUVIS_BINARY_DIR "/tuvis", home, "already running");
  EXPECT_TRUE(o.waited) << o.err;
  EXPECT_EQ(o.status, 1) << o.err;
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(save)) left.push_back(e.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{"tuvis.lock"});
}

// A save folder that cannot be made is no reason to stop: the panel says
// progress will not be kept, and the game plays on once it is closed.
TEST(WindowStartup, AnUnusableSaveFolderIsToldAndTheGamePlaysOn) {
  TempDir home;
  std::ofstream(home.file("tuvis")) << "a file where the save folder should be";
  const Outcome o = start_window(TUVIS_BINARY_DIR "/tuvis", home, "cannot use the save directory");
  EXPECT_TRUE(o.waited) << o.err;
  EXPECT_EQ(o.status, 0) << o.err;
}

// A copy of the game beside its assets, every file linked to the real one
// but `broken` (a path under assets/), which holds `bytes`, or is missing
// when `bytes` is null.
std::string game_with(const TempDir& home, const std::string& broken, const char* bytes) {
  const fs::path game = home.path() / "game";
  const fs::path real = TUVIS_SOURCE_DIR "/assets";
  fs::create_directories(game / "assets");
  fs::copy_file(TUVIS_BINARY_DIR "/tuvis", game / "tuvis");
  for (const auto& e : fs::recursive_directory_iterator(real)) {
    const fs::path rel = fs::relative(e.path(), real);
    if (e.is_directory()) {
      fs::create_directories(game / "assets" / rel);
    } else if (rel != broken) {
      fs::create_symlink(e.path(), game / "assets" / rel);
    }
  }
  if (bytes) std::ofstream(game / "assets" / broken, std::ios::binary) << bytes;
  return (game / "tuvis").string();
}

// Every asset that can be missing, empty or bad: the game either tells it
// in its panel and ends with status 1 once the player closes it, or (where
// the game can do without: a sound, a picture) plays on. Never a signal.
TEST(WindowStartup, EveryBrokenAssetIsToldNeverACrash) {
  struct Case {
    const char* path;
    const char* bytes;  // null: missing
    const char* says;   // on standard error; the start failures' also in the panel
    int status;
    bool waits = true;  // for the player: false where only the system's box can say it
  };
  const char* kStarts = "first frame at";
  const Case cases[] = {
      // No font to write a panel with: the system's box, which the offscreen
      // driver has not, so the game ends at once.
      {"fonts/Quicksand-Bold.ttf", nullptr, "fact font", 1, false},
      {"fonts/Quicksand-Bold.ttf", "", "fact font", 1, false},
      {"fonts/Quicksand-Bold.ttf", "not a font at all", "fact font", 1, false},
      {"facts/facts.txt", nullptr, "facts.txt", 1},
      {"facts/facts.txt", "", "facts.txt", 1},
      {"facts/facts.txt", "\xff\xfe no facts here", "facts.txt", 1},
      {"sprites/sprites.txt", "", "names no sprite", 1},
      {"sprites/sprites.txt", "bg_menu one two\n", "sprites.txt", 1},
      {"levels/level_40.txt", nullptr, "level_40.txt", 1},
      {"levels/level_40.txt", "", "level_40.txt", 1},
      {"levels/level_40.txt", "this is no level\n", "level_40.txt", 1},
      {"sounds/x2.ogg", nullptr, kStarts, 0},
      {"sounds/x2.ogg", "", kStarts, 0},
      {"sounds/x2.ogg", "OggS but not really", kStarts, 0},
      {"sprites/bg_menu/0.svg", nullptr, kStarts, 0},
      {"sprites/bg_menu/0.svg", "", kStarts, 0},
      {"sprites/bg_menu/0.svg", "<svg nope", kStarts, 0},
      {"sprites/spr_panel/0.svg", "", "facts.txt", 1},  // a failure told on a plain card
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + (c.bytes ? " bad" : " missing"));
    TempDir home;
    std::string binary = game_with(home, c.path, c.bytes);
    if (std::string(c.path) == "sprites/spr_panel/0.svg") {
      // With the panel's own picture gone too, the facts are what fail.
      fs::remove(home.path() / "game/assets/facts/facts.txt");
    }
    ::setenv("TUVIS_REPORT_FIRST_FRAME", "1", 1);
    // SDL_image keeps 16 bytes of a picture it could not read: its own, and
    // no fault of the game's under the leak checker.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const bool had_asan = asan != nullptr;
    const std::string asan_was = asan ? asan : "";
    if (std::string(c.path).ends_with(".svg"))
      ::setenv("ASAN_OPTIONS", (asan_was + ":detect_leaks=0").c_str(), 1);
    const Outcome o = start_window(binary, home, c.says);
    ::unsetenv("TUVIS_REPORT_FIRST_FRAME");
    if (had_asan) ::setenv("ASAN_OPTIONS", asan_was.c_str(), 1);
    else ::unsetenv("ASAN_OPTIONS");
    EXPECT_EQ(o.waited, c.waits) << o.err;
    EXPECT_EQ(o.status, c.status) << o.err;
    if (c.status == 1) {
      EXPECT_NE(o.err.find("the game cannot start"), std::string::npos) << o.err;
    }
  }
}

// Too little memory for the libraries that draw and play, which fail on
// allocations they do not check: said at start, never a crash later.
TEST(WindowStartup, TooLittleMemoryIsToldAtStart) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs far more address space than the game";
#endif
  TempDir home;
  const Outcome o = start_window(TUVIS_BINARY_DIR "/tuvis", home, "ulimit -v", rlim_t(48) << 20);
  EXPECT_TRUE(o.waited) << o.err;
  EXPECT_EQ(o.status, 1) << o.err;
}

// The game beside a copy of its assets whose level 12 is broken.
TEST(WindowStartup, ABadLevelFileIsToldInThePanel) {
  TempDir home;
  const fs::path game = home.path() / "game";
  const fs::path real = TUVIS_SOURCE_DIR "/assets";
  fs::create_directories(game / "assets" / "levels");
  fs::copy_file(TUVIS_BINARY_DIR "/tuvis", game / "tuvis");
  for (const auto& e : fs::directory_iterator(real))
    if (e.path().filename() != "levels")
      fs::create_directory_symlink(e.path(), game / "assets" / e.path().filename());
  for (const auto& e : fs::directory_iterator(real / "levels"))
    if (e.path().filename() != "level_12.txt")
      fs::create_symlink(e.path(), game / "assets" / "levels" / e.path().filename());
  std::ofstream(game / "assets" / "levels" / "level_12.txt") << "this is no level\n";

  const Outcome o = start_window((game / "tuvis").string(), home, "level_12.txt:");
  EXPECT_TRUE(o.waited) << o.err;
  EXPECT_EQ(o.status, 1) << o.err;
  EXPECT_NE(o.err.find("the game cannot start"), std::string::npos) << o.err;
}

}  // namespace
