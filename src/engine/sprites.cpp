#include "engine/sprites.h"

#include <charconv>
#include <sstream>

namespace engine {

std::optional<std::string> SpriteBook::parse(std::string_view text, std::string_view file_name) {
  sprites_.clear();
  by_name_.clear();
  int line_no = 0;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    const std::size_t end = std::min(text.find('\n', pos), text.size());
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++line_no;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == '#') {
      if (end == text.size()) break;
      continue;
    }
    std::istringstream in{std::string(line)};
    Sprite s;
    if (!(in >> s.name >> s.frames >> s.width >> s.height >> s.origin_x >> s.origin_y) ||
        s.frames < 1 || s.width < 1 || s.height < 1) {
      return std::string(file_name) + ":" + std::to_string(line_no) + ":" +
             std::to_string(first + 1) + ": expected 'name frames width height origin_x origin_y'";
    }
    if (by_name_.count(s.name))
      return std::string(file_name) + ":" + std::to_string(line_no) + ":1: duplicate sprite '" +
             s.name + "'";
    by_name_[s.name] = static_cast<int>(sprites_.size());
    sprites_.push_back(std::move(s));
    if (end == text.size()) break;
  }
  return std::nullopt;
}

int SpriteBook::id(std::string_view name) const {
  auto it = by_name_.find(std::string(name));
  return it == by_name_.end() ? -1 : it->second;
}

}  // namespace engine
