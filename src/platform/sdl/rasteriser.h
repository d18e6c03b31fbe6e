#pragma once
#include <SDL.h>

#include <string>

namespace platform {

// Turns the game's SVG art into pixels for the painter. On the desktop a
// picture can be drawn the moment it is asked for; in the browser the page
// has to load a picture before it can draw it, so the painter asks first
// whether a frame is ready and holds a frame whose art is not.
class Rasteriser {
 public:
  virtual ~Rasteriser() = default;
  // Whether `dir`/`frame`.svg can be drawn now. One that cannot starts
  // loading, together with the sprite's other frames (0 to frames - 1), so
  // an animation never waits for each of its frames in turn.
  virtual bool ready(const std::string& dir, int frame, int frames) = 0;
  // The picture in `file` drawn at w x h, the caller's to free before it
  // asks for the next one; nullptr when there is no such picture or it
  // cannot be read.
  virtual SDL_Surface* draw(const std::string& file, int w, int h) = 0;
};

// Reads and rasterises the files itself (SDL_image): always ready.
class ImageRasteriser : public Rasteriser {
 public:
  bool ready(const std::string&, int, int) override { return true; }
  SDL_Surface* draw(const std::string& file, int w, int h) override;
};

}  // namespace platform
