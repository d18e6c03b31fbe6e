#include "engine/random.h"

#include <chrono>

namespace engine {

namespace {
std::uint64_t splitmix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}
std::uint64_t rotl(std::uint64_t x, int k) {
  return (x << k) | (x >> (64 - k));
}
}  // namespace

void Random::seed_with(std::uint64_t seed) {
  for (auto& s : s_) s = splitmix(seed);
}

std::uint64_t Random::next() {
  const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
  const std::uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  return result;
}

int Random::uniform(int lo, int hi) {
  if (hi <= lo) return lo;
  const std::uint64_t span = static_cast<std::uint64_t>(hi - lo) + 1;
  // Rejection keeps every value equally likely.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  std::uint64_t v;
  do v = next();
  while (v >= limit);
  return lo + static_cast<int>(v % span);
}

double Random::real() {
  return static_cast<double>(next() >> 11) * 0x1.0p-53;
}

RandomSource::RandomSource(std::optional<std::uint64_t> fixed_seed)
    : fixed_seed_(fixed_seed),
      play_(fixed_seed.value_or(1)),
      effects_(fixed_seed.value_or(1) ^ 0xEFFEC7) {}

void RandomSource::seed_from_clock() {
  const std::uint64_t seed =
      fixed_seed_ ? *fixed_seed_
                  : static_cast<std::uint64_t>(
                        std::chrono::steady_clock::now().time_since_epoch().count()) ^
                        static_cast<std::uint64_t>(
                            std::chrono::system_clock::now().time_since_epoch().count());
  play_.seed_with(seed);
  effects_.seed_with(seed ^ 0xEFFEC7);
}

}  // namespace engine
