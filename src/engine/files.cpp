#include "engine/files.h"

#include <algorithm>
#include <cstdio>

namespace engine {

std::optional<std::string> read_text_file(const std::string& path, std::size_t max_bytes) {
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) return std::nullopt;
  std::string out;
  char buf[8192];
  while (out.size() < max_bytes) {
    const std::size_t got = std::fread(buf, 1, std::min(sizeof buf, max_bytes - out.size()), in);
    if (got == 0) break;
    out.append(buf, got);
  }
  std::fclose(in);
  return out;
}

}  // namespace engine
