#pragma once
// A bare world over files held in memory, for the save-file routines: no
// screens, no kinds, only the state record, the storage and a message box.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/kind_registry.h"
#include "engine/random.h"
#include "engine/services.h"
#include "engine/sprites.h"
#include "engine/world.h"
#include "platform/headless/recorders.h"
#include "state/game_state.h"

namespace testing_support {

class MemoryStorage : public engine::Storage {
 public:
  bool exists(std::string_view name) override { return files.count(std::string(name)) > 0; }
  std::optional<std::string> read(std::string_view name, std::size_t max_bytes) override {
    ++reads;
    const auto it = files.find(std::string(name));
    if (it == files.end() || unreadable) return std::nullopt;
    return it->second.substr(0, max_bytes);
  }
  bool write(std::string_view name, std::string_view bytes) override {
    ++writes;
    if (fail_writes) return false;
    files[std::string(name)] = std::string(bytes);
    return true;
  }
  bool remove(std::string_view name) override {
    if (fail_writes) return false;
    files.erase(std::string(name));
    return true;
  }
  std::string directory() const override { return "memory"; }

  std::map<std::string, std::string> files;
  bool fail_writes = false;
  bool unreadable = false;
  int reads = 0;
  int writes = 0;
};

struct MiniWorld {
  MiniWorld() : world(kinds, sprites, services(), random) { world.set_record(st); }
  engine::Services services() {
    return engine::Services().use(storage).use(boxes);
  }

  engine::KindRegistry kinds;
  engine::SpriteBook sprites;
  MemoryStorage storage;
  platform::RecordingMessageBox boxes;
  engine::RandomSource random{1};
  state::GameState st;
  engine::World world;
};

}  // namespace testing_support
