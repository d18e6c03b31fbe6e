#include "facts/facts.h"

namespace facts {

std::optional<std::string> load_facts(const std::string&) { return std::nullopt; }
void register_kinds(engine::KindRegistry&) {}
engine::ScreenDef fact_screen() { return {"room_fact", "bg_fact", {}, {}}; }

}  // namespace facts
