// The one number rule of the glue: no undefined casts for NaN, infinities or
// numbers out of range.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "host/lua/LuaCommon.h"

namespace {

using Host::Lua::ToFloat;
using Host::Lua::ToInteger;

// Checks how a script number, a double, becomes a C++ integer or float. Integers drop the
// fraction, turn NaN into 0, stop at the ends of the 64-bit range and then keep only the low bits
// for narrower types. Floats round, and become infinite when out of range.
TEST(LuaConvert, IntegersTruncateSaturateAndWrap) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The narrow columns are the low bits of i64: 70000 - 65536 = 4464 for i16, and 300 - 256 = 44
    // for u8. Infinity stops at INT64_MAX, whose low bits are all ones, hence -1 and 0xFF.
    struct Row {
        double in;
        std::int32_t i32;
        std::uint32_t u32;
        std::int16_t i16;
        std::uint8_t u8;
        std::int64_t i64;
    } rows[] = {
        {2.9, 2, 2, 2, 2, 2},
        {-2.9, -2, 0xFFFFFFFEu, -2, 0xFE, -2},
        {nan, 0, 0, 0, 0, 0},
        {inf, -1, 0xFFFFFFFFu, -1, 0xFF, INT64_MAX},
        {-inf, 0, 0, 0, 0, INT64_MIN},
        {1e300, -1, 0xFFFFFFFFu, -1, 0xFF, INT64_MAX},
        {2147483648.0, INT32_MIN, 0x80000000u, 0, 0, 2147483648LL},
        {300.0, 300, 300, 300, 44, 300},
        {70000.0, 70000, 70000, 4464, 0x70, 70000},
        {-1.0, -1, 0xFFFFFFFFu, -1, 0xFF, -1},
        {9223372036854775807.0, -1, 0xFFFFFFFFu, -1, 0xFF, INT64_MAX},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.in);
        EXPECT_EQ(ToInteger<std::int32_t>(r.in), r.i32);
        EXPECT_EQ(ToInteger<std::uint32_t>(r.in), r.u32);
        EXPECT_EQ(ToInteger<std::int16_t>(r.in), r.i16);
        EXPECT_EQ(ToInteger<std::uint8_t>(r.in), r.u8);
        EXPECT_EQ(ToInteger<std::int64_t>(r.in), r.i64);
    }
    EXPECT_EQ(ToInteger<std::uint64_t>(-1.0), UINT64_MAX);
    // The unsigned 64-bit type has its own upper end, above INT64_MAX.
    EXPECT_EQ(ToInteger<std::uint64_t>(1e30), UINT64_MAX);
    // The largest double below 2^64, 2^64 - 2048, converts exactly.
    EXPECT_EQ(ToInteger<std::uint64_t>(18446744073709549568.0), 18446744073709549568ULL);
}

TEST(LuaConvert, FloatsNarrowWithoutUndefinedCasts) {
    EXPECT_EQ(ToFloat(0.1), 0.1f);
    EXPECT_EQ(ToFloat(1e300), std::numeric_limits<float>::infinity());
    EXPECT_EQ(ToFloat(-1e300), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(ToFloat(3.4028234663852886e+38), std::numeric_limits<float>::max());
    EXPECT_EQ(ToFloat(3.40282350e+38), std::numeric_limits<float>::max());  // rounds down to the largest float
    EXPECT_TRUE(std::isnan(ToFloat(std::nan(""))));
    EXPECT_EQ(ToFloat(std::numeric_limits<double>::infinity()), std::numeric_limits<float>::infinity());
}

} // namespace
