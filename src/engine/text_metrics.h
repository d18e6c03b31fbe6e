#pragma once
#include <string_view>

#include "engine/draw.h"

namespace engine {

// How wide a text comes out in a font, in logical pixels. The platform
// measures with the real font, so the game can check that its texts fit.
class TextMetrics {
 public:
  virtual ~TextMetrics() = default;
  // Below 0 when the text cannot be measured.
  virtual double text_width(const FontSpec& font, std::string_view text) = 0;
};

}  // namespace engine
