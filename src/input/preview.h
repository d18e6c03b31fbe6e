#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "board/moves.h"
#include "engine/draw.h"

namespace engine {
class World;
}

namespace input {

class Focus;

// The tap preview: what a tap would take, shown before it is made. It
// follows a mouse resting over the board, a finger held on a tile before it
// lifts, or the focus ring once a key moves it; it never changes a tap.
class TapPreview {
 public:
  TapPreview(engine::World& world, Focus& focus) : world_(world), focus_(focus) {}

  // A mouse resting at (x, y), or a finger down there.
  void pointer_at(double x, double y);
  // The mouse left the window, or the finger lifted.
  void pointer_gone() { pointer_.reset(); }

  struct Shown {
    std::vector<board::Cell> cells;  // sorted by column, then row
    int tuvis = 0;
    board::Cell at;  // the cell the tap would land on
  };
  // What the preview shows now; nothing where a tap would take nothing.
  std::optional<Shown> shown();
  // Adds the highlight and its count to a frame.
  void draw(engine::DrawList& out);

 private:
  struct Point {
    double x = 0, y = 0;
  };
  engine::World& world_;
  Focus& focus_;
  std::optional<Point> pointer_;
  std::uint64_t presses_at_pointer_ = 0;
  engine::DrawList mine_;  // its pieces, in room kept from frame to frame
};

}  // namespace input
