#pragma once
// The game's own files (assets and level files), read whole.
#include <cstddef>
#include <optional>
#include <string>

namespace engine {

// Reads a whole small file; nullopt when it cannot be read.
std::optional<std::string> read_text_file(const std::string& path, std::size_t max_bytes = 1 << 22);

// Why the last read_text_file on this thread failed, for a message: "no
// such file", "too many files open", ...
std::string last_read_failure();

}  // namespace engine
