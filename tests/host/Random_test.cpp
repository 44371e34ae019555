// The engine's random source: seeded runs repeat, answers stay in range,
// and a scripted source replaces the generator.
#include <gtest/gtest.h>

#include <vector>

#include "host/Random.h"

namespace {

// Range leaves out its upper end, so the draws are 1 to 9.
std::vector<int> Draw(int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(Host::Random::Range(1, 10));
    return out;
}

TEST(Random, ASeedRepeatsItsSequenceWithinTheRange) {
    Host::Random::InitState(42);
    const std::vector<int> first = Draw(200);
    // Without this second seeding the next draw would continue the sequence instead of repeating
    // it.
    Host::Random::InitState(42);
    EXPECT_EQ(Draw(200), first);
    for (int v : first) {
        EXPECT_GE(v, 1);
        EXPECT_LE(v, 9);
    }
    EXPECT_EQ(Host::Random::Range(5, 5), 5) << "an empty range gives its start";
}

TEST(Random, AScriptedSourceAnswersClampedUntilRemoved) {
    // The answer 10 + 100 = 110 is clamped to 9, the largest value allowed.
    Host::Random::SetSource([](int, int hi) { return hi + 100; });
    EXPECT_EQ(Host::Random::Range(1, 10), 9);
    Host::Random::SetSource([](int lo, int) { return lo; });
    EXPECT_EQ(Host::Random::Range(1, 10), 1);
    // The source is global and would otherwise answer later tests too.
    Host::Random::SetSource(nullptr);
    Host::Random::InitState(1);
    const int v = Host::Random::Range(1, 10);
    EXPECT_GE(v, 1);
    EXPECT_LE(v, 9);
}

} // namespace
