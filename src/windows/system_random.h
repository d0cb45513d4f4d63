// The random numbers of the check code and the soft keyboard's shuffles: one generator per thread, seeded by the
// system's random source, so that two codes drawn within one clock tick still differ and none can be guessed from
// the time.
#pragma once

#include <array>
#include <random>

namespace quorvel {

inline std::mt19937& SystemRandom() {
  thread_local std::mt19937 generator = [] {
    std::random_device source;
    std::array<std::random_device::result_type, 8> seed{};
    for (auto& word : seed) word = source();
    std::seed_seq sequence(seed.begin(), seed.end());
    return std::mt19937(sequence);
  }();
  return generator;
}

// A whole number from 0 to `bound` - 1; 0 when `bound` is not above 0.
inline int RandomBelow(int bound) {
  if (bound <= 0) return 0;
  return std::uniform_int_distribution<int>(0, bound - 1)(SystemRandom());
}

}  // namespace quorvel
