#include "platform/web/page_audio.h"

#include <emscripten.h>

namespace platform {

bool PageAudio::is_playing(std::string_view name) {
  const std::string n(name);
  return EM_ASM_INT({ return Module.tuvisSoundPlaying(UTF8ToString($0)) ? 1 : 0; }, n.c_str()) != 0;
}

void PageAudio::play(std::string_view name, bool loop, int /*priority*/) {
  const std::string n(name);
  EM_ASM({ Module.tuvisSoundPlay(UTF8ToString($0), !!$1); }, n.c_str(), loop ? 1 : 0);
}

void PageAudio::set_muted(bool muted) {
  muted_ = muted;
  EM_ASM({ Module.tuvisSoundMute(!!$0); }, muted ? 1 : 0);
}

void PageAudio::set_volumes(double music, double effects) {
  EM_ASM({ Module.tuvisSoundVolumes($0, $1); }, music, effects);
}

}  // namespace platform
