#include "platform/sdl/rasteriser.h"

#include <SDL_image.h>

namespace platform {

SDL_Surface* ImageRasteriser::draw(const std::string& file, int w, int h) {
  SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
  if (!rw) return nullptr;
  SDL_Surface* surf = IMG_LoadSizedSVG_RW(rw, w, h);
  SDL_RWclose(rw);
  return surf;
}

}  // namespace platform
