// The desktop game's sound: the filter that halves the rate of decoded
// sound, the mixer, the music loop decoded from its file, and the audio
// service's device following mute and a hidden window.
#include <gtest/gtest.h>

#include <SDL.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/sim.h"

#include "platform/sdl/ogg_sound.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sound_mix.h"

namespace {

using platform::HalfRate;
using platform::Mixer;
using platform::Pcm;

constexpr double kPi = 3.14159265358979323846;

// `frames` stereo frames at `rate` of sines with whole cycles over the
// length (so the sound is a seamless loop); right channel phase-shifted.
std::vector<std::int16_t> sines(std::size_t frames, double rate,
                                std::vector<std::pair<double, double>> hz_amp) {
  std::vector<std::int16_t> v(frames * 2);
  for (std::size_t i = 0; i < frames; ++i)
    for (int c = 0; c < 2; ++c) {
      double s = 0;
      for (auto [hz, amp] : hz_amp) s += amp * std::sin(2 * kPi * hz * double(i) / rate + c * 0.7);
      v[2 * i + std::size_t(c)] = std::int16_t(std::lround(s));
    }
  return v;
}

TEST(HalfRate, KeepsALoopWholeAcrossItsSeamWhateverThePiecesItIsFedIn) {
  constexpr std::size_t n = 44100;  // one second: 440 Hz and 3 kHz make whole cycles
  const std::vector<std::pair<double, double>> tones{{440, 12000}, {3000, 8000}};
  const auto in = sines(n, 44100, tones);
  const auto want = sines(n / 2, 22050, tones);

  HalfRate whole(2, n, true);
  whole.push(in.data(), n);
  const Pcm a = whole.finish();
  HalfRate pieces(2, n, true);
  for (std::size_t at = 0, step = 1; at < n; at += step, step = step * 7 % 5003 + 1)
    pieces.push(in.data() + 2 * at, std::min(step, n - at));
  const Pcm b = pieces.finish();

  ASSERT_EQ(a.frames(), n / 2);
  EXPECT_EQ(a.samples, b.samples);
  int worst = 0;
  std::size_t worst_at = 0;
  for (std::size_t i = 0; i < a.samples.size(); ++i) {
    const int e = std::abs(a.samples[i] - want[i]);
    if (e > worst) worst = e, worst_at = i / 2;
  }
  // 20 in 32767 is -64 dB; a seam filtered against silence would be off
  // by thousands in its first and last frames.
  EXPECT_LE(worst, 20) << "at frame " << worst_at;
}

TEST(HalfRate, StopsWhatTheHalvedRateCannotCarry) {
  constexpr std::size_t n = 44100;
  HalfRate h(2, n, true);
  const auto in = sines(n, 44100, {{15000, 16000}});  // would fold back to 7,050 Hz
  h.push(in.data(), n);
  const Pcm out = h.finish();
  int peak = 0;
  for (auto s : out.samples) peak = std::max(peak, std::abs(int(s)));
  EXPECT_LE(peak, 16) << "more than -60 dB of a 15 kHz tone got through";
}

Pcm pcm(int channels, std::vector<std::int16_t> samples) { return Pcm{channels, std::move(samples)}; }

TEST(Mixer, LoopsTheMusicSeamlesslyAcrossBuffersAndMixesSinglePlaysOverIt) {
  std::vector<std::int16_t> ramp;
  for (int i = 0; i < 100; ++i) ramp.insert(ramp.end(), {std::int16_t(i * 256), std::int16_t(-i * 256)});
  Mixer m;
  m.set_music(std::make_shared<const Pcm>(pcm(2, ramp)));
  auto chime = std::make_shared<const Pcm>(pcm(1, std::vector<std::int16_t>(30, 1000)));
  std::vector<std::int16_t> out(2 * 250);
  m.render(out.data(), 70);
  m.play(chime);
  EXPECT_TRUE(m.playing(chime.get()));
  m.render(out.data() + 2 * 70, 180);
  EXPECT_FALSE(m.playing(chime.get())) << "a single play ends";
  for (int i = 0; i < 250; ++i) {
    const int music = (i % 100) * 256 * Mixer::kMusicVolume / 256;
    const int extra = i >= 70 && i < 100 ? 1000 : 0;  // mono: on both sides
    ASSERT_EQ(out[std::size_t(2 * i)], music + extra) << "frame " << i;
    ASSERT_EQ(out[std::size_t(2 * i + 1)], -music + extra) << "frame " << i;
  }
}

TEST(Mixer, ClampsLoudSumsAndGivesTheOldestVoiceUp) {
  Mixer m;
  std::vector<std::shared_ptr<const Pcm>> loud;
  for (int i = 0; i <= Mixer::kVoices; ++i)
    loud.push_back(std::make_shared<const Pcm>(pcm(2, std::vector<std::int16_t>(64, i % 2 ? -30000 : 30000))));
  m.play(loud[0]);
  m.play(loud[2]);
  std::vector<std::int16_t> out(8);
  m.render(out.data(), 4);
  EXPECT_EQ(out[0], 32767) << "two loud plays clip, never wrap round";
  for (int i = 1; i <= Mixer::kVoices; ++i) m.play(loud[std::size_t(i)]);
  EXPECT_FALSE(m.playing(loud[0].get()));
  EXPECT_TRUE(m.playing(loud[1].get()));
}

// A sound's last frames running into its first: the largest step there,
// against the largest step anywhere inside.
std::pair<int, int> seam_and_inner_step(const Pcm& p) {
  int inner = 0, seam = 0;
  const std::size_t f = p.frames();
  for (std::size_t i = 0; i < f; ++i)
    for (int c = 0; c < p.channels; ++c) {
      const int step = std::abs(p.samples[((i + 1) % f) * 2 + std::size_t(c)] -
                                p.samples[i * 2 + std::size_t(c)]);
      (i + 1 == f ? seam : inner) = std::max(i + 1 == f ? seam : inner, step);
    }
  return {seam, inner};
}

TEST(OggSound, DecodesTheMusicLoopWholeAndSeamlessAndRefusesWhatIsMissing) {
  const auto music = platform::decode_ogg(TUVIS_SOURCE_DIR "/assets/sounds/x2.ogg", true);
  ASSERT_TRUE(music);
  EXPECT_EQ(music->channels, 2);
  EXPECT_EQ(music->frames(), 48u * platform::kMixRate);
  const auto [seam, inner] = seam_and_inner_step(*music);
  EXPECT_LE(seam, inner / 4) << "the loop jumps where it starts again";
  EXPECT_FALSE(platform::decode_ogg(TUVIS_SOURCE_DIR "/assets/sounds/none.ogg", false));
  EXPECT_FALSE(platform::decode_ogg(TUVIS_SOURCE_DIR "/assets/fonts/OFL.txt", false));
}

bool eventually(const std::function<bool()>& f) {
  for (int i = 0; i < 400; ++i) {
    if (f()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return f();
}

TEST(SdlAudio, OpensTheDeviceOnlyWhileSomeoneCanHearAndKeepsTheMusicMeantToPlay) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_Init(0), 0);
  {
    platform::SdlAudio audio(TUVIS_SOURCE_DIR "/assets");
    audio.play("x2", true, 10);
    EXPECT_TRUE(audio.is_playing("x2"));
    EXPECT_FALSE(audio.device_open()) << "nothing opens before the first frame";
    audio.start();
    ASSERT_TRUE(eventually([&] { return audio.device_open(); }));
    audio.play("sound_applause", false, 0);
    EXPECT_TRUE(audio.is_playing("sound_applause"));

    audio.set_muted(true);
    EXPECT_FALSE(audio.is_playing("sound_applause")) << "muting silences a single play";
    EXPECT_TRUE(audio.is_playing("x2")) << "the music waits, to go on when unmuted";
    EXPECT_TRUE(eventually([&] { return !audio.device_open(); }));
    audio.play("sound_applause", false, 0);
    EXPECT_FALSE(audio.is_playing("sound_applause"));
    audio.set_muted(false);
    EXPECT_TRUE(eventually([&] { return audio.device_open(); }));

    audio.set_away(true);
    EXPECT_TRUE(eventually([&] { return !audio.device_open(); }));
    audio.set_away(false);
    EXPECT_TRUE(eventually([&] { return audio.device_open(); }));
    audio.play("no_such_loop", true, 10);
    EXPECT_TRUE(eventually([&] { return !audio.is_playing("no_such_loop"); }))
        << "a loop that cannot be decoded does not count as playing";
  }
  SDL_Quit();
}

// The Ogg pages' checksum: CRC-32, polynomial 0x04C11DB7, MSB first.
std::uint32_t ogg_crc(const std::string& page) {
  std::uint32_t crc = 0;
  for (const unsigned char byte : page) {
    crc ^= std::uint32_t(byte) << 24;
    for (int i = 0; i < 8; ++i) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}

// x2.ogg with its last page claiming `granule` frames, checksum mended, so
// that nothing but the length it promises is wrong.
std::string lying_music(const testing_support::TempDir& dir, std::uint64_t granule) {
  std::ifstream in(TUVIS_SOURCE_DIR "/assets/sounds/x2.ogg", std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  std::string bytes = all.str();
  const std::size_t last = bytes.rfind("OggS");
  for (int i = 0; i < 8; ++i) bytes[last + 6 + std::size_t(i)] = char(granule >> (8 * i));
  for (int i = 0; i < 4; ++i) bytes[last + 22 + std::size_t(i)] = 0;
  const std::uint32_t crc = ogg_crc(bytes.substr(last));
  for (int i = 0; i < 4; ++i) bytes[last + 22 + std::size_t(i)] = char(crc >> (8 * i));
  const std::string path = dir.file("x2.ogg");
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// A file that lies about its length costs no more than its bytes can hold:
// it decodes to the sound it has, the loop whole, or to nothing.
TEST(OggSound, AFileThatLiesAboutItsLengthIsHeldToItsBytes) {
  testing_support::TempDir dir;
  for (const std::uint64_t granule : {std::uint64_t(1) << 28, std::uint64_t(1) << 40}) {
    SCOPED_TRACE(granule);
    const std::string path = lying_music(dir, granule);
    for (const bool loop : {true, false}) {
      const auto pcm = platform::decode_ogg(path, loop);
      if (!pcm) continue;
      // Its real 48 s, and the few frames past them that the true header
      // would have trimmed.
      EXPECT_LE(pcm->frames(), 48u * platform::kMixRate + 4096);
      EXPECT_GE(pcm->frames(), 48u * platform::kMixRate);
    }
  }
}

// No thread to be had for the sound: the game is silent, and plays on.
TEST(SdlAudio, NoThreadMeansSilenceNotAStop) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_Init(0) != 0) ::_exit(1);
    // Root is held to no process limit: the child gives that up first.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
    const rlimit none{0, 0};
    if (::setrlimit(RLIMIT_NPROC, &none) != 0) ::_exit(3);
    // The limit holds: no thread can start.
    try {
      std::thread([] {}).join();
      ::_exit(4);
    } catch (const std::system_error&) {
    }
    {
      platform::SdlAudio audio(TUVIS_SOURCE_DIR "/assets");
      audio.play("x2", true, 10);
      audio.start();
      audio.play("sound_applause", false, 0);
      audio.set_muted(true);
      audio.set_muted(false);
      if (audio.device_open()) ::_exit(5);
    }
    SDL_Quit();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
