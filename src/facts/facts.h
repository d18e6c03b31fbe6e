#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/kinds.h"
#include "engine/screen.h"

// The fact screen between levels, with its banner.
namespace facts {

inline constexpr int kFactCount = 51;
inline constexpr std::size_t kMaxLineLength = 30;

// Line 1 is the heading "FACT:"; lines 2 to 5 hold the statement, the
// unused ones blank.
struct Fact {
  std::array<std::string, 5> lines;
};

// Parses the text of a fact file; on failure a message naming `path` and
// the line.
std::variant<std::vector<Fact>, std::string> parse_facts(std::string_view text,
                                                         const std::string& path);
// Reads assets/facts/facts.txt; an error naming file and line on failure.
// The table is kept for the fact screen only when the whole file is good.
std::optional<std::string> load_facts(const std::string& assets_dir);
// The facts last loaded; empty before a good load.
const std::vector<Fact>& table();

// A blank line ("" or only spaces) draws nothing.
bool blank(std::string_view line);

void register_kinds(engine::KindRegistry& kinds);
engine::ScreenDef fact_screen();  // room_fact

}  // namespace facts
