// Starts the real windowed game under Xvfb, grabs the screen and checks
// that the menu is drawn: not blank, not black.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/sim.h"

namespace {

bool on_path(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

std::uint32_t be32(const std::vector<unsigned char>& b, std::size_t at) {
  return (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) |
         (std::uint32_t(b[at + 2]) << 8) | b[at + 3];
}

struct Grab {
  int pixels = 0, lit = 0, colours = 0;
};

// Reads an XWD dump of a TrueColor screen (24 or 32 bits a pixel).
Grab read_xwd(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), {});
  Grab g;
  if (b.size() < 100) return g;
  const std::uint32_t header = be32(b, 0), width = be32(b, 16), height = be32(b, 20);
  const std::uint32_t order = be32(b, 28), bpp = be32(b, 44), line = be32(b, 48);
  const std::uint32_t ncolours = be32(b, 76);
  const std::size_t data = header + 12 * std::size_t(ncolours);
  if ((bpp != 32 && bpp != 24) || b.size() < data + std::size_t(line) * height) return g;
  const std::size_t step = bpp / 8;
  std::set<std::uint32_t> seen;
  for (std::uint32_t y = 0; y < height; y += 2)
    for (std::uint32_t x = 0; x < width; x += 2) {
      const std::size_t at = data + std::size_t(y) * line + x * step;
      const std::size_t lo = order == 0 ? at : at + step - 3;
      const std::uint32_t p = order == 0 ? (b[lo] | (b[lo + 1] << 8) | (b[lo + 2] << 16))
                                         : ((b[lo] << 16) | (b[lo + 1] << 8) | b[lo + 2]);
      ++g.pixels;
      if ((p & 0xFFFFFF) != 0) ++g.lit;
      if (seen.size() < 5000) seen.insert(p & 0xFFFFFF);
    }
  g.colours = static_cast<int>(seen.size());
  return g;
}

pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
            int keep_fd = -1) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
  const int devnull = open("/dev/null", O_RDWR);
  dup2(devnull, 0);
  dup2(devnull, 2);
  if (keep_fd != 1) dup2(devnull, 1);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

TEST(WindowSmoke, MenuIsDrawnUnderXvfb) {
  if (!on_path("Xvfb") || !on_path("xwd")) GTEST_SKIP() << "Xvfb or xwd missing";
  testing_support::TempDir home;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // -displayfd picks a free display and tells us its number.
  const pid_t xvfb = fork();
  if (xvfb == 0) {
    close(fds[0]);
    const int devnull = open("/dev/null", O_RDWR);
    dup2(devnull, 1);
    dup2(devnull, 2);
    execlp("Xvfb", "Xvfb", "-displayfd", std::to_string(fds[1]).c_str(), "-screen", "0",
           "600x900x24", "-nolisten", "tcp", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string display;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') display += c;
  close(fds[0]);
  ASSERT_FALSE(display.empty()) << "Xvfb did not start";

  const std::string disp = "DISPLAY=:" + display;
  const pid_t game = spawn({TUVIS_BINARY_DIR "/tuvis"},
                           {disp, "SDL_AUDIODRIVER=dummy", "XDG_DATA_HOME=" + home.path().string(),
                            "XDG_CACHE_HOME=" + home.path().string() + "/cache",
                            "HOME=" + home.path().string()});
  Grab best;
  const std::string shot = home.file("screen.xwd");
  for (int i = 0; i < 40 && best.colours < 50; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    const std::string cmd =
        "xwd -root -silent -display :" + display + " > " + shot + " 2>/dev/null";
    if (std::system(cmd.c_str()) == 0) best = read_xwd(shot);
  }
  kill(game, SIGTERM);
  int status = 0;
  waitpid(game, &status, 0);
  kill(xvfb, SIGTERM);
  waitpid(xvfb, nullptr, 0);
  ASSERT_GT(best.pixels, 0) << "no screen grab";
  EXPECT_GT(best.lit, best.pixels / 4) << "the screen stayed black";
  EXPECT_GT(best.colours, 50) << "the screen is blank";
}

}  // namespace
