#pragma once
#include "platform/common/file_storage.h"

namespace platform {

// The save files in the browser's persistent storage: a directory mounted
// on IndexedDB. Every write is pushed to IndexedDB at once, so a tab closed
// right after a save keeps it.
class WebStorage : public FileStorage {
 public:
  explicit WebStorage(std::string directory) : FileStorage(std::move(directory)) {}

 protected:
  bool put(std::string_view name, std::string_view bytes, std::string& why) override;
  bool unlink(std::string_view name) override;
};

}  // namespace platform
