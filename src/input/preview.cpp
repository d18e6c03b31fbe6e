#include "input/preview.h"

#include <algorithm>
#include <string>

#include "board/board.h"
#include "engine/world.h"
#include "input/focus.h"
#include "shared/screens.h"

namespace input {

namespace {

using engine::Colour;
using engine::DrawCmd;

constexpr Colour kPlum = Colour{0x3D, 0x0A, 0x35, 255};
constexpr Colour kWhite = Colour{0xFF, 0xFF, 0xFF, 255};
constexpr Colour kPink = Colour{0xFF, 0x7E, 0xC8, 255};

void fill(engine::DrawList& out, double x, double y, double w, double h, Colour c) {
  DrawCmd cmd;
  cmd.type = DrawCmd::Type::fill;
  cmd.x = x;
  cmd.y = y;
  cmd.w = w;
  cmd.h = h;
  cmd.colour = c;
  out.cmds.push_back(cmd);
}

double cell_x(int c) {
  return board::kLeft + board::kCell * c;
}
double cell_y(int r) {
  return board::kTop + board::kCell * r;
}

}  // namespace

void TapPreview::pointer_at(double x, double y) {
  pointer_ = Point{x, y};
  presses_at_pointer_ = focus_.presses();
}

std::optional<TapPreview::Shown> TapPreview::shown() {
  if (shared::current_level(world_) <= 0) return std::nullopt;
  // The last thing the player moved: the pointer, or the ring after it.
  std::optional<Point> at;
  if (pointer_ && focus_.presses() == presses_at_pointer_) {
    at = pointer_;
  } else {
    const FocusView v = focus_.view();
    if (v.visible) at = Point{v.x, v.y};
  }
  if (!at) return std::nullopt;
  const board::TapTake take = board::tap_takes(world_, at->x, at->y);
  if (take.blocks.empty()) return std::nullopt;
  Shown s;
  for (const engine::Entity* e : take.blocks) s.cells.push_back(board::cell_of(*e));
  std::sort(s.cells.begin(), s.cells.end());
  s.cells.erase(std::unique(s.cells.begin(), s.cells.end()), s.cells.end());
  s.tuvis = take.tuvis;
  s.at = board::cell_of(*take.blocks.front());
  return s;
}

void TapPreview::draw(engine::DrawList& out) {
  const std::optional<Shown> s = shown();
  if (!s) return;
  engine::DrawList& mine = mine_;
  mine.cmds.clear();
  const auto in = [&](int c, int r) {
    return std::binary_search(s->cells.begin(), s->cells.end(), board::Cell{c, r});
  };
  const double cell = board::kCell;
  // A light veil over each cell, then an outline round the whole group:
  // plum outside, white inside, on every edge that no other cell shares.
  for (const board::Cell& k : s->cells)
    fill(mine, cell_x(k.c), cell_y(k.r), cell, cell, Colour{255, 255, 255, 110});
  const auto outline = [&](double out_by, double band, Colour colour) {
    for (const board::Cell& k : s->cells) {
      const double x = cell_x(k.c) - out_by, y = cell_y(k.r) - out_by, side = cell + 2 * out_by;
      if (!in(k.c, k.r - 1)) fill(mine, x, y, side, band, colour);
      if (!in(k.c, k.r + 1)) fill(mine, x, y + side - band, side, band, colour);
      if (!in(k.c - 1, k.r)) fill(mine, x, y, band, side, colour);
      if (!in(k.c + 1, k.r)) fill(mine, x + side - band, y, band, side, colour);
    }
  };
  outline(3, 3, kPlum);
  outline(0, 3, kWhite);
  // The tuvis the tap saves, on a tag astride the top edge of the group in
  // the tapped column: it hides little of the tile above.
  if (s->tuvis > 0) {
    const std::string text = "+" + std::to_string(s->tuvis);
    const double w = 16 + 11 * static_cast<double>(text.size()), h = 26;
    int top = s->at.r;
    while (in(s->at.c, top - 1)) --top;
    const double y = std::max(cell_y(top) - h / 2, board::kTop + 2);
    const double cx = std::clamp(cell_x(s->at.c) + cell / 2, board::kLeft + w / 2 + 2,
                                 board::kLeft + board::kColumns * cell - w / 2 - 2);
    engine::soft_box(mine, cx - w / 2 - 2, y - 2, w + 4, h + 4, kPink, 12);
    engine::soft_box(mine, cx - w / 2, y, w, h, kPlum, 10);
    world_.draw_text(mine, text, cx, y + 3, shared::font_x_size14, kWhite);
  }
  insert_below_transitions(world_, out, mine.cmds);
}

}  // namespace input
