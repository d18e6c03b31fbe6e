// The window's message panel over the frozen frame, as a keyboard player
// sees it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/sdl/panel.h"
#include "support/ring.h"
#include "support/sim.h"

namespace {

using testing_support::expect_ring_round;
using testing_support::fills_box;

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
  expect_ring_round(drawn, panel.ok);

  // A player of the mouse sees no ring: there is none to take.
  s.run("tap 5 5\nframes 1");
  under = s.world().last_draw();
  const std::size_t n = under.cmds.size();
  EXPECT_FALSE(s.driver().focus().remove_ring(under));
  EXPECT_EQ(under.cmds.size(), n);
}

// Without the game's pictures the plain card's button is labelled in the
// player's language.
TEST(MessagePanel, ThePlainCardsButtonSaysOkInThePlayersLanguage) {
  const platform::MessagePanel p = platform::MessagePanel::layout("No se pudo guardar.", {}, "Vale");
  const engine::SpriteBook none;
  std::vector<std::string> texts;
  for (const engine::DrawCmd& c : p.frame({}, none).cmds)
    if (c.type == engine::DrawCmd::Type::text) texts.push_back(c.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"Vale", "No se pudo guardar."}));
}

}  // namespace
