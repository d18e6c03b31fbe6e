#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/sdl/rasteriser.h"

namespace platform {

// The page draws the art: the browser's own SVG renderer is far quicker
// than rasterising in WebAssembly. It loads a picture from the file system
// on the first ask and draws it into a canvas, from which the pixels are
// copied (web/pre.js). A file that has not arrived yet is not ready.
// The surface it hands out draws on a buffer of its own, reused by the next
// draw: a picture's every pixel is written, so there is nothing to clear
// (clearing a full-screen picture was a tenth of the first frame).
class PageRasteriser : public Rasteriser {
 public:
  bool ready(const std::string& dir, int frame, int frames) override;
  SDL_Surface* draw(const std::string& file, int w, int h) override;

 private:
  std::unique_ptr<std::uint8_t[]> pixels_;
  std::size_t size_ = 0;
};

}  // namespace platform
