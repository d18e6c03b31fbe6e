#include "platform/web/page_rasteriser.h"

#include <emscripten.h>

#include <new>

namespace platform {

bool PageRasteriser::ready(const std::string& dir, int frame, int frames) {
  return EM_ASM_INT({ return Module.tuvisArtReady(UTF8ToString($0), $1, $2); }, dir.c_str(), frame,
                    frames) != 0;
}

SDL_Surface* PageRasteriser::draw(const std::string& file, int w, int h) {
  const std::size_t size = std::size_t(w) * std::size_t(h) * 4;
  if (size > size_) {
    pixels_.reset(new (std::nothrow) std::uint8_t[size]);  // left unset: the page fills it
    size_ = pixels_ ? size : 0;
    if (!pixels_) return nullptr;
  }
  SDL_Surface* surf =
      SDL_CreateRGBSurfaceWithFormatFrom(pixels_.get(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surf) return nullptr;
  const int drawn = EM_ASM_INT({ return Module.tuvisDrawArt(UTF8ToString($0), $1, $2, $3, $4); },
                               file.c_str(), w, h, surf->pixels, surf->pitch);
  if (drawn) return surf;
  SDL_FreeSurface(surf);
  return nullptr;
}

}  // namespace platform
