// The driver's answers to a fixed set of scripts, byte for byte: the whole
// game through the solver's clears, the restart dialog, the records, the
// fact screen and every screen as it opens. A change that moves code must
// leave them alone; a change that alters the game on purpose records them
// anew with tools/ci/update-golden-driver and shows the diff in review.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "support/sim.h"

namespace {

const std::string kGolden = TUVIS_SOURCE_DIR "/tests/sim/golden/";

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// What tuvis-sim prints for the script, run as a player's shell would run it.
std::string run_sim(const std::string& script, const std::string& save_dir) {
  const std::string cmd = "'" TUVIS_BINARY_DIR "/tuvis-sim' --seed 1 --save-dir '" + save_dir +
                          "' --script '" + script + "' 2>/dev/null";
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  std::array<char, 65536> buf;
  for (std::size_t n; (n = std::fread(buf.data(), 1, buf.size(), p)) > 0;) out.append(buf.data(), n);
  pclose(p);
  return out;
}

// The first line where the two differ, with the command that led to it.
std::string first_difference(const std::string& want, const std::string& got) {
  std::istringstream w(want), g(got);
  std::string wl, gl;
  for (int line = 1;; ++line) {
    const bool more_w = bool(std::getline(w, wl)), more_g = bool(std::getline(g, gl));
    if (!more_w && !more_g) return "they differ only in line endings";
    if (wl != gl || more_w != more_g)
      return "answer " + std::to_string(line) + " differs:\n  golden: " +
             (more_w ? wl.substr(0, 400) : "(none)") + "\n  now:    " +
             (more_g ? gl.substr(0, 400) : "(none)");
  }
}

class GoldenDriver : public ::testing::TestWithParam<const char*> {};

TEST_P(GoldenDriver, AnswersAreUnchanged) {
  const std::string name = GetParam();
  testing_support::TempDir saves;
  const std::string want = read_file(kGolden + name + ".out");
  ASSERT_FALSE(want.empty()) << "no golden answers in " << kGolden << name << ".out";
  const std::string got = run_sim(kGolden + name + ".tuvis", saves.path().string());
  if (got != want)
    FAIL() << name << ".tuvis: " << first_difference(want, got)
           << "\nIf the change is meant, record the answers anew with\n"
              "  tools/ci/update-golden-driver\n"
              "and check the diff of tests/sim/golden/*.out line by line.";
}

INSTANTIATE_TEST_SUITE_P(Scripts, GoldenDriver,
                         ::testing::Values("whole_game", "restart", "records", "facts", "screens"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
