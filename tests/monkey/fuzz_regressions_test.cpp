// The driver scripts the fuzzer once crashed the driver with, kept under
// fuzz/regressions/driver_fuzz/: each runs through the real tuvis-sim, which
// must end normally (0, or 1 for the errors it reports) and answer in whole
// JSON lines. Each runs in a child with a time limit and, where no
// sanitizer reserves the address space, a memory limit, so that a
// regression fails the test instead of the machine.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/sim.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

struct Outcome {
  bool finished = false;
  int status = -1;  // exit status, or 128 + signal
};

Outcome run_sim(const std::string& script, const std::string& save_dir, const std::string& out,
                const std::string& err, int seconds) {
  const pid_t pid = fork();
  if (pid == 0) {
#if !defined(__SANITIZE_ADDRESS__)
    const rlimit cap{rlim_t(2) << 30, rlim_t(2) << 30};
    setrlimit(RLIMIT_AS, &cap);
#endif
    // Sanitizer reports end the run with a status of their own.
    setenv("ASAN_OPTIONS", "exitcode=86:hard_rss_limit_mb=3072", 1);
    setenv("UBSAN_OPTIONS", "exitcode=86:halt_on_error=1:print_stacktrace=1", 1);
    if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr)) _exit(120);
    execl(TUVIS_BINARY_DIR "/tuvis-sim", "tuvis-sim", "--seed", "1", "--save-dir", save_dir.c_str(),
          "--script", script.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  Outcome o;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  while (std::chrono::steady_clock::now() < until) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      o.finished = true;
      o.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return o;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return o;
}

TEST(FuzzRegressions, DriverScriptsRunToTheirEnd) {
  const fs::path dir = fs::path(TUVIS_SOURCE_DIR) / "fuzz/regressions/driver_fuzz";
  std::vector<fs::path> scripts;
  for (const auto& e : fs::directory_iterator(dir)) scripts.push_back(e.path());
  ASSERT_FALSE(scripts.empty()) << "no kept inputs in " << dir;
  for (const fs::path& script : scripts) {
    SCOPED_TRACE(script.filename().string());
    TempDir tmp;
    const Outcome o =
        run_sim(script.string(), tmp.file("saves"), tmp.file("out"), tmp.file("err"), 120);
    std::ifstream err(tmp.file("err"));
    const std::string said_err((std::istreambuf_iterator<char>(err)), {});
    ASSERT_TRUE(o.finished) << "tuvis-sim did not end within 120 s";
    EXPECT_TRUE(o.status == 0 || o.status == 1) << "status " << o.status << "\n" << said_err;
    std::ifstream out(tmp.file("out"));
    std::string line;
    while (std::getline(out, line))
      EXPECT_TRUE(line.size() >= 2 && line.front() == '{' && line.back() == '}') << line;
  }
}

}  // namespace
