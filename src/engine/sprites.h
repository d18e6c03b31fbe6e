#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/name_map.h"

namespace engine {

struct Sprite {
  std::string name;
  int frames = 1;
  int width = 0, height = 0;
  int origin_x = 0, origin_y = 0;
  // Where its frames are, under the sprites folder: its name, or for a
  // picture with words in it, the player's language's own copy.
  std::string folder;
};

// The sprite manifest: names, frame counts, sizes and origins. Pixels are
// the platform's business; the runtime needs only the sizes for tap areas
// and the frame counts for animation.
class SpriteBook {
 public:
  // Reads the manifest text; returns an error naming line and column.
  std::optional<std::string> parse(std::string_view text, std::string_view file_name);
  int id(std::string_view name) const;  // -1 when unknown
  const Sprite& at(int id) const { return sprites_[static_cast<std::size_t>(id)]; }
  std::size_t size() const { return sprites_.size(); }
  // Draws the sprite from another folder under the sprites folder.
  void set_folder(int id, std::string folder) {
    std::string& now = sprites_[static_cast<std::size_t>(id)].folder;
    if (now == folder) return;
    now = std::move(folder);
    ++revision_;
  }
  // Counts the changes of folder, so that a painter knows its pictures
  // are stale (the player chose another language).
  std::uint64_t revision() const { return revision_; }

 private:
  std::vector<Sprite> sprites_;
  NameMap<int> by_name_;
  std::uint64_t revision_ = 0;
};

}  // namespace engine
