#include "engine/services.h"

namespace engine {

namespace {

// The null objects hold no state, so one of each serves every world.
class SilentAudio final : public Audio {
 public:
  bool is_playing(std::string_view) override { return false; }
  void play(std::string_view, bool, int) override {}
  void set_muted(bool) override {}
  bool muted() const override { return false; }
};

// Nothing to read; a write fails, as it would on a full disk.
class NoStorage final : public Storage {
 public:
  bool exists(std::string_view) override { return false; }
  std::optional<std::string> read(std::string_view, std::size_t) override { return std::nullopt; }
  bool write(std::string_view, std::string_view) override { return false; }
  bool remove(std::string_view) override { return true; }
  std::string directory() const override { return {}; }
};

class NoMessageBox final : public MessageBox {
 public:
  void show(std::string_view) override {}
};

// No banner: nothing shown and no room taken.
class NoBanner final : public Banner {
 public:
  Size banner_size(int) override { return {}; }
  void show(int, double, double) override {}
  void hide(int) override {}
  Size interface_size() override { return {}; }
};

class NoPowerSave final : public Power {
 public:
  void disable_power_save() override {}
};

SilentAudio silent_audio;
NoStorage no_storage;
NoMessageBox no_message_box;
NoBanner no_banner;
NoPowerSave no_power_save;

}  // namespace

Services::Services()
    : audio_(&silent_audio),
      storage_(&no_storage),
      message_box_(&no_message_box),
      banner_(&no_banner),
      power_(&no_power_save) {}

}  // namespace engine
