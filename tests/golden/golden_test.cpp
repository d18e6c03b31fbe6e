// A few key screens rendered headless and compared with committed pictures.
// Few on purpose: pictures are the most fragile kind of test. To renew them
// after a change of art, run with TUVIS_UPDATE_GOLDEN=1 and look at each.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/sim.h"

namespace {

using testing_support::Sim;

struct Shot {
  const char* name;
  const char* script;
};

const Shot kShots[] = {
    {"menu", "frames 40"},
    {"level", "goto room_game_level_5\nframes 40"},
    {"restart_dialog",
     "goto room_game_level_5\nframes 40\nset currentscore 60\ntapon restartlevel\nframes 2"},
    {"fact", "goto room_fact\nframes 60"},
    {"achievements", "set level10ach 1\ngoto room_achievements\nframes 20"},
};

struct Diff {
  double mean = 0;       // mean absolute difference per channel, 0..255
  double far_share = 0;  // share of pixels differing by more than 48 in a channel
};

Diff compare(SDL_Surface* a, SDL_Surface* b) {
  Diff d;
  SDL_Surface* x = SDL_ConvertSurfaceFormat(a, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_Surface* y = SDL_ConvertSurfaceFormat(b, SDL_PIXELFORMAT_RGBA32, 0);
  long long sum = 0, far = 0, n = 0;
  for (int row = 0; row < x->h; ++row) {
    const auto* p = static_cast<const Uint8*>(x->pixels) + row * x->pitch;
    const auto* q = static_cast<const Uint8*>(y->pixels) + row * y->pitch;
    for (int i = 0; i < x->w; ++i) {
      int worst = 0;
      for (int c = 0; c < 3; ++c) {
        const int delta = std::abs(int(p[i * 4 + c]) - int(q[i * 4 + c]));
        sum += delta;
        worst = std::max(worst, delta);
      }
      if (worst > 48) ++far;
      ++n;
    }
  }
  SDL_FreeSurface(x);
  SDL_FreeSurface(y);
  d.mean = double(sum) / (3.0 * n);
  d.far_share = double(far) / n;
  return d;
}

TEST(Golden, KeyScreensLookAsCommitted) {
  const bool update = std::getenv("TUVIS_UPDATE_GOLDEN") != nullptr;
  testing_support::TempDir out;
  for (const Shot& shot : kShots) {
    SCOPED_TRACE(shot.name);
    Sim s(7);
    ASSERT_EQ(s.start_error(), "");
    const std::string fresh = out.file(std::string(shot.name) + ".png");
    s.run(shot.script);
    ASSERT_EQ(s.run("screenshot " + fresh).rfind("{\"screenshot\"", 0), 0u);
    const std::string golden = std::string(TUVIS_SOURCE_DIR "/tests/golden/") + shot.name + ".png";
    if (update) {
      std::filesystem::copy_file(fresh, golden, std::filesystem::copy_options::overwrite_existing);
      continue;
    }
    SDL_Surface* a = IMG_Load(fresh.c_str());
    SDL_Surface* b = IMG_Load(golden.c_str());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr) << "no golden picture " << golden;
    ASSERT_EQ(a->w, b->w);
    ASSERT_EQ(a->h, b->h);
    const Diff d = compare(a, b);
    EXPECT_LT(d.mean, 1.5) << "fresh picture: " << fresh;
    EXPECT_LT(d.far_share, 0.004) << "fresh picture: " << fresh;
    if (HasFailure())
      std::filesystem::copy_file(fresh,
                                 std::filesystem::temp_directory_path() /
                                     (std::string("tuvis-golden-") + shot.name + ".png"),
                                 std::filesystem::copy_options::overwrite_existing);
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
  }
}

}  // namespace
