#pragma once
#include <cstdint>
#include <optional>

namespace engine {

// A small, portable generator (splitmix64 seeding, xoshiro256**), so that a
// seeded run repeats byte for byte on every platform.
class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { seed_with(seed); }
  void seed_with(std::uint64_t seed);
  std::uint64_t next();
  // Uniform whole number in [lo, hi], both included.
  int uniform(int lo, int hi);
  // Uniform real number in [0, 1).
  double real();

 private:
  std::uint64_t s_[4]{};
};

// Two streams: play (spawners, facts) and effects (particles), so effects
// never change play. A fixed seed replaces the clock wherever the game seeds.
class RandomSource {
 public:
  explicit RandomSource(std::optional<std::uint64_t> fixed_seed = std::nullopt);
  void seed_from_clock();
  Random& play() { return play_; }
  Random& effects() { return effects_; }

 private:
  std::optional<std::uint64_t> fixed_seed_;
  Random play_, effects_;
};

}  // namespace engine
