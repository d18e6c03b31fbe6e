#pragma once
#include "engine/services.h"

namespace platform {

// Files in one directory. Writes go to a temporary file in the same
// directory, are flushed to disk and renamed over the old file, so a crash
// or a full disk leaves the old file or the new one, never a torn one.
class FileStorage : public engine::Storage {
 public:
  explicit FileStorage(std::string directory);
  // Creates the directory (and its parents) if missing; false on failure.
  bool ensure_directory();
  bool exists(std::string_view name) override;
  std::optional<std::string> read(std::string_view name, std::size_t max_bytes) override;
  bool write(std::string_view name, std::string_view bytes) override;
  std::string directory() const override { return dir_; }

 private:
  std::string path(std::string_view name) const;
  std::string dir_;
};

}  // namespace platform
