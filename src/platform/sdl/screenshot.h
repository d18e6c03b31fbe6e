#pragma once
#include <memory>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/draw.h"
#include "engine/sprites.h"

namespace platform {

// Renders draw lists at the logical size with SDL's software renderer, the
// same painter the window uses, and writes them as PNG. Needs no display.
class ScreenshotRenderer {
 public:
  ScreenshotRenderer(const engine::SpriteBook& sprites, std::vector<engine::FontSpec> fonts,
                     std::string assets_dir);
  ~ScreenshotRenderer();
  // Writes through a temporary file and a rename: the PNG is there whole or
  // not at all. On failure, what failed.
  std::optional<std::string> save_png(const engine::DrawList& list, const std::string& path);
  // The frame's pixels, RGBA row by row at 440 x 800; empty on failure.
  std::vector<std::uint8_t> pixels(const engine::DrawList& list);
  // The box a text command paints in, in logical pixels.
  engine::Rect text_box(const engine::DrawCmd& text);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
