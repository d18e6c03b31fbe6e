// The window repaints only what changed since the frame on screen: what it
// shows must be what a whole paint of the same frame shows, pixel for pixel.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/sdl/painter.h"
#include "platform/sdl/rasteriser.h"
#include "support/sim.h"

namespace {

// The software renderer on a surface that keeps its pixels, as the
// window's does.
struct Target {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  platform::ImageRasteriser rasteriser;
  std::unique_ptr<platform::Painter> painter;
  Target(game::Game& g, int w, int h, double scale, int ox, int oy) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    renderer = SDL_CreateSoftwareRenderer(surface);
    painter = std::make_unique<platform::Painter>(renderer, g.sprites(), g.fonts(), g.assets_dir(),
                                                  rasteriser);
    painter->set_target_format(surface->format->format);
    painter->set_view(scale, ox, oy);
  }
  ~Target() {
    painter.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  bool same_pixels(const Target& o) const {
    for (int y = 0; y < surface->h; ++y)
      if (std::memcmp(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch,
                      static_cast<const Uint8*>(o.surface->pixels) + y * o.surface->pitch,
                      std::size_t(surface->w) * 4) != 0)
        return false;
    return true;
  }
};

struct Case {
  const char* name;
  const char* setup;  // run before the first frame painted whole
  const char* first;  // the first changed frame's command
  int frames;
  double scale;
};

TEST(Painter, PaintingOnlyTheChangesShowsTheWholeFrame) {
  const Case cases[] = {
      // The title and taglines change frame on their own: only the blocks
      // of them that differ are repainted.
      {"animated menu", "frames 30", "frames 1", 50, 1.0},
      {"animated menu, window a little larger", "frames 30", "frames 1", 50, 1.035},
      // Tiles pop, burst and fall: changes of place, not of frame alone.
      {"board mid-collapse", "goto room_game_level_1\nframes 40", "tap 40 690", 40, 1.035},
  };
  // Smoothed when stretched, as in the window.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::Sim s;
    ASSERT_EQ(s.start_error(), "");
    const int ox = 7, oy = 5;
    const int w = int(440 * c.scale) + 2 * ox, h = int(800 * c.scale) + 2 * oy;
    Target changes(s.driver().game(), w, h, c.scale, ox, oy);
    Target whole(s.driver().game(), w, h, c.scale, ox, oy);
    s.run(c.setup);
    engine::DrawList shown = s.world().last_draw();
    changes.painter->paint(shown);
    SDL_RenderPresent(changes.renderer);
    int repainted = 0;
    for (int i = 0; i < c.frames; ++i) {
      s.run(i == 0 ? c.first : "frames 1");
      const engine::DrawList& now = s.world().last_draw();
      repainted += !(now == shown);
      changes.painter->paint_changes(now, shown);
      SDL_RenderPresent(changes.renderer);
      shown = now;
      whole.painter->paint(now);
      SDL_RenderPresent(whole.renderer);
      ASSERT_TRUE(changes.same_pixels(whole)) << "frame " << i << " differs from a whole paint";
    }
    EXPECT_GT(repainted, c.frames / 4) << "too few frames changed to show anything";
  }
  SDL_ResetHint(SDL_HINT_RENDER_SCALE_QUALITY);
}

}  // namespace
