#include "platform/sdl/sdl_audio.h"

#include "platform/sdl/ogg_sound.h"

#include <cstdio>
#include <exception>

namespace platform {

namespace {
// 93 ms a buffer: the audio thread wakes under 11 times a second, and a
// tap's sound still follows the tap at once.
constexpr Uint16 kBufferFrames = 4096;
}  // namespace

SdlAudio::SdlAudio(std::string assets_dir) : dir_(std::move(assets_dir)) {}

SdlAudio::~SdlAudio() {
  {
    std::lock_guard lk(m_);
    quit_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
  if (device_) SDL_CloseAudioDevice(device_);
  if (audio_ok_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SdlAudio::path_of(std::string_view name) const {
  return dir_ + "/sounds/" + std::string(name) + ".ogg";
}

void SdlAudio::start() {
  if (worker_.joinable() || no_thread_) return;
  // On the game's thread: SDL's subsystems start there.
  audio_ok_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  {
    std::lock_guard lk(m_);
    started_ = true;
  }
  // No thread to be had (a process limit, no memory left): the game plays
  // on, silent.
#if defined(__cpp_exceptions)
  try {
#endif
    worker_ = std::thread([this] { work(); });
#if defined(__cpp_exceptions)
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tuvis: no sound: %s\n", e.what());
    std::lock_guard lk(m_);
    started_ = false;
    no_thread_ = true;
  }
#endif
}

void SdlAudio::work() {
  std::unique_lock lk(m_);
  bool open_failed = false;
  bool was_wanted = false;
  for (;;) {
    const auto music_due = [&] { return music_name_ != decoded_name_ && !music_failed_; };
    wake_.wait(lk, [&] {
      if (wants_device() != was_wanted) open_failed = false;
      was_wanted = wants_device();
      return quit_ || music_due() || (wants_device() && !device_ && audio_ok_ && !open_failed) ||
             (!wants_device() && device_);
    });
    if (quit_) return;
    if (music_due()) {
      const std::string name = music_name_;
      lk.unlock();
      std::optional<Pcm> pcm = decode_ogg(path_of(name), true);
      auto loop = pcm ? std::make_shared<const Pcm>(std::move(*pcm)) : nullptr;
      {
        std::lock_guard mix(mix_m_);
        mixer_.set_music(loop);
      }
      lk.lock();
      decoded_name_ = name;
      if (!loop && music_name_ == name) music_failed_ = true;
      continue;
    }
    if (wants_device() && !device_) {
      lk.unlock();
      SDL_AudioSpec want{};
      want.freq = kMixRate;
      want.format = AUDIO_S16SYS;
      want.channels = 2;
      want.samples = kBufferFrames;
      want.callback = &SdlAudio::callback;
      want.userdata = this;
      SDL_AudioSpec have{};
      const SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
      if (dev) SDL_PauseAudioDevice(dev, 0);
      lk.lock();
      device_ = dev;
      open_failed = dev == 0;
      continue;
    }
    if (!wants_device() && device_) {
      const SDL_AudioDeviceID dev = device_;
      lk.unlock();
      // Waits for SDL's audio thread to end, up to a buffer's time: here,
      // not on the game's thread.
      SDL_CloseAudioDevice(dev);
      lk.lock();
      device_ = 0;
    }
  }
}

void SdlAudio::callback(void* self, Uint8* stream, int len) {
  auto* a = static_cast<SdlAudio*>(self);
  std::lock_guard mix(a->mix_m_);
  a->mixer_.render(reinterpret_cast<std::int16_t*>(stream), std::size_t(len) / 4);
}

bool SdlAudio::device_open() {
  std::lock_guard lk(m_);
  return device_ != 0;
}

bool SdlAudio::is_playing(std::string_view name) {
  {
    std::lock_guard lk(m_);
    if (name == music_name_ && !music_failed_) return true;
  }
  auto it = sounds_.find(name);
  if (it == sounds_.end() || !it->second) return false;
  std::lock_guard mix(mix_m_);
  return mixer_.playing(it->second.get());
}

void SdlAudio::play(std::string_view name, bool loop, int /*priority*/) {
  if (loop) {
    {
      std::lock_guard lk(m_);
      if (name == music_name_ && !music_failed_) return;  // already the music
      music_name_ = std::string(name);
      music_failed_ = false;
    }
    wake_.notify_all();
    return;
  }
  {
    std::lock_guard lk(m_);
    if (!wants_device()) return;  // nobody would hear it
  }
  auto it = sounds_.find(name);
  if (it == sounds_.end()) {
    std::optional<Pcm> pcm = decode_ogg(path_of(name), false);
    it = sounds_.emplace(std::string(name),
                         pcm ? std::make_shared<const Pcm>(std::move(*pcm)) : nullptr)
             .first;
  }
  if (!it->second) return;
  std::lock_guard mix(mix_m_);
  mixer_.play(it->second);
}

void SdlAudio::set_volumes(double music, double effects) {
  std::lock_guard mix(mix_m_);
  mixer_.set_volumes(music, effects);
}

void SdlAudio::set_muted(bool muted) {
  {
    std::lock_guard lk(m_);
    muted_ = muted;
  }
  if (muted) {
    std::lock_guard mix(mix_m_);
    mixer_.stop_sounds();
  }
  wake_.notify_all();
}

void SdlAudio::set_away(bool away) {
  {
    std::lock_guard lk(m_);
    if (away_ == away) return;
    away_ = away;
  }
  if (away) {
    std::lock_guard mix(mix_m_);
    mixer_.stop_sounds();
  }
  wake_.notify_all();
}

}  // namespace platform
