#pragma once
#include <optional>
#include <string>

#include "platform/sdl/sound_mix.h"

namespace platform {

// Decodes an Ogg Vorbis file whole, into memory at kMixRate. A `loop` is
// filtered as the seamless circle it is, so its seam stays inaudible.
// nullopt when the file is missing or not Vorbis at 44,100 or 22,050 Hz,
// or when memory runs out. A header that promises more than the file's
// bytes can hold (or more than ten minutes) is held to that much.
std::optional<Pcm> decode_ogg(const std::string& path, bool loop);

}  // namespace platform
