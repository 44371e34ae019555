// The hand-written Stream body: the exact bytes of every write, reading them
// back, and the reader's refusals (which must never over-read or allocate
// more than the body holds).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Core/Net/StreamBody.h"
#include "tests/core/net/NetTestSupport.h"

namespace {

using VornEngine::Core::Bytes;
using VornEngine::Core::StreamBodyError;
using VornEngine::Core::StreamBodyReader;
using VornEngine::Core::StreamBodyWriter;
namespace StreamText = VornEngine::Core::StreamText;

// One row of the write table. The name becomes the test's suffix, so it has to be unique and made
// of letters and digits. The hex text is compared as a string, so it needs upper-case pairs with
// one space between them.
struct WriteCase {
    const char* name;
    std::function<void(StreamBodyWriter&)> write;
    const char* hex;
};

class StreamWrite : public ::testing::TestWithParam<WriteCase> {};

// A fresh writer per row means the hex covers the whole body, count prefix included, and no row
// depends on another.
TEST_P(StreamWrite, AppendsExactly) {
    StreamBodyWriter writer;
    GetParam().write(writer);
    EXPECT_EQ(NetTest::Hex(writer.bytes()), GetParam().hex);
}

// Has static storage, so the captureless lambdas in the table below can use it without capturing
// it.
const std::vector<std::uint8_t> kAbc{0x61, 0x62, 0x63};

// Integers go out low byte first: -2 as a short is 0xFFFE, so FE FF. Byte blocks and strings carry
// a four-byte count first, and that count is in bytes, so "abc" as UTF-16 counts 6. A float has a
// count too, but its value goes high byte first: 1.0f is 0x3F800000, so 04 00 00 00 3F 80 00 00.
INSTANTIATE_TEST_SUITE_P(
    Table, StreamWrite,
    ::testing::Values(
        WriteCase{"Byte", [](auto& w) { w.WriteByte(0xAB); }, "AB"},
        WriteCase{"BooleanTrue", [](auto& w) { w.WriteBoolean(true); }, "01"},
        WriteCase{"BooleanFalse", [](auto& w) { w.WriteBoolean(false); }, "00"},
        WriteCase{"Short", [](auto& w) { w.WriteShort(-2); }, "FE FF"},
        WriteCase{"Ushort", [](auto& w) { w.WriteUshort(0x1234); }, "34 12"},
        WriteCase{"Int", [](auto& w) { w.WriteInt(-1); }, "FF FF FF FF"},
        WriteCase{"Uint", [](auto& w) { w.WriteUint(0x01020304u); }, "04 03 02 01"},
        WriteCase{"Long", [](auto& w) { w.WriteLong(0x0102030405060708LL); }, "08 07 06 05 04 03 02 01"},
        WriteCase{"Ulong", [](auto& w) { w.WriteUlong(~0ull); }, "FF FF FF FF FF FF FF FF"},
        WriteCase{"BytesAlone", [](auto& w) { w.WriteBytes(kAbc); }, "03 00 00 00 61 62 63"},
        WriteCase{"BytesNotAlone", [](auto& w) { w.WriteBytes(kAbc, false); }, "61 62 63"},
        WriteCase{"FloatOne", [](auto& w) { w.WriteFloat(1.0f); }, "04 00 00 00 3F 80 00 00"},
        WriteCase{"FloatTenth", [](auto& w) { w.WriteFloat(0.1f); }, "04 00 00 00 3D CC CC CD"},
        WriteCase{"DoubleOne", [](auto& w) { w.WriteDouble(1.0); }, "08 00 00 00 3F F0 00 00 00 00 00 00"},
        WriteCase{"DoubleMinusTwo", [](auto& w) { w.WriteDouble(-2.0); }, "08 00 00 00 C0 00 00 00 00 00 00 00"},
        WriteCase{"String", [](auto& w) { w.WriteString("abc"); }, "03 00 00 00 61 62 63"},
        WriteCase{"StringUtf8", [](auto& w) { w.WriteString("\xC3\xA9"); }, "02 00 00 00 C3 A9"},
        WriteCase{"StringEmpty", [](auto& w) { w.WriteString(""); }, "00 00 00 00"},
        WriteCase{"UnicodeString", [](auto& w) { w.WriteUnicodeString("abc"); }, "06 00 00 00 61 00 62 00 63 00"},
        // U+1F600 as a surrogate pair.
        WriteCase{"UnicodeStringAstral", [](auto& w) { w.WriteUnicodeString("\xF0\x9F\x98\x80"); },
                  "04 00 00 00 3D D8 00 DE"},
        WriteCase{"Sequence",
                  [](auto& w) {
                      // Values follow each other with no tag or padding: 4 bytes for the int, 8
                      // for the float with its count, 1 for the boolean, 13 in total.
                      w.WriteInt(7);
                      w.WriteFloat(1.0f);
                      w.WriteBoolean(true);
                  },
                  "07 00 00 00 04 00 00 00 3F 80 00 00 01"}),
    [](const auto& info) { return std::string(info.param.name); });

// The body holds no type information, so the reads must come in the order of the writes. One read
// out of step would shift those after it.
TEST(StreamRead, ReadsBackEveryWrite) {
    StreamBodyWriter w;
    // The unsigned values lie above the signed maximum of their width (200 over 127, 54321 over
    // 32767), so a reader that sign-extends would fail here.
    w.WriteByte(200);
    w.WriteBoolean(true);
    w.WriteShort(-12345);
    w.WriteUshort(54321);
    w.WriteInt(std::numeric_limits<std::int32_t>::min());
    w.WriteUint(4000000000u);
    w.WriteLong(-9000000000000LL);
    w.WriteUlong(18000000000000000000ull);
    w.WriteBytes(kAbc);
    w.WriteFloat(-3.5f);
    w.WriteDouble(6.02214076e23);
    w.WriteString("h\xC3\xA9llo");
    w.WriteUnicodeString("\xE6\x97\xA5\xF0\x9F\x98\x80");
    StreamBodyReader r(w.bytes());
    EXPECT_EQ(r.ReadByte(), 200);
    EXPECT_TRUE(r.ReadBoolean());
    EXPECT_EQ(r.ReadShort(), -12345);
    EXPECT_EQ(r.ReadUshort(), 54321);
    EXPECT_EQ(r.ReadInt(), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(r.ReadUint(), 4000000000u);
    EXPECT_EQ(r.ReadLong(), -9000000000000LL);
    EXPECT_EQ(r.ReadUlong(), 18000000000000000000ull);
    EXPECT_EQ(r.ReadBytes(), kAbc);
    // Exact comparison is right here: the bits travel unchanged, so no rounding comes in between.
    EXPECT_EQ(r.ReadFloat(), -3.5f);
    EXPECT_EQ(r.ReadDouble(), 6.02214076e23);
    EXPECT_EQ(r.ReadString(), "h\xC3\xA9llo");
    EXPECT_EQ(r.ReadUnicodeString(), "\xE6\x97\xA5\xF0\x9F\x98\x80");
    // Nothing left over shows that the reads together took the 77 bytes written, counts included.
    EXPECT_EQ(r.remaining(), 0u);
}

TEST(StreamRead, BooleanIsAnyNonZeroByte) {
    const Bytes body{0x00, 0x02, 0xFF};
    StreamBodyReader r(body);
    EXPECT_FALSE(r.ReadBoolean());
    EXPECT_TRUE(r.ReadBoolean());
    EXPECT_TRUE(r.ReadBoolean());
}

// A count larger than the body is cut down to what is left instead of being refused. A negative
// count is treated differently and throws, as the refusal table below shows.
TEST(StreamRead, CountBeyondTheEndGivesTheRest) {
    // A count of 2^31-1 with two bytes behind it: the two bytes, nothing more.
    const Bytes body{0xFF, 0xFF, 0xFF, 0x7F, 0x61, 0x62};
    StreamBodyReader r(body);
    EXPECT_EQ(r.ReadBytes(), (Bytes{0x61, 0x62}));
    EXPECT_EQ(r.remaining(), 0u);
}

TEST(StreamRead, FloatCountWiderThanItsWidthUsesTheLastBytesReversed) {
    // Count 8 for a float: the eight bytes are reversed and the first four taken.
    const Bytes body{0x08, 0, 0, 0, 0x11, 0x22, 0x33, 0x44, 0x3F, 0x80, 0x00, 0x00};
    // Reversing gives 00 00 80 3F 44 33 22 11. The first four, read low byte first, are
    // 0x3F800000, which is 1.0f, so the bytes 11 to 44 have no effect.
    StreamBodyReader r(body);
    EXPECT_EQ(r.ReadFloat(), 1.0f);
}

// Leaving out the count is a choice the reader cannot detect. Here 02 00 00 00 reads as a count of
// 2, which yields 41 42 and leaves 43 for the next read.
TEST(StreamRead, WritingBytesWithoutCountMisreadsThem) {
    StreamBodyWriter w;
    w.WriteBytes(Bytes{0x02, 0x00, 0x00, 0x00, 0x41, 0x42, 0x43}, false);
    StreamBodyReader r(w.bytes());
    // The first four bytes are taken as the count.
    EXPECT_EQ(r.ReadBytes(), (Bytes{0x41, 0x42}));
    EXPECT_EQ(r.ReadByte(), 0x43);
}

struct BadRead {
    const char* name;
    Bytes body;
    std::function<void(StreamBodyReader&)> read;
};

class StreamReadRefuses : public ::testing::TestWithParam<BadRead> {};

// The reader is built outside the expectation, so just the read itself can satisfy it.
TEST_P(StreamReadRefuses, WithStreamBodyError) {
    StreamBodyReader r(GetParam().body);
    EXPECT_THROW(GetParam().read(r), StreamBodyError);
}

// A fixed-width read needs its full width. A float or double also needs a count of at least its
// width, so 3 for a float and 4 for a double are refused. FF FF FF FF is a count of -1 and 00 00
// 00 80 is the lowest int, both refused. A float counted as 4 with two bytes behind it throws,
// where ReadBytes would return the rest.
INSTANTIATE_TEST_SUITE_P(
    Table, StreamReadRefuses,
    ::testing::Values(BadRead{"ByteOfNothing", {}, [](auto& r) { r.ReadByte(); }},
                      BadRead{"IntOfThree", {1, 2, 3}, [](auto& r) { r.ReadInt(); }},
                      BadRead{"LongOfSeven", {1, 2, 3, 4, 5, 6, 7}, [](auto& r) { r.ReadLong(); }},
                      BadRead{"CountCut", {4, 0}, [](auto& r) { r.ReadBytes(); }},
                      BadRead{"NegativeCount", {0xFF, 0xFF, 0xFF, 0xFF, 1}, [](auto& r) { r.ReadBytes(); }},
                      BadRead{"FloatCountThree", {3, 0, 0, 0, 1, 2, 3}, [](auto& r) { r.ReadFloat(); }},
                      BadRead{"FloatBodyCut", {4, 0, 0, 0, 1, 2}, [](auto& r) { r.ReadFloat(); }},
                      BadRead{"DoubleCountFour", {4, 0, 0, 0, 1, 2, 3, 4}, [](auto& r) { r.ReadDouble(); }},
                      BadRead{"StringNegative", {0, 0, 0, 0x80}, [](auto& r) { r.ReadString(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The literal is split after \x80 because b is a hex digit and would otherwise become part of the
// escape.
TEST(StreamText, InvalidSequencesBecomeReplacementCharacters) {
    // A lone continuation byte, a truncated three-byte sequence, an overlong
    // encoding and a UTF-16 surrogate encoded in UTF-8.
    EXPECT_EQ(StreamText::SanitizeUtf8("a\x80" "b"), "a\xEF\xBF\xBD" "b");
    // E6 97 is a proper start of a three-byte sequence, so the cut sequence gives one replacement
    // character, not one per byte.
    EXPECT_EQ(StreamText::SanitizeUtf8("\xE6\x97"), "\xEF\xBF\xBD");
    // C0 can never begin a valid sequence and AF cannot stand alone, so each of the two bytes gets
    // its own replacement.
    EXPECT_EQ(StreamText::SanitizeUtf8("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");
    // After ED a valid second byte ends at 9F, so A0 does not continue it and the three bytes are
    // replaced one by one.
    EXPECT_EQ(StreamText::SanitizeUtf8("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
    // An unpaired high surrogate and an odd last byte in UTF-16LE.
    EXPECT_EQ(StreamText::Utf16LeToUtf8(Bytes{0x00, 0xD8, 0x41, 0x00}), "\xEF\xBF\xBD" "A");
    // The last byte 42 is half a code unit. It is replaced, not dropped and not read as the letter
    // B.
    EXPECT_EQ(StreamText::Utf16LeToUtf8(Bytes{0x41, 0x00, 0x42}), "A\xEF\xBF\xBD");
}

} // namespace
