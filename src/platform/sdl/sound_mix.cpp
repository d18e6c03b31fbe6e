#include "platform/sdl/sound_mix.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace platform {

namespace {

// Taps of the half-band filter at odd distances 1, 3, ... 2K-1 from the
// centre (the even ones are zero; the centre is one half). A Blackman
// window over 47 taps: flat within 0.05 dB to 9 kHz, 44 dB down at 13 kHz
// and 80 dB from 15 kHz, where the halved rate would fold it back.
constexpr int kPairs = 12;

std::array<float, kPairs> make_taps() {
  constexpr double pi = 3.14159265358979323846;
  std::array<double, kPairs> h{};
  double sum = 0;
  for (int j = 0; j < kPairs; ++j) {
    const double m = 2 * j + 1;
    const double ideal = std::sin(pi * m / 2) / (pi * m);
    const double x = m / (2.0 * kPairs);
    const double window = 0.42 + 0.5 * std::cos(pi * x) + 0.08 * std::cos(2 * pi * x);
    h[std::size_t(j)] = ideal * window;
    sum += 2 * h[std::size_t(j)];
  }
  // The odd taps together pass one half of a constant, the centre the other.
  std::array<float, kPairs> taps{};
  for (int j = 0; j < kPairs; ++j) taps[std::size_t(j)] = float(h[std::size_t(j)] * 0.5 / sum);
  return taps;
}

const std::array<float, kPairs> kTaps = make_taps();

std::int16_t clamp16(double v) {
  return static_cast<std::int16_t>(std::clamp(std::lround(v), -32768L, 32767L));
}

}  // namespace

HalfRate::HalfRate(int channels, std::size_t total_frames, bool circular)
    : channels_(std::max(1, channels)),
      total_(static_cast<long long>(total_frames)),
      circular_(circular) {
  out_.channels = channels_;
  const long long half = circular_ ? total_ / 2 : (total_ + 1) / 2;
  out_.samples.assign(std::size_t(half) * std::size_t(channels_), 0);
  // A loop's first outputs reach back past its start, to its end: they
  // are made last, when the end has been read.
  next_out_ = circular_ ? std::min<long long>(kPairs, half) : 0;
}

float HalfRate::at(long long frame, int channel) const {
  if (total_ <= 0) return 0;
  if (circular_) {
    frame %= total_;
    if (frame < 0) frame += total_;
  } else if (frame < 0 || frame >= total_) {
    return 0;
  }
  const long long head_frames = static_cast<long long>(head_.size()) / channels_;
  if (frame < head_frames) return head_[std::size_t(frame * channels_ + channel)];
  const long long off = frame - window_start_;
  if (off >= 0 && off * channels_ < static_cast<long long>(window_.size()))
    return window_[std::size_t(off * channels_ + channel)];
  return 0;  // not kept: only reached for frames the sound never had
}

std::int16_t HalfRate::output(long long n, int channel) const {
  const long long lo = 2 * n - (2 * kPairs - 1), hi = 2 * n + (2 * kPairs - 1);
  const long long kept = static_cast<long long>(window_.size()) / channels_;
  if (lo >= window_start_ && hi < window_start_ + kept && lo >= 0 && hi < total_) {
    // All in the window, as for all but a few frames at the ends.
    const float* x = window_.data() + (2 * n - window_start_) * channels_ + channel;
    double v = 0.5 * x[0];
    for (int j = 0; j < kPairs; ++j) {
      const long long d = (2 * j + 1) * channels_;
      v += double(kTaps[std::size_t(j)]) * (x[-d] + x[d]);
    }
    return clamp16(v);
  }
  double v = 0.5 * at(2 * n, channel);
  for (int j = 0; j < kPairs; ++j)
    v += double(kTaps[std::size_t(j)]) *
         (at(2 * n - (2 * j + 1), channel) + at(2 * n + (2 * j + 1), channel));
  return clamp16(v);
}

void HalfRate::push(const std::int16_t* interleaved, std::size_t frames) {
  const std::size_t head_want = std::size_t(4 * kPairs) * std::size_t(channels_);
  for (std::size_t i = 0; i < frames * std::size_t(channels_); ++i) {
    const float v = interleaved[i];
    if (head_.size() < head_want) head_.push_back(v);
    window_.push_back(v);
  }
  received_ += static_cast<long long>(frames);
  emit_ready();
}

