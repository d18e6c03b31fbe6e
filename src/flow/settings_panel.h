#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/kind_registry.h"

namespace engine {
class World;
}

// The settings panel: a page over the screen it is opened on, which stays
// as it was beneath it (a level's board is frozen while it is up).
namespace flow {

// A language the player can choose, by its own name.
struct LanguageChoice {
  std::string code;  // "es"
  std::string name;  // "Español"
};
// The catalogue entry whose translation is the language's own name.
inline constexpr const char* kOwnLanguageName = "(the name of this language, in itself)";

struct LanguageRow {
  std::vector<LanguageChoice> shipped;
  std::function<void()> follow;        // shows the language the settings ask for
  std::function<std::string()> shown;  // the code of the language on screen
};

void register_settings_kinds(engine::KindRegistry& kinds, LanguageRow languages);
// The gear that opens the panel, where a screen has room for it.
void add_settings_button(engine::World& w, double x, double y);

}  // namespace flow
