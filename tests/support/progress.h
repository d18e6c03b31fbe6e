#pragma once
// A game run in-process by the headless driver, for the progress tests.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/world.h"
#include "sim/driver.h"
#include "state/game_state.h"

namespace progress_test {

inline std::string fresh_save_dir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "tuvis_progress_XXXXXX").string();
  if (!mkdtemp(tmpl.data())) ADD_FAILURE() << "cannot make a save directory";
  return tmpl;
}

class Sim {
 public:
  Sim() : dir_(fresh_save_dir()), driver_({TUVIS_SOURCE_DIR "/assets", dir_, 1}) {
    if (auto err = driver_.start()) ADD_FAILURE() << *err;
  }
  ~Sim() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  Sim(const Sim&) = delete;
  Sim& operator=(const Sim&) = delete;

  // Runs driver commands, one a line; a command the driver refuses fails
  // the test. Returns what the driver answered.
  std::string run(std::string_view script) {
    std::ostringstream out;
    std::istringstream in{std::string(script)};
    std::string line;
    int n = 0;
    while (std::getline(in, line)) driver_.run_line(line, ++n, out);
    const std::string answer = out.str();
    EXPECT_EQ(answer.find("\"error\""), std::string::npos) << answer;
    return answer;
  }

  sim::Driver& driver() { return driver_; }
  engine::World& world() { return driver_.game().world(); }
  state::GameState& st() { return driver_.game().state(); }
  const std::string& save_dir() const { return dir_; }

  int count(std::string_view kind) { return world().count(world().kinds().id(kind)); }
  engine::Entity* first(std::string_view kind) { return world().first(world().kinds().id(kind)); }
  int screen() { return world().current_screen(); }

  // The text drawn at (x, y) in the last frame, if any.
  std::optional<engine::DrawCmd> text_at(double x, double y) {
    for (const engine::DrawCmd& c : world().last_draw().cmds)
      if (c.type == engine::DrawCmd::Type::text && c.x == x && c.y == y) return c;
    return std::nullopt;
  }
  std::string text_or_empty(double x, double y) {
    const auto c = text_at(x, y);
    return c ? c->text : std::string();
  }

 private:
  std::string dir_;
  sim::Driver driver_;
};

}  // namespace progress_test
