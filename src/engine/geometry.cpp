#include "engine/geometry.h"

#include <cstdio>

namespace engine {

std::string Colour::hex() const {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", r, g, b);
  return buf;
}

}  // namespace engine
