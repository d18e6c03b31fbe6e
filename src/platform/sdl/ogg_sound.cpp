#include "platform/sdl/ogg_sound.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <bit>
#include <filesystem>
#include <new>
#include <cstdint>
#include <vector>

namespace platform {

namespace {

// The most frames a Vorbis file of this many bytes honestly holds: the
// game's own sounds hold under 16 a byte. A header that promises more is
// not believed (a damaged or doctored file): the stream is decoded for
// what it really has, and never for more than ten minutes.
constexpr std::uint64_t kFramesPerByte = 64;
constexpr std::uint64_t kMaxSeconds = 600;

// Decodes up to `frames` frames from the stream's position into `out`
// (interleaved) or through `half`; the frames decoded.
std::optional<std::size_t> decode_into(OggVorbis_File& vf, int channels, std::size_t frames,
                                       std::vector<std::int16_t>* out, HalfRate* half) {
  constexpr int big_endian = std::endian::native == std::endian::big ? 1 : 0;
  std::vector<char> buf(16384);
  int section = 0;
  std::size_t got = 0;
  while (got < frames) {
    const long read = ov_read(&vf, buf.data(), int(buf.size()), big_endian, 2, 1, &section);
    if (read == OV_HOLE) continue;  // a glitch in the stream: skip it
    if (read < 0) return std::nullopt;
    if (read == 0) break;
    // Never past what the header promised.
    const std::size_t n =
        std::min(std::size_t(read) / (2 * std::size_t(channels)), frames - got);
    const auto* samples = reinterpret_cast<const std::int16_t*>(buf.data());
    if (half) half->push(samples, n);
    else out->insert(out->end(), samples, samples + n * std::size_t(channels));
    got += n;
  }
  return got;
}

}  // namespace

std::optional<Pcm> decode_ogg(const std::string& path, bool loop) {
  std::error_code ec;
  const std::uintmax_t bytes = std::filesystem::file_size(path, ec);
  if (ec) return std::nullopt;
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
  const std::uint64_t longest = kMaxSeconds * std::uint64_t(info->rate);
  const bool believed = std::uint64_t(total) <= std::uint64_t(bytes) * kFramesPerByte &&
                        std::uint64_t(total) <= longest;
#if defined(__cpp_exceptions)
  try {
#endif
    Pcm pcm;
    pcm.channels = channels;
    if (believed && halve) {
      // Halved as it is read: the full rate is never held whole.
      HalfRate half(channels, std::size_t(total), loop);
      const auto got = decode_into(vf, channels, std::size_t(total), nullptr, &half);
      if (!got || *got == 0) return std::nullopt;
      return half.finish();
    }
    if (believed) pcm.samples.reserve(std::size_t(total) * std::size_t(channels));
    const std::size_t most = believed ? std::size_t(total) : std::size_t(longest);
    const auto got = decode_into(vf, channels, most, &pcm.samples, nullptr);
    if (!got || *got == 0) return std::nullopt;
    if (!halve) return pcm;
    // Its real length known, the sound is halved as a whole.
    HalfRate half(channels, *got, loop);
    half.push(pcm.samples.data(), *got);
    pcm = {};
    return half.finish();
#if defined(__cpp_exceptions)
  } catch (const std::bad_alloc&) {
    return std::nullopt;  // too big for this memory: the game plays on without it
  }
#endif
}

}  // namespace platform
