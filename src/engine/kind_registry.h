#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/entity.h"
#include "engine/geometry.h"
#include "engine/name_map.h"

namespace engine {

// How the keyboard and the controller reach a kind's entities: not at all;
// as a button; as a dialog's button, which holds the focus while it stands
// (the dialog's start is where the focus opens and what Escape answers);
// as the button that takes the focus from a cleared board; or as an aside,
// visited but never where the focus starts.
enum class Keys : signed char { none, button, dialog, dialog_start, finish, aside };

struct KindInfo {
  std::string name;
  Keys keys = Keys::none;
  std::function<std::unique_ptr<Entity>()> make;
  std::string sprite;        // sprite shown from creation; "" for none
  std::optional<Rect> area;  // relative area; default: the sprite's box
  bool board = false;        // takes part in the board tests
  bool solid = false;        // blocks the free test (board kinds only)
  bool removable = true;     // point removals may take it
  int layer = 0;             // drawing order: lower first
  int tag = -1;              // the game's own number for the kind (the board: its cell-table row)
};

class KindRegistry {
 public:
  KindId add(KindInfo info);
  template <class T>
  KindId add(KindInfo info) {
    info.make = [] { return std::make_unique<T>(); };
    return add(std::move(info));
  }
  KindId id(std::string_view name) const;  // -1 when unknown
  const KindInfo& info(KindId id) const { return kinds_[static_cast<std::size_t>(id)]; }
  std::size_t size() const { return kinds_.size(); }

 private:
  std::vector<KindInfo> kinds_;
  NameMap<KindId> by_name_;
};

}  // namespace engine
