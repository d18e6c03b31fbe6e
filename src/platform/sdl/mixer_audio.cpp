#include "platform/sdl/mixer_audio.h"

#include <algorithm>

#include <SDL.h>

namespace platform {

MixerAudio::MixerAudio(std::string assets_dir) : dir_(std::move(assets_dir)) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  Mix_Init(MIX_INIT_OGG);
  open_ = Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) == 0;
  if (open_) Mix_AllocateChannels(8);
}

MixerAudio::~MixerAudio() {
  if (!open_) return;
  Mix_HaltMusic();
  Mix_HaltChannel(-1);
  if (music_) Mix_FreeMusic(music_);
  for (auto& [name, chunk] : chunks_)
    if (chunk) Mix_FreeChunk(chunk);
  Mix_CloseAudio();
  Mix_Quit();
}

bool MixerAudio::is_playing(std::string_view name) {
  if (!open_) return false;
  if (name == music_name_ && Mix_PlayingMusic()) return true;
  for (const auto& [channel, n] : channel_names_)
    if (n == name && Mix_Playing(channel)) return true;
  return false;
}

void MixerAudio::play(std::string_view name, bool loop, int /*priority*/) {
  if (!open_) return;
  const std::string path = dir_ + "/sounds/" + std::string(name) + ".ogg";
  if (loop) {
    if (music_) {
      Mix_HaltMusic();
      Mix_FreeMusic(music_);
    }
    music_ = Mix_LoadMUS(path.c_str());
    music_name_ = music_ ? std::string(name) : std::string();
    if (music_) Mix_PlayMusic(music_, -1);
    Mix_VolumeMusic(music_volume());
    return;
  }
  auto it = chunks_.find(name);
  if (it == chunks_.end()) it = chunks_.emplace(std::string(name), Mix_LoadWAV(path.c_str())).first;
  if (!it->second) return;
  const int channel = Mix_PlayChannel(-1, it->second, 0);
  if (channel >= 0) {
    Mix_Volume(channel, sound_volume());
    channel_names_[channel] = std::string(name);
  }
}

void MixerAudio::set_muted(bool muted) {
  muted_ = muted;
  if (!open_) return;
  Mix_VolumeMusic(music_volume());
  Mix_Volume(-1, sound_volume());
}

int MixerAudio::music_volume() const {
  return muted_ ? 0 : static_cast<int>(MIX_MAX_VOLUME * 3 / 4 * music_level_ + 0.5);
}

int MixerAudio::sound_volume() const {
  return muted_ ? 0 : static_cast<int>(MIX_MAX_VOLUME * effects_level_ + 0.5);
}

void MixerAudio::set_volumes(double music, double effects) {
  music_level_ = std::clamp(music, 0.0, 1.0);
  effects_level_ = std::clamp(effects, 0.0, 1.0);
  if (!open_) return;
  Mix_VolumeMusic(music_volume());
  Mix_Volume(-1, sound_volume());
}

}  // namespace platform
