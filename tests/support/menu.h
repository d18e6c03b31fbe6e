#pragma once
// The real game built on services a test holds: a banner of any size and a
// power recorder, which the headless driver keeps to itself.
#include <memory>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/common/file_storage.h"
#include "platform/headless/recorders.h"
#include "support/sim.h"

namespace menu_support {

// A banner service with the sizes a test asks for; it records each call.
class FakeBanner : public engine::Banner {
 public:
  FakeBanner(engine::Size area, engine::Size banner) : area_(area), banner_(banner) {}
  engine::Size banner_size(int) override { return banner_; }
  engine::Size interface_size() override { return area_; }
  void show(int banner, double x, double y) override {
    calls.push_back("show " + std::to_string(banner) + " " + std::to_string(int(x)) + " " +
                    std::to_string(int(y)));
  }
  void hide(int banner) override { calls.push_back("hide " + std::to_string(banner)); }
  std::vector<std::string> calls;

 private:
  engine::Size area_, banner_;
};

class GameOn {
 public:
  explicit GameOn(engine::Size area = {440, 800}, engine::Size banner_size = {320, 50})
      : banner(area, banner_size), storage_(temp_.path().string()) {
    game_ = std::make_unique<game::Game>(
        engine::Services().use(audio).use(storage_).use(messages).use(this->banner).use(power),
        game::Game::Options{TUVIS_SOURCE_DIR "/assets", 5});
    if (auto err = game_->load())
      load_error = *err;
    else
      game_->launch();
  }
  engine::World& world() { return game_->world(); }
  state::GameState& st() { return game_->state(); }

  platform::RecordingAudio audio;
  platform::RecordingMessageBox messages;
  platform::RecordingPower power;
  FakeBanner banner;
  std::string load_error;

 private:
  testing_support::TempDir temp_;
  platform::FileStorage storage_;
  std::unique_ptr<game::Game> game_;
};

}  // namespace menu_support
