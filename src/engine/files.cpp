#include "engine/files.h"

#include <algorithm>
#include <fstream>

namespace engine {

std::optional<std::string> read_text_file(const std::string& path, std::size_t max_bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string out;
  char buf[8192];
  while (out.size() < max_bytes &&
         in.read(buf, static_cast<std::streamsize>(std::min(sizeof buf, max_bytes - out.size())))
                 .gcount() > 0)
    out.append(buf, static_cast<std::size_t>(in.gcount()));
  return out;
}

}  // namespace engine
