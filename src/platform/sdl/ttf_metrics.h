#pragma once
#include <SDL_ttf.h>

#include <map>
#include <string>
#include <utility>

#include "engine/text_metrics.h"

namespace platform {

// Text widths from the bundled fonts through SDL_ttf, at their logical size.
class TtfMetrics : public engine::TextMetrics {
 public:
  explicit TtfMetrics(std::string assets_dir);
  ~TtfMetrics() override;
  TtfMetrics(const TtfMetrics&) = delete;
  TtfMetrics& operator=(const TtfMetrics&) = delete;
  // -1 when the font cannot be opened or the text measured.
  double text_width(const engine::FontSpec& font, std::string_view text) override;

 private:
  std::string assets_dir_;
  std::map<std::pair<std::string, double>, TTF_Font*> fonts_;
};

}  // namespace platform
