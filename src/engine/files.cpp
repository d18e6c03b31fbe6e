#include "engine/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine {

namespace {
thread_local int last_error = 0;
}

std::string last_read_failure() {
  switch (last_error) {
    case ENOENT: return "no such file";
    case EMFILE:
    case ENFILE: return "too many files open";
    case EISDIR: return "a folder, not a file";
    default: return last_error ? std::strerror(last_error) : "cannot be read";
  }
}

std::optional<std::string> read_text_file(const std::string& path, std::size_t max_bytes) {
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) {
    last_error = errno;
    return std::nullopt;
  }
  std::string out;
  char buf[8192];
  while (out.size() < max_bytes) {
    const std::size_t got = std::fread(buf, 1, std::min(sizeof buf, max_bytes - out.size()), in);
    if (got == 0) break;
    out.append(buf, got);
  }
  if (std::ferror(in)) {
    last_error = errno ? errno : EIO;
    std::fclose(in);
    return std::nullopt;
  }
  std::fclose(in);
  return out;
}

}  // namespace engine
