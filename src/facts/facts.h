#pragma once
#include <optional>
#include <string>

#include "engine/kinds.h"
#include "engine/screen.h"

// The fact screen between levels, with its banner.
namespace facts {

// Reads assets/facts/facts.txt; an error naming file and line on failure.
std::optional<std::string> load_facts(const std::string& assets_dir);
void register_kinds(engine::KindRegistry& kinds);
engine::ScreenDef fact_screen();  // room_fact

}  // namespace facts
