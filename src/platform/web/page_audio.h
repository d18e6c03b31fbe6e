#pragma once
#include <string>

#include "engine/services.h"

namespace platform {

// The game's sounds in the page (pre.js): the browser decodes each file
// once and an AudioWorklet mixes them, off the page's thread, as the
// desktop mixer does: the looped sound is the music, under the single
// plays. The music comes after the first frame; a track asked for before
// it is there starts when it comes.
class PageAudio : public engine::Audio {
 public:
  bool is_playing(std::string_view name) override;
  void play(std::string_view name, bool loop, int priority) override;
  void set_muted(bool muted) override;
  bool muted() const override { return muted_; }
  void set_volumes(double music, double effects) override;

 private:
  bool muted_ = false;
};

}  // namespace platform
