#include "platform/sdl/screenshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "platform/common/file_storage.h"
#include "platform/sdl/painter.h"
#include "shared/screens.h"

namespace platform {

struct ScreenshotRenderer::Impl {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  ImageRasteriser rasteriser;
  std::unique_ptr<Painter> painter;
};

ScreenshotRenderer::ScreenshotRenderer(const engine::SpriteBook& sprites,
                                       std::vector<engine::FontSpec> fonts, std::string assets_dir)
    : impl_(std::make_unique<Impl>()) {
  impl_->surface = SDL_CreateRGBSurfaceWithFormat(0, shared::kScreenWidth, shared::kScreenHeight, 32, SDL_PIXELFORMAT_RGBA32);
  if (impl_->surface) impl_->renderer = SDL_CreateSoftwareRenderer(impl_->surface);
  if (impl_->renderer)
    impl_->painter = std::make_unique<Painter>(impl_->renderer, sprites, std::move(fonts),
                                               std::move(assets_dir), impl_->rasteriser);
}

ScreenshotRenderer::~ScreenshotRenderer() {
  impl_->painter.reset();
  if (impl_->renderer) SDL_DestroyRenderer(impl_->renderer);
  if (impl_->surface) SDL_FreeSurface(impl_->surface);
}

namespace {

// An SDL stream that appends to a string: the PNG is made in memory first,
// so that a write that fails leaves no cut file behind.
SDL_RWops* string_writer(std::string& out) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &out;
  rw->size = [](SDL_RWops* c) -> Sint64 {
    return Sint64(static_cast<std::string*>(c->hidden.unknown.data1)->size());
  };
  rw->seek = [](SDL_RWops* c, Sint64 offset, int whence) -> Sint64 {
    const auto* s = static_cast<std::string*>(c->hidden.unknown.data1);
    // Only "where am I": the end, where every write goes.
    const Sint64 end = Sint64(s->size());
    const bool here = (whence != RW_SEEK_SET && offset == 0) ||
                      (whence == RW_SEEK_SET && offset == end);
    return here ? end : -1;
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* c, const void* p, size_t size, size_t n) -> size_t {
    static_cast<std::string*>(c->hidden.unknown.data1)->append(static_cast<const char*>(p),
                                                               size * n);
    return n;
  };
  rw->close = [](SDL_RWops* c) -> int {
    SDL_FreeRW(c);
    return 0;
  };
  return rw;
}

}  // namespace

std::optional<std::string> ScreenshotRenderer::save_png(const engine::DrawList& list,
                                                        const std::string& path) {
  if (!impl_->painter) return "no renderer";
  impl_->painter->paint(list);
  SDL_RenderPresent(impl_->renderer);
  std::string png;
  SDL_RWops* rw = string_writer(png);
  if (!rw || IMG_SavePNG_RW(impl_->surface, rw, 1) != 0) return "cannot encode the PNG";
  std::string why;
  if (!replace_file(path, png, &why, 0644)) return why;
  return std::nullopt;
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
