#include "platform/sdl/screenshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "platform/sdl/painter.h"

namespace platform {

struct ScreenshotRenderer::Impl {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<Painter> painter;
};

ScreenshotRenderer::ScreenshotRenderer(const engine::SpriteBook& sprites,
                                       std::vector<engine::FontSpec> fonts, std::string assets_dir)
    : impl_(std::make_unique<Impl>()) {
  impl_->surface = SDL_CreateRGBSurfaceWithFormat(0, 440, 800, 32, SDL_PIXELFORMAT_RGBA32);
  if (impl_->surface) impl_->renderer = SDL_CreateSoftwareRenderer(impl_->surface);
  if (impl_->renderer)
    impl_->painter = std::make_unique<Painter>(impl_->renderer, sprites, std::move(fonts),
                                               std::move(assets_dir));
}

ScreenshotRenderer::~ScreenshotRenderer() {
  impl_->painter.reset();
  if (impl_->renderer) SDL_DestroyRenderer(impl_->renderer);
  if (impl_->surface) SDL_FreeSurface(impl_->surface);
}

bool ScreenshotRenderer::save_png(const engine::DrawList& list, const std::string& path) {
  if (!impl_->painter) return false;
  impl_->painter->paint(list);
  SDL_RenderPresent(impl_->renderer);
  return IMG_SavePNG(impl_->surface, path.c_str()) == 0;
}

std::vector<std::uint8_t> ScreenshotRenderer::pixels(const engine::DrawList& list) {
  if (!impl_->painter) return {};
  impl_->painter->paint(list);
  SDL_RenderPresent(impl_->renderer);
  SDL_Surface* s = impl_->surface;
  std::vector<std::uint8_t> out(std::size_t(s->w) * std::size_t(s->h) * 4);
  for (int row = 0; row < s->h; ++row)
    std::memcpy(out.data() + std::size_t(row) * std::size_t(s->w) * 4,
                static_cast<const std::uint8_t*>(s->pixels) + row * s->pitch,
                std::size_t(s->w) * 4);
  return out;
}

engine::Rect ScreenshotRenderer::text_box(const engine::DrawCmd& text) {
  return impl_->painter ? impl_->painter->text_box(text) : engine::Rect{text.x, text.y, 0, 0};
}

}  // namespace platform
