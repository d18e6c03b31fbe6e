#pragma once
#include <SDL_mixer.h>

#include <map>
#include <string>

#include "engine/services.h"

namespace platform {

// Sounds from assets/sounds/<name>.ogg through SDL_mixer. A looped sound is
// the music track; single plays go to a free channel. Without an audio
// device it stays silent and the game runs on.
class MixerAudio : public engine::Audio {
 public:
  explicit MixerAudio(std::string assets_dir);
  ~MixerAudio() override;
  bool is_playing(std::string_view name) override;
  void play(std::string_view name, bool loop, int priority) override;
  void set_muted(bool muted) override;
  bool muted() const override { return muted_; }
  void set_volumes(double music, double effects) override;

 private:
  int music_volume() const;
  int sound_volume() const;
  std::string dir_;
  double music_level_ = 1, effects_level_ = 1;  // the player's, 0 to 1
  bool open_ = false;
  bool muted_ = false;
  Mix_Music* music_ = nullptr;
  std::string music_name_;
  std::map<std::string, Mix_Chunk*, std::less<>> chunks_;
  std::map<int, std::string> channel_names_;
};

}  // namespace platform
