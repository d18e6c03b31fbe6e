#pragma once
// What the fuzz targets share: a broken promise stops the run at once.
#include <cstdlib>

namespace fuzz {

inline void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace fuzz
