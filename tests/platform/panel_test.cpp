// The window's message panel over the frozen frame, as a keyboard player
// sees it.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/sdl/panel.h"
#include "support/sim.h"

namespace {

// The box round every fill of a frame (the ring is the game's only fill);
// w < 0 when there is none.
engine::Rect fills_box(const engine::DrawList& list) {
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

TEST(MessagePanel, TheRingMovesFromUnderTheVeilToOk) {
  testing_support::Sim s;
  s.run("goto room_game_level_5\nframes 40\nkey Right\nframes 1");  // ring on a cell
  engine::DrawList under = s.world().last_draw();
  ASSERT_GT(fills_box(under).w, 0) << "no ring on the board";
  platform::MessagePanel panel = platform::MessagePanel::layout("Achievement Earned: 25 Restarts!");
  panel.ring = s.driver().focus().remove_ring(under);
  ASSERT_TRUE(panel.ring);
  EXPECT_LT(fills_box(under).w, 0) << "the board's ring is left under the veil";
  const engine::Rect drawn = fills_box(panel.frame(under, s.driver().game().sprites()));
  const engine::Rect& ok = panel.ok;
  EXPECT_LT(drawn.x, ok.x);
  EXPECT_GT(drawn.x + drawn.w, ok.x + ok.w);
  EXPECT_LT(drawn.y, ok.y);
  EXPECT_GT(drawn.y + drawn.h, ok.y + ok.h);
  EXPECT_LT(drawn.w, ok.w + 20);

  // A player of the mouse sees no ring: there is none to take.
  s.run("tap 5 5\nframes 1");
  under = s.world().last_draw();
  const std::size_t n = under.cmds.size();
  EXPECT_FALSE(s.driver().focus().remove_ring(under));
  EXPECT_EQ(under.cmds.size(), n);
}

}  // namespace
