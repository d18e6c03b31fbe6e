#include "engine/particles.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Particles::burst(Random& rng, BurstShape shape, BurstSize size, Colour colour, double x,
                      double y, bool fewer) {
  const int share = fewer ? 4 : 1;
  // Effects have a budget: a huge chain still pops at full speed.
  if (parts_.size() >= kMaxParticles) return;
  const double scale = size == BurstSize::small ? 0.6 : size == BurstSize::medium ? 1.0 : 1.7;
  if (shape == BurstShape::explosion) {
    const int n = std::max(1, static_cast<int>(14 * scale) / share);
    for (int i = 0; i < n; ++i) {
      const double a = rng.real() * 6.283185307179586;
      const double v = (1.5 + rng.real() * 4.5) * scale;
      parts_.push_back({x, y, std::cos(a) * v, std::sin(a) * v, (3 + rng.real() * 4) * scale,
                        -0.12, 0.18, 12 + rng.uniform(0, static_cast<int>(10 * scale)), 0, colour,
                        1.0});
    }
  } else {
    const int n = std::max(1, static_cast<int>(10 * scale) / share);
    for (int i = 0; i < n; ++i) {
      parts_.push_back({x + (rng.real() - 0.5) * 30 * scale, y + (rng.real() - 0.5) * 20 * scale,
                        (rng.real() - 0.5) * 0.8, -(0.8 + rng.real() * 1.6),
                        (4 + rng.real() * 4) * scale, 0.25, -0.02, 14 + rng.uniform(0, 10), 0,
                        colour, 0.7});
    }
  }
}

void Particles::step() {
  for (Part& p : parts_) {
    p.x += p.vx;
    p.y += p.vy;
    p.vy += p.gravity;
    p.vx *= 0.94;
    p.radius = std::max(0.5, p.radius + p.grow);
    ++p.age;
  }
  std::erase_if(parts_, [](const Part& p) { return p.age >= p.life; });
}

void Particles::draw(DrawList& out) const {
  for (const Part& p : parts_) {
    DrawCmd c;
    c.type = DrawCmd::Type::particle;
    c.x = std::round(p.x * 2) / 2;
    c.y = std::round(p.y * 2) / 2;
    c.w = std::round(p.radius * 2) / 2;
    c.colour = p.colour;
    c.alpha = std::round(p.alpha * (1.0 - double(p.age) / p.life) * 32) / 32;
    out.cmds.push_back(std::move(c));
  }
}

}  // namespace engine
