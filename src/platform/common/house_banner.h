#pragma once
#include "engine/draw.h"
#include "engine/services.h"
#include "shared/screens.h"

namespace platform {

// The game's own banner: an awareness message drawn over the bottom of the
// interface area. It never touches the network.
class HouseBanner : public engine::Banner {
 public:
  engine::Size banner_size(int) override { return {320, 50}; }
  void show(int, double x, double y) override {
    visible_ = true;
    x_ = x;
    y_ = y;
  }
  void hide(int) override { visible_ = false; }
  engine::Size interface_size() override { return {shared::kScreenWidth, shared::kScreenHeight}; }

  bool visible() const { return visible_; }
  double x() const { return x_; }
  double y() const { return y_; }
  // Adds the banner to a frame's draw list when it is shown.
  void draw(engine::DrawList& out, int sprite) const;

 private:
  bool visible_ = false;
  double x_ = 0, y_ = 0;
};

}  // namespace platform
