#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Audio {
 public:
  virtual ~Audio() = default;
  virtual bool is_playing(std::string_view name) = 0;
  virtual void play(std::string_view name, bool loop, int priority) = 0;
  virtual void set_muted(bool muted) = 0;
  virtual bool muted() const = 0;
  // Loudness of the music and of the single plays, each 0 to 1.
  virtual void set_volumes(double /*music*/, double /*effects*/) {}
};

// Files in the game's writable directory, addressed by bare name.
class Storage {
 public:
  virtual ~Storage() = default;
  virtual bool exists(std::string_view name) = 0;
  // At most max_bytes are read; nullopt when the file cannot be read.
  virtual std::optional<std::string> read(std::string_view name, std::size_t max_bytes) = 0;
  // Replaces the file whole or not at all; false when that failed.
  virtual bool write(std::string_view name, std::string_view bytes) = 0;
  // Removes the file; true when it is gone (or was never there).
  virtual bool remove(std::string_view name) = 0;
  virtual std::string directory() const = 0;
};

class MessageBox {
 public:
  virtual ~MessageBox() = default;
  // Returns once the player has closed the box.
  virtual void show(std::string_view text) = 0;
};

struct Size {
  double width = 0, height = 0;
};

class Banner {
 public:
  virtual ~Banner() = default;
  virtual Size banner_size(int banner) = 0;
  virtual void show(int banner, double x, double y) = 0;
  virtual void hide(int banner) = 0;
  virtual Size interface_size() = 0;
};

class Power {
 public:
  virtual ~Power() = default;
  virtual void disable_power_save() = 0;
};

// What a platform lends the game. Every service is always there: where a
// platform has none, a null object stands in (silent audio, no banner, no
// storage), so no caller checks for one.
class Services {
 public:
  Services();  // every service a null object
  Services& use(Audio& audio) { audio_ = &audio; return *this; }
  Services& use(Storage& storage) { storage_ = &storage; return *this; }
  Services& use(MessageBox& box) { message_box_ = &box; return *this; }
  Services& use(Banner& banner) { banner_ = &banner; return *this; }
  Services& use(Power& power) { power_ = &power; return *this; }

  Audio& audio() const { return *audio_; }
  Storage& storage() const { return *storage_; }
  MessageBox& message_box() const { return *message_box_; }
  Banner& banner() const { return *banner_; }
  Power& power() const { return *power_; }

 private:
  Audio* audio_;
  Storage* storage_;
  MessageBox* message_box_;
  Banner* banner_;
  Power* power_;
};

}  // namespace engine
