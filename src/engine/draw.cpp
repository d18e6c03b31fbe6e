#include "engine/draw.h"

#include <algorithm>
#include <cmath>

namespace engine {

void soft_box(DrawList& out, double x, double y, double w, double h, Colour c, double radius) {
  // Whole pixels, so that the rows meet without seams.
  const auto fill = [&](double fx, double fy, double fw, double fh) {
    DrawCmd cmd;
    cmd.type = DrawCmd::Type::fill;
    cmd.x = std::round(fx);
    cmd.y = std::round(fy);
    cmd.w = std::round(fx + fw) - cmd.x;
    cmd.h = std::round(fy + fh) - cmd.y;
    cmd.colour = c;
    out.cmds.push_back(cmd);
  };
  radius = std::max(0.0, std::min({radius, w / 2, h / 2}));
  const double band = 2 * std::ceil(radius / 2);
  for (double i = 0; i < band; i += 2) {
    const double d = std::max(0.0, radius - i - 1);
    const double inset = radius - std::sqrt(std::max(0.0, radius * radius - d * d));
    fill(x + inset, y + i, w - 2 * inset, 2);
    fill(x + inset, y + h - i - 2, w - 2 * inset, 2);
  }
  fill(x, y + band, w, h - 2 * band);
}

}  // namespace engine
