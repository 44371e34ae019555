/*
 * Checks the parsing, ordering and text forms of a four-number version. ToObject must either read
 * the text or answer with nothing, and the two comparisons look at separate parts of the record:
 * one at large, middle and small, the other at resource alone. The last tests tie writing and
 * parsing together, so a change to the text form has to be made on both sides.
 */
#include "Core/Config/VersionConfig.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using VornEngine::Core::VersionConfig;

namespace {

// An expected value of nullopt means that the text must be refused.
struct ParseCase {
    std::string text;
    std::optional<VersionConfig> expected;
};

class VersionConfigParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(VersionConfigParse, ToObject) {
    const ParseCase& c = GetParam();
    std::optional<VersionConfig> parsed = VersionConfig::ToObject(c.text);
    // Stops on a mismatch, so the block below dereferences expected only when both sides hold a
    // value.
    ASSERT_EQ(parsed.has_value(), c.expected.has_value()) << "'" << c.text << "'";
    if (parsed) {
        EXPECT_EQ(parsed->large, c.expected->large);
        EXPECT_EQ(parsed->middle, c.expected->middle);
        EXPECT_EQ(parsed->small, c.expected->small);
        EXPECT_EQ(parsed->resource, c.expected->resource);
    }
}

// At least three parts are needed, and a missing fourth counts as 0. Each part read must be an
// integer in full, so 3a is refused rather than read as 3. 2147483647 is the largest signed 32-bit
// value and still passes.
INSTANTIATE_TEST_SUITE_P(
    Table, VersionConfigParse,
    ::testing::Values(ParseCase{"1.2", std::nullopt},                  //
                      ParseCase{"1", std::nullopt},                    //
                      ParseCase{"", std::nullopt},                     //
                      ParseCase{"1.2.3", VersionConfig(1, 2, 3, 0)},   //
                      ParseCase{"1.2.3.4", VersionConfig(1, 2, 3, 4)}, //
                      ParseCase{"1.2.3.4.5", VersionConfig(1, 2, 3, 4)},
                      ParseCase{"1.2.3.4.x", VersionConfig(1, 2, 3, 4)}, // parts after the fourth are not read
                      ParseCase{"1.x.3", std::nullopt},                  //
                      ParseCase{"1.2.3.x", std::nullopt},                //
                      ParseCase{"1.2.3.", std::nullopt},                 // an empty fourth part is no integer
                      ParseCase{"1..3", std::nullopt},                   //
                      ParseCase{"1.2.3a", std::nullopt},                 //
                      ParseCase{"1.2.0x3", std::nullopt},                //
                      ParseCase{" 1. 2 .3 ", VersionConfig(1, 2, 3, 0)}, // blanks around a part are allowed
                      ParseCase{"-1.+2.3", VersionConfig(-1, 2, 3, 0)},  //
                      ParseCase{"1.2.99999999999", std::nullopt},        // beyond 32 bits
                      ParseCase{"2147483647.0.0", VersionConfig(2147483647, 0, 0, 0)},
                      ParseCase{"10.20.30.40", VersionConfig(10, 20, 30, 40)}));

struct CompareCase {
    VersionConfig a;
    VersionConfig b;
    int version;
    int resource;
};

class VersionConfigCompare : public ::testing::TestWithParam<CompareCase> {};

// Swapping the arguments must flip the sign, and equal versions must give 0 both ways. The checks
// use exact values, so results are -1, 0 or 1 and not merely negative or positive.
TEST_P(VersionConfigCompare, CompareVersionAndResource) {
    const CompareCase& c = GetParam();
    EXPECT_EQ(VersionConfig::CompareVersion(c.a, c.b), c.version) << c.a.ToResourceString() << " vs " << c.b.ToResourceString();
    EXPECT_EQ(VersionConfig::CompareVersion(c.b, c.a), -c.version);
    EXPECT_EQ(VersionConfig::CompareResourceVersion(c.a, c.b), c.resource);
    EXPECT_EQ(VersionConfig::CompareResourceVersion(c.b, c.a), -c.resource);
}

// In the fourth row the version result is 1 because 2 is above 1, while the resource result is -1
// because 1 is below 5: neither comparison consults the other. In the second row 10 beats 9,
// although as text it would sort first.
INSTANTIATE_TEST_SUITE_P(Table, VersionConfigCompare,
                         ::testing::Values(CompareCase{{1, 2, 3, 9}, {1, 2, 3, 0}, 0, 1},     // resource is not compared
                                           CompareCase{{1, 10, 0, 0}, {1, 9, 9, 0}, 1, 0},    // numbers, not text
                                           CompareCase{{0, 9, 9, 0}, {1, 0, 0, 0}, -1, 0},    //
                                           CompareCase{{2, 0, 0, 1}, {1, 99, 99, 5}, 1, -1}, // large decides
                                           CompareCase{{1, 2, 4, 0}, {1, 2, 3, 7}, 1, -1},    // small decides
                                           CompareCase{{3, 3, 3, 3}, {3, 3, 3, 3}, 0, 0}));

TEST(VersionConfigText, VersionAndResourceForms) {
    VersionConfig version(2, 0, 15, 7);
    EXPECT_EQ(version.ToVersionString(), "2.0.15");
    EXPECT_EQ(version.ToResourceString(), "2.0.15.7");
    EXPECT_EQ(VersionConfig().ToVersionString(), "0.0.0");
    EXPECT_EQ(VersionConfig().ToResourceString(), "0.0.0.0");
}

// The four-part form is needed here, since ToVersionString drops the resource number. The row with
// -5 checks that a sign survives both directions.
TEST(VersionConfigText, RoundTripsThroughToObject) {
    for (const VersionConfig& version : {VersionConfig(1, 2, 3, 4), VersionConfig(0, 0, 0, 0), VersionConfig(-5, 12, 7, 99)}) {
        auto parsed = VersionConfig::ToObject(version.ToResourceString());
        ASSERT_TRUE(parsed);
        EXPECT_EQ(*parsed, version);
    }
}

} // namespace
