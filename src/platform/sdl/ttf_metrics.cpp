#include "platform/sdl/ttf_metrics.h"

#include <cmath>

namespace platform {

TtfMetrics::TtfMetrics(std::string assets_dir) : assets_dir_(std::move(assets_dir)) {
  if (!TTF_WasInit()) TTF_Init();
}

TtfMetrics::~TtfMetrics() {
  for (auto& [key, font] : fonts_)
    if (font) TTF_CloseFont(font);
}

double TtfMetrics::text_width(const engine::FontSpec& spec, std::string_view text) {
  const auto key = std::make_pair(spec.file, spec.px);
  auto it = fonts_.find(key);
  if (it == fonts_.end()) {
    const std::string path = assets_dir_ + "/" + spec.file;
    it = fonts_.emplace(key, TTF_OpenFont(path.c_str(), static_cast<int>(std::lround(spec.px))))
             .first;
  }
  if (!it->second) return -1;
  int w = 0, h = 0;
  const std::string s(text);
  if (s.empty()) return 0;
  if (TTF_SizeUTF8(it->second, s.c_str(), &w, &h) != 0) return -1;
  return w;
}

}  // namespace platform
