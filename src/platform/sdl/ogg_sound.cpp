#include "platform/sdl/ogg_sound.h"

#include <vorbis/vorbisfile.h>

#include <bit>
#include <cstdint>
#include <vector>

namespace platform {

std::optional<Pcm> decode_ogg(const std::string& path, bool loop) {
  OggVorbis_File vf;
  if (ov_fopen(path.c_str(), &vf) != 0) return std::nullopt;
  struct Close {
    OggVorbis_File* f;
    ~Close() { ov_clear(f); }
  } close{&vf};
  const vorbis_info* info = ov_info(&vf, -1);
  const ogg_int64_t total = ov_pcm_total(&vf, -1);
  if (!info || total <= 0 || info->channels < 1 || info->channels > 2) return std::nullopt;
  const bool halve = info->rate == 2L * kMixRate;
  if (!halve && info->rate != kMixRate) return std::nullopt;
  const int channels = info->channels;

  Pcm direct;
  direct.channels = channels;
  std::optional<HalfRate> half;
  if (halve) half.emplace(channels, std::size_t(total), loop);
  else direct.samples.reserve(std::size_t(total) * std::size_t(channels));

  constexpr int big_endian = std::endian::native == std::endian::big ? 1 : 0;
  std::vector<char> buf(16384);
  int section = 0;
  std::size_t frames = 0;
  for (;;) {
    const long got = ov_read(&vf, buf.data(), int(buf.size()), big_endian, 2, 1, &section);
    if (got == OV_HOLE) continue;  // a glitch in the stream: skip it
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    const std::size_t n = std::size_t(got) / (2 * std::size_t(channels));
    if (frames + n > std::size_t(total)) break;  // never past what the header promised
    const auto* samples = reinterpret_cast<const std::int16_t*>(buf.data());
    if (half) half->push(samples, n);
    else direct.samples.insert(direct.samples.end(), samples, samples + n * std::size_t(channels));
    frames += n;
  }
  if (frames == 0) return std::nullopt;
  return half ? half->finish() : std::move(direct);
}

}  // namespace platform
