#pragma once
#include <cstdint>
#include <string>

namespace engine {

// Areas are half-open: [x, x + w) by [y, y + h). Two areas that only touch
// along an edge do not overlap, and a point on a shared edge lies in one cell.
struct Rect {
  double x = 0, y = 0, w = 0, h = 0;
  bool overlaps(const Rect& o) const {
    return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
  }
  bool contains(double px, double py) const {
    return px >= x && px < x + w && py >= y && py < y + h;
  }
  Rect moved(double dx, double dy) const { return {x + dx, y + dy, w, h}; }
  bool empty() const { return w <= 0 || h <= 0; }
};

struct Colour {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  static Colour rgb(std::uint32_t hex, std::uint8_t alpha = 255) {
    return {std::uint8_t(hex >> 16), std::uint8_t(hex >> 8), std::uint8_t(hex), alpha};
  }
  std::string hex() const;  // "#RRGGBB"
  bool operator==(const Colour&) const = default;
};

}  // namespace engine
