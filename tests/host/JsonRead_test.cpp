// The shared limits for JSON from outside: nesting depth and integer fields.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "host/JsonRead.h"

namespace {

using nlohmann::json;
namespace JsonRead = Host::JsonRead;

std::string Nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonRead, NestingBeyondTheLimitIsAParseErrorBeforeAnythingIsBuilt) {
    EXPECT_FALSE(JsonRead::TooDeepAt(Nested(JsonRead::MAX_DEPTH)));
    EXPECT_EQ(JsonRead::TooDeepAt(Nested(JsonRead::MAX_DEPTH + 1)), JsonRead::MAX_DEPTH);
    // Brackets inside strings (escaped quotes too) do not count.
    EXPECT_FALSE(JsonRead::TooDeepAt("[\"" + std::string(500, '[') + "\\\"" + std::string(500, '{') + "\"]"));
    EXPECT_EQ(JsonRead::Parse(Nested(JsonRead::MAX_DEPTH)).dump().size(), 2 * JsonRead::MAX_DEPTH);
    try {
        (void)JsonRead::Parse(Nested(1'000'000));
        ADD_FAILURE() << "a million levels parsed";
    } catch (const json::parse_error& e) {
        EXPECT_NE(std::string(e.what()).find("nested deeper than 128 levels"), std::string::npos) << e.what();
        EXPECT_EQ(e.byte, JsonRead::MAX_DEPTH + 1);
    }
    EXPECT_TRUE(JsonRead::Parse(Nested(1'000'000), false).is_discarded());
    EXPECT_TRUE(JsonRead::Parse("{", false).is_discarded());
}

TEST(JsonRead, IntegerFieldsTakeOnlyNumbersInTheirRange) {
    struct Row {
        const char* text;
        bool fitsInt;
        int asInt;
        bool fitsUint8;
    };
    const Row rows[] = {
        {"0", true, 0, true},
        {"255", true, 255, true},
        {"256", true, 256, false},
        {"-1", true, -1, false},
        {"2147483647", true, 2147483647, false},
        {"2147483648", false, 0, false},
        {"-2147483648", true, -2147483647 - 1, false},
        {"-2147483649", false, 0, false},
        {"18446744073709551615", false, 0, false},
        {"1e10", false, 0, false},
        {"-1e10", false, 0, false},
        {"2.75", true, 2, true},
        {"-2.75", true, -2, false},
        {"2147483647.5", true, 2147483647, false},
        {"2147483648.0", false, 0, false},
        {"\"5\"", false, 0, false},
        {"true", false, 0, false},
        {"null", false, 0, false},
    };
    for (const Row& row : rows) {
        const json v = json::parse(row.text);
        int i = 99;
        EXPECT_EQ(JsonRead::ToInteger(v, i), row.fitsInt) << row.text;
        EXPECT_EQ(i, row.fitsInt ? row.asInt : 99) << row.text;
        std::uint8_t u = 7;
        EXPECT_EQ(JsonRead::ToInteger(v, u), row.fitsUint8) << row.text;
    }
    std::int64_t big = 0;
    EXPECT_TRUE(JsonRead::ToInteger(json::parse("-9223372036854775808"), big));
    EXPECT_FALSE(JsonRead::ToInteger(json::parse("9223372036854775808"), big));
    EXPECT_FALSE(JsonRead::ToInteger(json::parse("9.3e18"), big));
    int whole = 0;
    EXPECT_FALSE(JsonRead::ToWholeInteger(json::parse("2.5"), whole));
    EXPECT_TRUE(JsonRead::ToWholeInteger(json::parse("3.0"), whole));
    EXPECT_EQ(whole, 3);
}

} // namespace
