#pragma once
#include <set>
#include <string>
#include <vector>

#include "engine/services.h"

namespace platform {

// Audio with no device: remembers what was started. Looped sounds count as
// playing from then on; single plays end at once.
class RecordingAudio : public engine::Audio {
 public:
  struct Played {
    std::string name;
    bool loop;
    int priority;
  };
  bool is_playing(std::string_view name) override { return looping_.count(std::string(name)) > 0; }
  void play(std::string_view name, bool loop, int priority) override {
    played_.push_back({std::string(name), loop, priority});
    if (loop) looping_.insert(std::string(name));
  }
  void set_muted(bool m) override { muted_ = m; }
  bool muted() const override { return muted_; }
  const std::vector<Played>& played() const { return played_; }

 private:
  std::vector<Played> played_;
  std::set<std::string> looping_;
  bool muted_ = false;
};

// A message box that is recorded and closed at once.
class RecordingMessageBox : public engine::MessageBox {
 public:
  void show(std::string_view text) override { shown_.emplace_back(text); }
  const std::vector<std::string>& shown() const { return shown_; }

 private:
  std::vector<std::string> shown_;
};

class RecordingPower : public engine::Power {
 public:
  void disable_power_save() override { ++calls_; }
  int calls() const { return calls_; }

 private:
  int calls_ = 0;
};

// Pages asked for, not opened: the driver has no browser.
class RecordingLinks : public engine::Links {
 public:
  void open(std::string_view address) override {
    if (engine::web_address(address)) opened_.emplace_back(address);
  }
  const std::vector<std::string>& opened() const { return opened_; }

 private:
  std::vector<std::string> opened_;
};

}  // namespace platform
