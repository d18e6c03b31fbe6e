#pragma once
#include <SDL.h>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/services.h"
#include "platform/sdl/sound_mix.h"

namespace platform {

// Sounds from assets/sounds/<name>.ogg, decoded once into memory and mixed
// from there. A looped sound is the music. Nothing runs at start-up: the
// audio device opens and the music is decoded on a thread of their own once
// start() is called (after the first frame), and the device is closed again
// while the sound is muted or the window is away, so a silent game has no
// audio thread at all. Without an audio device the game runs on, silent.
class SdlAudio : public engine::Audio {
 public:
  explicit SdlAudio(std::string assets_dir);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  void start();
  // A hidden or minimised window: silence, and the music resumes from
  // where it stopped when the window is back.
  void set_away(bool away);

  bool is_playing(std::string_view name) override;
  void play(std::string_view name, bool loop, int priority) override;
  void set_muted(bool muted) override;
  bool muted() const override { return muted_; }
  void set_volumes(double music, double effects) override;
  // Whether the audio device (and SDL's thread that feeds it) is open now;
  // it follows start(), set_muted() and set_away() a moment later.
  bool device_open();

 private:
  static void callback(void* self, Uint8* stream, int len);
  bool wants_device() const { return started_ && !muted_ && !away_; }
  void work();
  std::string path_of(std::string_view name) const;

  std::string dir_;
  // The game's side, guarded by `m_` where the worker reads it.
  std::mutex m_;
  std::condition_variable wake_;
  bool started_ = false, muted_ = false, away_ = false, quit_ = false;
  bool no_thread_ = false;  // the worker could not start: silent for good
  std::string music_name_;  // the loop the game asked for
  bool music_failed_ = false;
  std::map<std::string, std::shared_ptr<const Pcm>, std::less<>> sounds_;
  // The worker's: the device, the decoded loop.
  SDL_AudioDeviceID device_ = 0;
  bool audio_ok_ = false;
  std::shared_ptr<const Pcm> music_;
  std::string decoded_name_;
  // The mixer, shared with SDL's audio thread.
  std::mutex mix_m_;
  Mixer mixer_;
  std::thread worker_;
};

}  // namespace platform
