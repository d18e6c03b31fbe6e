#include "engine/spatial.h"

#include <algorithm>
#include <cmath>

namespace engine {

void SpatialIndex::configure(double origin_x, double origin_y, double cell) {
  ox_ = origin_x;
  oy_ = origin_y;
  cell_ = cell > 0 ? cell : 60;
  buckets_.clear();
}

SpatialIndex::Range SpatialIndex::range(const Rect& r) const {
  // Half-open areas: the last bucket is the one holding the last point inside.
  // Far-off areas share the outermost buckets: a coordinate beyond any
  // board must never turn into a runaway bucket range.
  const auto cells = [&](double v, double o) {
    constexpr double kFar = 1e9;
    const double c = (v - o) / cell_;
    return c > -kFar ? (c < kFar ? c : kFar) : -kFar;
  };
  const auto lo = [&](double v, double o) {
    return static_cast<std::int64_t>(std::floor(cells(v, o)));
  };
  const auto hi = [&](double v, double o) {
    return static_cast<std::int64_t>(std::ceil(cells(v, o))) - 1;
  };
  Range out{lo(r.x, ox_), lo(r.y, oy_), hi(r.x + r.w, ox_), hi(r.y + r.h, oy_)};
  if (out.x1 < out.x0) out.x1 = out.x0;
  if (out.y1 < out.y0) out.y1 = out.y0;
  return out;
}

void SpatialIndex::insert(Entity* e, const Rect& area) {
  const Range g = range(area);
  for (std::int64_t by = g.y0; by <= g.y1; ++by)
    for (std::int64_t bx = g.x0; bx <= g.x1; ++bx) buckets_[key(bx, by)].push_back(e);
}

void SpatialIndex::erase(Entity* e, const Rect& area) {
  const Range g = range(area);
  for (std::int64_t by = g.y0; by <= g.y1; ++by)
    for (std::int64_t bx = g.x0; bx <= g.x1; ++bx) {
      auto it = buckets_.find(key(bx, by));
      if (it == buckets_.end()) continue;
      auto& v = it->second;
      auto pos = std::find(v.begin(), v.end(), e);
      if (pos != v.end()) {
        *pos = v.back();
        v.pop_back();
      }
    }
}

void SpatialIndex::visit(const Rect& area, const std::function<void(Entity*)>& f) const {
  const Range g = range(area);
  for (std::int64_t by = g.y0; by <= g.y1; ++by)
    for (std::int64_t bx = g.x0; bx <= g.x1; ++bx) {
      auto it = buckets_.find(key(bx, by));
      if (it == buckets_.end()) continue;
      // Copy: a visitor may not change the bucket, but stay safe if it does.
      for (Entity* e : it->second) f(e);
    }
}

}  // namespace engine
