#pragma once
#include <vector>

#include "engine/draw.h"
#include "engine/geometry.h"
#include "engine/random.h"

namespace engine {

enum class BurstShape { explosion, smoke };
enum class BurstSize { small, medium, large };

// Short-lived bursts drawn above the entities. They draw from the effects
// stream only, so they can never change play.
class Particles {
 public:
  // A burst centred on (x, y); `fewer` keeps a quarter of its pieces.
  void burst(Random& rng, BurstShape shape, BurstSize size, Colour colour, double x, double y,
             bool fewer = false);
  void step();
  void draw(DrawList& out) const;
  static constexpr std::size_t kMaxParticles = 3000;
  bool empty() const { return parts_.empty(); }
  void clear() { parts_.clear(); }

 private:
  struct Part {
    double x, y, vx, vy, radius, grow, gravity;
    int life, age;
    Colour colour;
    double alpha;
  };
  std::vector<Part> parts_;
};

}  // namespace engine
