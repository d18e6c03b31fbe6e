#pragma once
// The focus ring as the tests see it in a frame: the game draws it as
// fills, its only ones.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/draw.h"
#include "engine/geometry.h"

namespace testing_support {

// The box round every fill of a frame; w < 0 when there is none.
inline engine::Rect fills_box(const engine::DrawList& list) {
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  for (const engine::DrawCmd& c : list.cmds)
    if (c.type == engine::DrawCmd::Type::fill) {
      x0 = std::min(x0, c.x);
      y0 = std::min(y0, c.y);
      x1 = std::max(x1, c.x + c.w);
      y1 = std::max(y1, c.y + c.h);
    }
  return {x0, y0, x1 - x0, y1 - y0};
}

// The ring goes round `box` on every side, and snugly.
inline void expect_ring_round(const engine::Rect& ring, const engine::Rect& box) {
  EXPECT_LT(ring.x, box.x);
  EXPECT_GT(ring.x + ring.w, box.x + box.w);
  EXPECT_LT(ring.y, box.y);
  EXPECT_GT(ring.y + ring.h, box.y + box.h);
  EXPECT_LT(ring.w, box.w + 20);
}

}  // namespace testing_support
