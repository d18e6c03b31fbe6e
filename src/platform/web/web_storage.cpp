#ifdef __EMSCRIPTEN__
#include "platform/web/web_storage.h"

#include <emscripten.h>

namespace platform {

bool WebStorage::put(std::string_view name, std::string_view bytes, std::string& why) {
  const bool ok = FileStorage::put(name, bytes, why);
  // Flushed on its own: a save must not wait for the next frame.
  if (ok) EM_ASM({ Module.tuvisFlushSaves(); });
  return ok;
}

bool WebStorage::unlink(std::string_view name) {
  const bool ok = FileStorage::unlink(name);
  if (ok) EM_ASM({ Module.tuvisFlushSaves(); });
  return ok;
}

}  // namespace platform
#endif
