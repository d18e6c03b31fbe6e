// The page's own asset check, a node program made of the page's code: the
// web build runs it on the files it is about to pack (tools/web/pack-assets)
// and packs nothing when it fails. The game loads them as the page does,
// from /assets and with the page's copy of the font, so a level, a fact or
// the sprite manifest that the page would refuse fails the build with the
// words the page would have shown; every picture the manifest names must
// be there too.
//   node tuvis-check-assets.js DIR    (DIR holds what the page gets as /assets)
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "game/game.h"
#include "platform/sdl/ttf_metrics.h"

namespace {

constexpr char kAssetsDir[] = "/assets";

bool is_file(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tuvis-check-assets DIR\n");
    return 2;
  }
  // The folder where the page has it, so that messages name files as the page does.
  const int mounted = EM_ASM_INT({
    try {
      FS.mkdir(UTF8ToString($1));
      FS.mount(NODEFS, {root: UTF8ToString($0)}, UTF8ToString($1));
      return 1;
    } catch (e) {
      return 0;
    }
  }, argv[1], kAssetsDir);
  if (!mounted) {
    std::fprintf(stderr, "tuvis-check-assets: cannot read %s\n", argv[1]);
    return 2;
  }

  platform::TtfMetrics metrics{kAssetsDir};
  game::Game game(engine::Services(), game::Game::Options{kAssetsDir, std::nullopt, &metrics});
  if (auto err = game.load()) {
    std::fprintf(stderr, "The game could not start: %s\n", err->c_str());
    return 1;
  }
  int missing = 0;
  const engine::SpriteBook& sprites = game.sprites();
  for (std::size_t i = 0; i < sprites.size(); ++i) {
    const engine::Sprite& s = sprites.at(static_cast<int>(i));
    for (int f = 0; f < s.frames; ++f) {
      const std::string path = std::string(kAssetsDir) + "/sprites/" + s.name + "/" + std::to_string(f) + ".svg";
      if (is_file(path)) continue;
      std::fprintf(stderr, "%s: a picture of sprite %s (frame %d of %d) is missing\n", path.c_str(),
                   s.name.c_str(), f, s.frames);
      ++missing;
    }
  }
  return missing ? 1 : 0;
}
#endif
