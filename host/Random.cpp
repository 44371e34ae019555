#include "host/Random.h"

#include <algorithm>
#include <random>

namespace Host {

namespace {

struct RandomSourceState {
    std::mt19937 generator{std::random_device{}()};
    Random::Source source;
};

RandomSourceState& RandomState() {
    static RandomSourceState state;
    return state;
}

} // namespace

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    RandomSourceState& state = RandomState();
    if (state.source) return std::clamp(state.source(minInclusive, maxExclusive), minInclusive, maxExclusive - 1);
    std::uniform_int_distribution<int> pick(minInclusive, maxExclusive - 1);
    return pick(state.generator);
}

void Random::InitState(std::uint32_t seed) {
    RandomSourceState& state = RandomState();
    state.generator.seed(seed);
    state.source = nullptr;
}

void Random::SetSource(Source source) { RandomState().source = std::move(source); }

} // namespace Host
