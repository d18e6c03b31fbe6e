// The kept art: a picture drawn once is read back on the next start, and an
// entry that is damaged, cut short or of other art is drawn anew, never shown.
#include "platform/sdl/art_cache.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/sdl/rasteriser.h"

#ifndef TUVIS_SOURCE_DIR
#define TUVIS_SOURCE_DIR "."
#endif

namespace {

namespace fs = std::filesystem;

// Draws a pattern from the file's first byte and the size, and counts.
class CountingRasteriser : public platform::Rasteriser {
 public:
  int draws = 0;
  int narrower = 0;
  bool ready(const std::string&, int, int) override { return true; }
  SDL_Surface* draw(const std::string& file, int w, int h) override {
    ++draws;
    w -= narrower;  // as the real one may, to keep the art's shape
    std::ifstream in(file);
    const int seed = in.get();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    auto* px = static_cast<Uint8*>(s->pixels);
    for (int i = 0; i < s->pitch * h; ++i) px[i] = static_cast<Uint8>(seed + i * 7);
    return s;
  }
};

struct TempDir {
  TempDir() {
    std::string t = (fs::temp_directory_path() / "tuvis-art-XXXXXX").string();
    path = mkdtemp(t.data());
  }
  ~TempDir() { fs::remove_all(path); }
  std::string path;
};

std::vector<Uint8> pixels_of(SDL_Surface* s) {
  std::vector<Uint8> out;
  const auto* row = static_cast<const Uint8*>(s->pixels);
  for (int y = 0; y < s->h; ++y, row += s->pitch) out.insert(out.end(), row, row + s->w * 4);
  return out;
}

struct Fixture {
  TempDir dir;
  CountingRasteriser inner;
  platform::CachedRasteriser cache{inner, dir.path + "/art"};
  std::string svg = dir.path + "/pic.svg";
  Fixture() { std::ofstream(svg) << "A picture"; }
  // Draws through the cache; the pixels, and whether the inner one drew.
  std::vector<Uint8> draw(int w, int h, bool* drew = nullptr) {
    const int before = inner.draws;
    SDL_Surface* s = cache.draw(svg, w, h);
    EXPECT_NE(s, nullptr);
    if (!s) return {};
    EXPECT_EQ(s->w, w - inner.narrower);
    EXPECT_EQ(s->h, h);
    if (drew) *drew = inner.draws > before;
    std::vector<Uint8> px = pixels_of(s);
    SDL_FreeSurface(s);
    return px;
  }
  std::vector<fs::path> entries() const {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir.path + "/art", ec)) out.push_back(e.path());
    return out;
  }
};

TEST(ArtCache, DrawnOnceThenReadBackKeyedByArtAndSize) {
  Fixture f;
  f.inner.narrower = 2;
  bool drew = false;
  const std::vector<Uint8> first = f.draw(30, 20, &drew);
  EXPECT_TRUE(drew);
  ASSERT_EQ(f.entries().size(), 1u);
  EXPECT_EQ(f.draw(30, 20, &drew), first);
  EXPECT_FALSE(drew) << "a kept picture was drawn again";
  // Another size is another entry.
  f.draw(31, 20, &drew);
  EXPECT_TRUE(drew);
  f.draw(30, 21, &drew);
  EXPECT_TRUE(drew);
  // New art under the same name is drawn, not read back.
  std::ofstream(f.svg) << "Z changed picture";
  const std::vector<Uint8> changed = f.draw(30, 20, &drew);
  EXPECT_TRUE(drew);
  EXPECT_NE(changed, first);
  EXPECT_EQ(f.entries().size(), 4u);
}

TEST(ArtCache, ABadEntryIsDrawnAnewAndReplaced) {
  // Each damage done to the one entry there is.
  const std::vector<std::pair<const char*, std::function<void(const fs::path&)>>> damages = {
      {"a pixel changed",
       [](const fs::path& p) {
         std::fstream io(p, std::ios::in | std::ios::out | std::ios::binary);
         io.seekp(-5, std::ios::end);
         io.put('\x55');
       }},
      {"cut short", [](const fs::path& p) { fs::resize_file(p, fs::file_size(p) - 1); }},
      {"a byte too many", [](const fs::path& p) { std::ofstream(p, std::ios::app) << 'x'; }},
      {"only the header left", [](const fs::path& p) { fs::resize_file(p, 48); }},
      {"empty", [](const fs::path& p) { fs::resize_file(p, 0); }},
      {"another size's header",
       [](const fs::path& p) {
         std::fstream io(p, std::ios::in | std::ios::out | std::ios::binary);
         io.seekp(8);  // the width asked for
         const std::uint32_t w = 29;
         io.write(reinterpret_cast<const char*>(&w), 4);
       }},
  };
  for (const auto& [what, damage] : damages) {
    SCOPED_TRACE(what);
    Fixture f;
    const std::vector<Uint8> good = f.draw(30, 20);
    ASSERT_EQ(f.entries().size(), 1u);
    damage(f.entries()[0]);
    bool drew = false;
    EXPECT_EQ(f.draw(30, 20, &drew), good);
    EXPECT_TRUE(drew) << "a damaged entry was trusted";
    EXPECT_EQ(f.draw(30, 20, &drew), good);
    EXPECT_FALSE(drew) << "the entry was not written anew";
  }
}

TEST(ArtCache, KeepsNothingNewWhenToldAndDrawsWithoutAFolder) {
  Fixture f;
  f.cache.keep_new(false);
  bool drew = false;
  const std::vector<Uint8> px = f.draw(12, 12, &drew);
  EXPECT_TRUE(drew);
  EXPECT_TRUE(f.entries().empty());
  // A folder that cannot be made (a file stands in its way) only costs the
  // drawing.
  std::ofstream(f.dir.path + "/blocked") << "";
  platform::CachedRasteriser blocked(f.inner, f.dir.path + "/blocked/art");
  SDL_Surface* s = blocked.draw(f.svg, 12, 12);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(pixels_of(s), px);
  SDL_FreeSurface(s);
}

// The real rasteriser's pictures come back as they were drawn, in their own
// pixel format.
TEST(ArtCache, RealArtComesBackPixelForPixel) {
  TempDir dir;
  platform::ImageRasteriser images;
  platform::CachedRasteriser cache(images, dir.path);
  const std::string file = TUVIS_SOURCE_DIR "/assets/sprites/bg_menu/0.svg";
  ASSERT_TRUE(fs::exists(file));
  SDL_Surface* drawn = cache.draw(file, 110, 200);
  SDL_Surface* kept = cache.draw(file, 110, 200);
  ASSERT_TRUE(drawn && kept);
  EXPECT_EQ(kept->format->format, drawn->format->format);
  EXPECT_EQ(pixels_of(kept), pixels_of(drawn));
  SDL_FreeSurface(drawn);
  SDL_FreeSurface(kept);
}

}  // namespace
