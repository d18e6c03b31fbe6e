#include "platform/common/house_banner.h"

namespace platform {

void HouseBanner::draw(engine::DrawList& out, int sprite) const {
  if (!visible_ || sprite < 0) return;
  engine::DrawCmd c;
  c.type = engine::DrawCmd::Type::sprite;
  c.sprite = sprite;
  c.x = x_;
  c.y = y_;
  c.w = 320;
  c.h = 50;
  out.cmds.push_back(c);
}

}  // namespace platform
