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
  std::string directory() const override { return "memory"; }

  std::map<std::string, std::string> files;
  bool fail_writes = false;
  bool unreadable = false;  // every file that is there cannot be read
  int reads = 0;
  int writes = 0;

 protected:
  Look look(std::string_view name, std::size_t max_bytes, bool want_bytes) override {
    Look l;
    const auto it = files.find(std::string(name));
    if (it == files.end()) return l;
    if (want_bytes) ++reads;
    if (unreadable) {
      l.found = Found::unreadable;
      l.why = "Input/output error";
      return l;
    }
    l.found = Found::file;
    if (want_bytes) l.bytes = it->second.substr(0, max_bytes);
    return l;
  }
  bool put(std::string_view name, std::string_view bytes, std::string& why) override {
    ++writes;
    if (fail_writes) {
      why = "No space left on device";
      return false;
    }
    files[std::string(name)] = std::string(bytes);
    return true;
  }
  bool unlink(std::string_view name) override {
    if (fail_writes) return false;
    files.erase(std::string(name));
    return true;
  }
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
