#pragma once
#include "platform/sdl/rasteriser.h"

namespace platform {

// The page draws the art: the browser's own SVG renderer is far quicker
// than rasterising in WebAssembly. It loads a picture from the file system
// on the first ask and draws it into a canvas, from which the pixels are
// copied (web/pre.js). A file that has not arrived yet is not ready.
class PageRasteriser : public Rasteriser {
 public:
  bool ready(const std::string& dir, int frame, int frames) override;
  SDL_Surface* draw(const std::string& file, int w, int h) override;
};

}  // namespace platform
