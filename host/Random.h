#pragma once
// The engine's random source for gameplay code (the loader's progress steps,
// say): one process-wide generator that tests seed, or replace with a source
// of their own, so every run of a test draws the same numbers.
//
//     int step = Host::Random::Range(1, 10);   // 1..9
//     Host::Random::InitState(42);             // seeded: a fixed sequence
//     Host::Random::SetSource([](int lo, int hi) { return lo; });  // scripted
//
// Main thread only.
#include <cstdint>
#include <functional>

namespace Host {

class Random {
public:
    /// A whole number from minInclusive to maxExclusive - 1; minInclusive
    /// when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    /// Seeds the generator (and drops a source set with SetSource).
    static void InitState(std::uint32_t seed);
    /// A source that answers Range instead of the generator (none: back to
    /// the generator). Its answers are clamped into the range.
    using Source = std::function<int(int minInclusive, int maxExclusive)>;
    static void SetSource(Source source);
};

} // namespace Host
