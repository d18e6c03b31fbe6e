// Preloaded into the windowed game by tools/ci/bench-table: notes the
// moment its first frame is presented (CLOCK_MONOTONIC, in milliseconds) in
// the file TUVIS_BENCH_FIRST_PRESENT names, then presents as usual.
#include <dlfcn.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

struct SDL_Renderer;

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
  using Present = void (*)(SDL_Renderer*);
  static const Present real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
  static bool noted = false;
  real(renderer);
  if (noted) return;
  noted = true;
  const char* path = std::getenv("TUVIS_BENCH_FIRST_PRESENT");
  if (!path) return;
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  if (FILE* f = std::fopen(path, "w")) {
    std::fprintf(f, "%.3f\n", ts.tv_sec * 1e3 + ts.tv_nsec / 1e6);
    std::fclose(f);
  }
}
