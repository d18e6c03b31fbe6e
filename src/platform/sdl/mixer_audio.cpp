#include "platform/sdl/mixer_audio.h"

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
    Mix_VolumeMusic(muted_ ? 0 : MIX_MAX_VOLUME * 3 / 4);
    return;
  }
  auto it = chunks_.find(name);
  if (it == chunks_.end()) it = chunks_.emplace(std::string(name), Mix_LoadWAV(path.c_str())).first;
  if (!it->second) return;
  const int channel = Mix_PlayChannel(-1, it->second, 0);
  if (channel >= 0) {
    Mix_Volume(channel, muted_ ? 0 : MIX_MAX_VOLUME);
    channel_names_[channel] = std::string(name);
  }
}

void MixerAudio::set_muted(bool muted) {
  muted_ = muted;
  if (!open_) return;
  Mix_VolumeMusic(muted ? 0 : MIX_MAX_VOLUME * 3 / 4);
  Mix_Volume(-1, muted ? 0 : MIX_MAX_VOLUME);
}

}  // namespace platform
