#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// The game's sound is made below 5 kHz, so 22,050 samples a second carry
// all of it: the 48 s music loop fits in about 4 MiB of memory, and mixing
// it costs half what it would at 44,100.
constexpr int kMixRate = 22050;

// Decoded sound at kMixRate: interleaved 16-bit samples, 1 or 2 channels.
struct Pcm {
  int channels = 2;
  std::vector<std::int16_t> samples;
  std::size_t frames() const { return channels > 0 ? samples.size() / std::size_t(channels) : 0; }
};

// Halves the sample rate of interleaved 16-bit sound through a half-band
// low-pass filter, so nothing above the new limit folds back as noise.
// Fed in pieces of any size; `circular` treats the sound as a seamless
// loop (the filter wraps around its ends), otherwise silence lies beyond
// them.
class HalfRate {
 public:
  HalfRate(int channels, std::size_t total_frames, bool circular);
  void push(const std::int16_t* interleaved, std::size_t frames);
  // The whole sound at half the rate; call once, after the last push.
  Pcm finish();

 private:
  float at(long long frame, int channel) const;
  void emit_ready();
  std::int16_t output(long long n, int channel) const;
  int channels_;
  long long total_;
  bool circular_;
  long long received_ = 0;
  long long next_out_ = 0;
  std::vector<float> head_;    // the first frames, for the wrap at the end
  std::vector<float> window_;  // the latest frames
  long long window_start_ = 0;
  Pcm out_;
};

// Mixes the music loop and single plays into the output stream. Not
// thread-safe: the caller locks around it against the audio thread.
class Mixer {
 public:
  // Loudness out of 256: the music sits under the single plays.
  static constexpr int kMusicVolume = 192;
  static constexpr int kSoundVolume = 256;
  static constexpr int kVoices = 8;

  // The loop to play from its current position (kept across pauses); null
  // stops it and rewinds.
  void set_music(std::shared_ptr<const Pcm> loop);
  bool has_music() const { return music_ != nullptr; }
  // A single play from the start; the oldest gives way when all voices sing.
  void play(std::shared_ptr<const Pcm> sound);
  bool playing(const Pcm* sound) const;
  void stop_sounds() { voices_.clear(); }
  // The player's loudness of each, 0 to 1, scaling the full volumes above.
  void set_volumes(double music, double effects);
  // Fills `frames` stereo frames at kMixRate.
  void render(std::int16_t* out, std::size_t frames);

 private:
  struct Voice {
    std::shared_ptr<const Pcm> pcm;
    std::size_t at = 0;
  };
  std::shared_ptr<const Pcm> music_;
  std::size_t music_at_ = 0;
  std::vector<Voice> voices_;
  std::vector<std::int32_t> acc_;
  int music_volume_ = kMusicVolume;
  int sound_volume_ = kSoundVolume;
};

}  // namespace platform
