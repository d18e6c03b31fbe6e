#include "platform/sdl/panel.h"

#include <algorithm>

namespace platform {

namespace {
constexpr double kLogicalW = 440, kLogicalH = 800;
}

void Letterbox::fit(SDL_Window* window, SDL_Renderer* renderer) {
  int pw = 0, ph = 0, ww = 0, wh = 0;
  SDL_GetRendererOutputSize(renderer, &pw, &ph);
  SDL_GetWindowSize(window, &ww, &wh);
  scale = std::max(0.05, std::min(pw / kLogicalW, ph / kLogicalH));
  ox = static_cast<int>((pw - kLogicalW * scale) / 2);
  oy = static_cast<int>((ph - kLogicalH * scale) / 2);
  window_to_pixels = ww > 0 ? double(pw) / ww : 1;
}

std::vector<std::string> wrap(std::string_view text, std::size_t width) {
  width = std::max<std::size_t>(width, 1);
  std::vector<std::string> lines;
  std::string line;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t j = text.find(' ', i);
    if (j == std::string_view::npos) j = text.size();
    std::string_view word = text.substr(i, j - i);
    i = j + 1;
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    // A word wider than a line (a file's path) is broken where it must be.
    while (word.size() > width - (line.empty() ? 0 : line.size() + 1)) {
      if (!line.empty()) {
        lines.push_back(line);
        line.clear();
      }
      // After a slash where one is near the end, else at the width.
      std::size_t cut = width;
      const std::size_t slash = word.substr(0, width).rfind('/');
      if (slash != std::string_view::npos && slash + 1 >= width / 2) cut = slash + 1;
      while (cut > 1 && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80) --cut;
      lines.emplace_back(word.substr(0, cut));
      word.remove_prefix(cut);
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

MessagePanel MessagePanel::layout(std::string_view text) {
  MessagePanel p;
  p.lines = wrap(text, 26);
  // The panel fits the screen: a longer text ends in an ellipsis.
  constexpr std::size_t kMaxLines = 20;
  if (p.lines.size() > kMaxLines) {
    p.lines.resize(kMaxLines);
    p.lines.back() += "...";
  }
  p.height = 150 + 30.0 * p.lines.size();
  p.top = (kLogicalH - p.height) / 2;
  p.ok = {150, p.top + p.height - 80, 140, 52};
  return p;
}

void MessagePanel::paint(Painter& painter, const engine::DrawList& under) const {
  painter.paint(under);
  painter.fill(0, 0, kLogicalW, kLogicalH, {40, 0, 30, 140});
  painter.fill(34, top + 4, 380, height, {80, 0, 60, 90});  // soft shadow
  painter.fill(30, top, 380, height, {255, 240, 248, 255});
  painter.fill(30, top, 380, 8, {255, 0, 255, 255});
  double y = top + 40;
  for (const std::string& l : lines) {
    painter.text(l, 220, y, 0, {128, 0, 128, 255}, engine::Align::center);
    y += 30;
  }
  painter.fill(ok.x, ok.y, ok.w, ok.h, {255, 0, 255, 255});
  painter.text("OK", 220, ok.y + 12, 1, {255, 255, 255, 255}, engine::Align::center);
}

}  // namespace platform