void HalfRate::emit_ready() {
  const long long outputs = static_cast<long long>(out_.frames());
  // Output n reads up to input frame 2n + 2K - 1.
  while (next_out_ < outputs && 2 * next_out_ + 2 * kPairs - 1 < received_) {
    for (int c = 0; c < channels_; ++c)
      out_.samples[std::size_t(next_out_ * channels_ + c)] = output(next_out_, c);
    ++next_out_;
  }
  // Keep what the next outputs, and a loop's wrap at the end, still read.
  const long long keep_from = 2 * next_out_ - 2 * kPairs - 1;
  const long long drop = keep_from - window_start_;
  if (drop > 4096) {
    window_.erase(window_.begin(), window_.begin() + drop * channels_);
    window_start_ += drop;
  }
}

Pcm HalfRate::finish() {
  const long long outputs = static_cast<long long>(out_.frames());
  for (long long n = next_out_; n < outputs; ++n)
    for (int c = 0; c < channels_; ++c)
      out_.samples[std::size_t(n * channels_ + c)] = output(n, c);
  if (circular_)
    for (long long n = 0; n < std::min<long long>(kPairs, outputs); ++n)
      for (int c = 0; c < channels_; ++c)
        out_.samples[std::size_t(n * channels_ + c)] = output(n, c);
  next_out_ = outputs;
  window_.clear();
  window_.shrink_to_fit();
  head_.clear();
  return std::move(out_);
}

void Mixer::set_music(std::shared_ptr<const Pcm> loop) {
  if (loop != music_) music_at_ = 0;
  music_ = std::move(loop);
  if (music_ && music_->frames() == 0) music_.reset();
}

void Mixer::play(std::shared_ptr<const Pcm> sound) {
  if (!sound || sound->frames() == 0) return;
  if (voices_.size() >= kVoices) voices_.erase(voices_.begin());
  voices_.push_back(Voice{std::move(sound), 0});
}

bool Mixer::playing(const Pcm* sound) const {
  return std::any_of(voices_.begin(), voices_.end(),
                     [&](const Voice& v) { return v.pcm.get() == sound; });
}

namespace {

// Adds `frames` frames of `pcm` from `at` into the stereo accumulator,
// wrapping at its end when `loop`; returns where it stopped.
std::size_t add(const Pcm& pcm, std::size_t at, std::int32_t* acc, std::size_t frames,
                int volume, bool loop) {
  const std::size_t total = pcm.frames();
  const std::int16_t* s = pcm.samples.data();
  std::size_t i = 0;
  while (i < frames) {
    if (at >= total) {
      if (!loop) break;
      at = 0;
    }
    const std::size_t run = std::min(frames - i, total - at);
    if (pcm.channels == 2) {
      for (std::size_t k = 0; k < run; ++k) {
        acc[2 * (i + k)] += s[2 * (at + k)] * volume;
        acc[2 * (i + k) + 1] += s[2 * (at + k) + 1] * volume;
      }
    } else {
      for (std::size_t k = 0; k < run; ++k) {
        const std::int32_t v = s[at + k] * volume;
        acc[2 * (i + k)] += v;
        acc[2 * (i + k) + 1] += v;
      }
    }
    i += run;
    at += run;
  }
  return at;
}

}  // namespace

void Mixer::set_volumes(double music, double effects) {
  const auto out_of_256 = [](double v, int full) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * full));
  };
  music_volume_ = out_of_256(music, kMusicVolume);
  sound_volume_ = out_of_256(effects, kSoundVolume);
}

void Mixer::render(std::int16_t* out, std::size_t frames) {
  if (voices_.empty() && music_ && music_->channels == 2) {
    // The music alone, as it plays most of the time: scaled straight into
    // the output; at under full volume it cannot clip.
    static_assert(kMusicVolume <= 256);
    const std::size_t total = music_->frames();
    const std::int16_t* s = music_->samples.data();
    for (std::size_t i = 0; i < frames; ++i, ++music_at_) {
      if (music_at_ >= total) music_at_ = 0;
      out[2 * i] = static_cast<std::int16_t>(s[2 * music_at_] * music_volume_ / 256);
      out[2 * i + 1] = static_cast<std::int16_t>(s[2 * music_at_ + 1] * music_volume_ / 256);
    }
    return;
  }
  acc_.assign(frames * 2, 0);
  if (music_) music_at_ = add(*music_, music_at_, acc_.data(), frames, music_volume_, true);
  for (Voice& v : voices_) v.at = add(*v.pcm, v.at, acc_.data(), frames, sound_volume_, false);
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                               [](const Voice& v) { return v.at >= v.pcm->frames(); }),
                voices_.end());
  for (std::size_t i = 0; i < frames * 2; ++i)
    out[i] = static_cast<std::int16_t>(std::clamp(acc_[i] / 256, -32768, 32767));
}

}  // namespace platform
