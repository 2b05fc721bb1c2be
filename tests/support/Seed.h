#pragma once
// Seeds of the randomised sweeps: a fresh one each run, so that runs together cover more
// cases, unless the named environment variable replays a seed that a failure printed.

#include <cstdint>
#include <cstdlib>
#include <random>

namespace QuorelTest {

[[nodiscard]] inline uint64_t SeedFromEnvironment(const char* Variable) {
  if (const char* S = std::getenv(Variable)) return std::strtoull(S, nullptr, 10);
  return (uint64_t{std::random_device{}()} << 32) | std::random_device{}();
}

} // namespace QuorelTest
