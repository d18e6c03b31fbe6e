#pragma once
#include "platform/common/file_storage.h"

namespace platform {

// The save files in the browser's persistent storage: a directory mounted
// on IndexedDB. Every write is pushed to IndexedDB at once, so a tab closed
// right after a save keeps it.
class WebStorage : public FileStorage {
 public:
  explicit WebStorage(std::string directory) : FileStorage(std::move(directory)) {}
  bool write(std::string_view name, std::string_view bytes) override;
  bool remove(std::string_view name) override;
};

}  // namespace platform
