#pragma once
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/geometry.h"

namespace engine {

class Entity;

// Buckets of board entities on a regular grid, so that the board tests look
// only at the few cells an area touches: O(1) in the number of blocks.
class SpatialIndex {
 public:
  void configure(double origin_x, double origin_y, double cell);
  void insert(Entity* e, const Rect& area);
  void erase(Entity* e, const Rect& area);
  void clear() { buckets_.clear(); }
  // Calls f for every entity whose bucket range meets the area (possibly
  // more than once for large entities; callers test the exact area).
  void visit(const Rect& area, const std::function<void(Entity*)>& f) const;

 private:
  struct Range {
    std::int64_t x0, y0, x1, y1;
  };
  Range range(const Rect& r) const;
  static std::uint64_t key(std::int64_t bx, std::int64_t by) {
    return (static_cast<std::uint64_t>(bx) << 32) ^ static_cast<std::uint32_t>(by);
  }
  double ox_ = 0, oy_ = 0, cell_ = 60;
  std::unordered_map<std::uint64_t, std::vector<Entity*>> buckets_;
};

}  // namespace engine
