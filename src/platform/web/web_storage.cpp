#ifdef __EMSCRIPTEN__
#include "platform/web/web_storage.h"

#include <emscripten.h>

namespace platform {

bool WebStorage::write(std::string_view name, std::string_view bytes) {
  const bool ok = FileStorage::write(name, bytes);
  // Flushed on its own: a save must not wait for the next frame.
  if (ok) EM_ASM({ Module.tuvisFlushSaves(); });
  return ok;
}

bool WebStorage::remove(std::string_view name) {
  const bool ok = FileStorage::remove(name);
  if (ok) EM_ASM({ Module.tuvisFlushSaves(); });
  return ok;
}

}  // namespace platform
#endif
