#include "tutorial/tutorial.h"

namespace tutorial {

void register_kinds(engine::KindRegistry&) {}
std::function<void(engine::World&)> start_code(int) { return {}; }

}  // namespace tutorial
