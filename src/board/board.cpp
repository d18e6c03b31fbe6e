#include "board/board.h"

#include "flow/screens.h"

namespace board {

void register_kinds(engine::KindRegistry&) {}

std::optional<std::string> level_screen(int level, const std::string&,
                                        const engine::KindRegistry&, engine::ScreenDef& out) {
  out.name = flow::level_screen_name(level);
  out.background = "bg_level";
  return std::nullopt;
}

}  // namespace board
