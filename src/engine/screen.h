#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

class World;

struct Placement {
  std::string kind;
  double x = 0, y = 0;
};

// A screen: what is placed in it, in creation order, and its start code.
struct ScreenDef {
  std::string name;
  std::string background;  // sprite drawn under everything; "" for none
  std::vector<Placement> placements;
  std::function<void(World&)> start;
  std::string caption;  // a line of the screen's own, for its entities to draw; "" for none
};

}  // namespace engine
