#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>

#include "host/Format.h"
#include "host/Log.h"
#include "host/LogFormat.h"
#include "support/LogCapture.h"

namespace {

using Host::Format;
using Host::FormatError;
using Host::ToText;

// Test names from the case labels.
template <class Case>
std::string LabelName(const ::testing::TestParamInfo<Case>& info) {
    std::string name;
    for (const char* p = info.param.label; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

struct TextCase {
    const char* label;
    std::function<std::string()> make;
    const char* expected;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.label; }

class ToTextTable : public ::testing::TestWithParam<TextCase> {};

TEST_P(ToTextTable, PrintsExpectedText) { EXPECT_EQ(GetParam().make(), GetParam().expected); }

constexpr double INF = std::numeric_limits<double>::infinity();
constexpr float FINF = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Numbers, ToTextTable,
    ::testing::Values(
        // float keeps float precision, double keeps double precision
        TextCase{"0.1f", [] { return ToText(0.1f); }, "0.1"},
        TextCase{"0.1", [] { return ToText(0.1); }, "0.1"},
        TextCase{"0.1f widened", [] { return ToText(static_cast<double>(0.1f)); }, "0.10000000149011612"},
        TextCase{"1/3", [] { return ToText(1.0 / 3.0); }, "0.3333333333333333"},
        TextCase{"1/3f", [] { return ToText(1.0f / 3.0f); }, "0.33333334"},
        TextCase{"0.1+0.2", [] { return ToText(0.1 + 0.2); }, "0.30000000000000004"},
        TextCase{"1.0", [] { return ToText(1.0); }, "1"},
        TextCase{"100.0", [] { return ToText(100.0); }, "100"},
        TextCase{"100.0f", [] { return ToText(100.0f); }, "100"},
        TextCase{"12.5", [] { return ToText(12.5); }, "12.5"},
        TextCase{"-2.75f", [] { return ToText(-2.75f); }, "-2.75"},
        TextCase{"0.0", [] { return ToText(0.0); }, "0"},
        TextCase{"-0.0", [] { return ToText(-0.0); }, "-0"},
        TextCase{"-0.0f", [] { return ToText(-0.0f); }, "-0"},
        // plain up to 15 integer digits for double, 7 for float (more when the digits need it)
        TextCase{"1e14", [] { return ToText(1e14); }, "100000000000000"},
        TextCase{"999999999999999", [] { return ToText(999999999999999.0); }, "999999999999999"},
        TextCase{"1e15", [] { return ToText(1e15); }, "1E+15"},
        TextCase{"1234567890123456", [] { return ToText(1234567890123456.0); }, "1234567890123456"},
        TextCase{"2^60", [] { return ToText(1152921504606846976.0); }, "1.152921504606847E+18"},
        TextCase{"1e21", [] { return ToText(1e21); }, "1E+21"},
        TextCase{"-1.5e300", [] { return ToText(-1.5e300); }, "-1.5E+300"},
        TextCase{"double max", [] { return ToText(std::numeric_limits<double>::max()); }, "1.7976931348623157E+308"},
        TextCase{"1e6f", [] { return ToText(1e6f); }, "1000000"},
        TextCase{"1e7f", [] { return ToText(1e7f); }, "1E+07"},
        TextCase{"16777216f", [] { return ToText(16777216.0f); }, "16777216"},
        TextCase{"float max", [] { return ToText(std::numeric_limits<float>::max()); }, "3.4028235E+38"},
        // small values: plain down to 1E-04, scientific below
        TextCase{"0.0001", [] { return ToText(0.0001); }, "0.0001"},
        TextCase{"0.00012", [] { return ToText(0.00012); }, "0.00012"},
        TextCase{"0.00001", [] { return ToText(0.00001); }, "1E-05"},
        TextCase{"1e-7", [] { return ToText(1e-7); }, "1E-07"},
        TextCase{"1.5e-10f", [] { return ToText(1.5e-10f); }, "1.5E-10"},
        TextCase{"-2.5e-7", [] { return ToText(-2.5e-7); }, "-2.5E-07"},
        TextCase{"denormal min", [] { return ToText(std::numeric_limits<double>::denorm_min()); }, "5E-324"},
        TextCase{"float denormal min", [] { return ToText(std::numeric_limits<float>::denorm_min()); }, "1E-45"},
        // not numbers
        TextCase{"NaN", [] { return ToText(std::nan("")); }, "NaN"},
        TextCase{"-NaN", [] { return ToText(-std::nan("")); }, "NaN"},
        TextCase{"NaN f", [] { return ToText(std::numeric_limits<float>::quiet_NaN()); }, "NaN"},
        TextCase{"plus inf", [] { return ToText(INF); }, "Infinity"},
        TextCase{"minus inf", [] { return ToText(-INF); }, "-Infinity"},
        TextCase{"minus inf f", [] { return ToText(-FINF); }, "-Infinity"},
        // integers, bools, chars
        TextCase{"int", [] { return ToText(100); }, "100"},
        TextCase{"int min", [] { return ToText(std::numeric_limits<int>::min()); }, "-2147483648"},
        TextCase{"int64 min", [] { return ToText(std::numeric_limits<std::int64_t>::min()); }, "-9223372036854775808"},
        TextCase{"uint64 max", [] { return ToText(std::numeric_limits<std::uint64_t>::max()); }, "18446744073709551615"},
        TextCase{"uint8", [] { return ToText(static_cast<std::uint8_t>(200)); }, "200"},
        TextCase{"true", [] { return ToText(true); }, "True"},
        TextCase{"false", [] { return ToText(false); }, "False"},
        TextCase{"char", [] { return ToText('x'); }, "x"}),
    LabelName<TextCase>);

// The shortest text must read back as the very same value.
TEST(ToText, RoundTripsRandomBitPatterns) {
    std::mt19937_64 rng(12345);
    for (int i = 0; i < 20000; ++i) {
        std::uint64_t bits = rng();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        if (!std::isfinite(d)) continue;
        std::string text = ToText(d);
        double back = std::strtod(text.c_str(), nullptr);
        ASSERT_EQ(std::memcmp(&back, &d, sizeof d), 0) << text;

        std::uint32_t fbits = static_cast<std::uint32_t>(bits >> 17);
        float f;
        std::memcpy(&f, &fbits, sizeof f);
        if (!std::isfinite(f)) continue;
        std::string ftext = ToText(f);
        float fback = std::strtof(ftext.c_str(), nullptr);
        ASSERT_EQ(std::memcmp(&fback, &f, sizeof f), 0) << ftext;
    }
}

TEST(ToText, FormatPlaceholderUsesToText) {
    EXPECT_EQ(Format("{0}|{1}|{2}|{3}", 0.1f, 1.0 / 3.0, true, -0.0), "0.1|0.3333333333333333|True|-0");
    EXPECT_EQ(Format("{0}", 1e21), ToText(1e21));
    EXPECT_EQ(Format("{0:R}", 0.1f), "0.1");
    EXPECT_EQ(Format("{0:G}", 1e-7), "1E-07");
    EXPECT_EQ(Format("{0:g}", 1e-7), "1e-07");
}

struct FormatCase {
    const char* label;
    std::function<std::string()> make;
    const char* expected;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.label; }

class FormatTable : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatTable, FormatsExpectedText) { EXPECT_EQ(GetParam().make(), GetParam().expected); }

enum class Layer { Bottom = 1, Popup = 7 };
std::string ToString(Layer layer) { return layer == Layer::Popup ? "Popup" : "Bottom"; }
enum class Plain : std::uint8_t { Seven = 7 };

struct Versionish {
    int a, b;
    std::string ToString() const { return Host::Format("{0}.{1}", a, b); }
};

INSTANTIATE_TEST_SUITE_P(
    Items, FormatTable,
    ::testing::Values(
        FormatCase{"positional", [] { return Format("x {0} y {1}", 1, "two"); }, "x 1 y two"},
        FormatCase{"reordered and repeated", [] { return Format("{1}{0}{1}", "a", "b"); }, "bab"},
        FormatCase{"no items", [] { return Format("plain text"); }, "plain text"},
        FormatCase{"escapes", [] { return Format("{{0}} {{{0}}}", 5); }, "{0} {5}"},
        FormatCase{"version", [] { return Format("{0}.{1}.{2}", 1, 2, 30); }, "1.2.30"},
        FormatCase{"texts", [] { return Format("[{0}] {1}", std::string("mark"), std::string_view("msg")); }, "[mark] msg"},
        FormatCase{"null text", [] { return Format("<{0}>", static_cast<const char*>(nullptr)); }, "<>"},
        FormatCase{"utf-8 text", [] { return Format("{0} 耗时: {1}毫秒", "w", 12.5); }, "w 耗时: 12.5毫秒"},
        FormatCase{"char", [] { return Format("{0}", 'c'); }, "c"},
        FormatCase{"enum with ToString", [] { return Format("layer:{0}", Layer::Popup); }, "layer:Popup"},
        FormatCase{"enum without ToString", [] { return Format("{0}", Plain::Seven); }, "7"},
        FormatCase{"class with ToString", [] { return Format("v{0}", Versionish{1, 2}); }, "v1.2"},
        // D: zero-padded decimal, the sign outside the digits
        FormatCase{"D2 pads", [] { return Format("{0:D2}:{1:D2}", 5, 7); }, "05:07"},
        FormatCase{"D2 wider value", [] { return Format("{0:D2}", 123); }, "123"},
        FormatCase{"D2 negative", [] { return Format("{0}{1:D2}", "", -5); }, "-05"},
        FormatCase{"D2 zero", [] { return Format("{0}{1:D2}", "+", 0); }, "+00"},
        FormatCase{"D int64 min", [] { return Format("{0:D}", std::numeric_limits<std::int64_t>::min()); }, "-9223372036854775808"},
        FormatCase{"d lower", [] { return Format("{0:d3}", 7u); }, "007"},
        // X / x: hexadecimal with width
        FormatCase{"x2 byte", [] { return Format("{0:x2}{1:x2}", static_cast<std::uint8_t>(0x0a), static_cast<std::uint8_t>(0xff)); }, "0aff"},
        FormatCase{"X4", [] { return Format("{0:X4}", 255); }, "00FF"},
        FormatCase{"x no width", [] { return Format("{0:x}", 4096); }, "1000"},
        FormatCase{"x negative int", [] { return Format("{0:x}", -1); }, "ffffffff"},
        FormatCase{"x negative int8", [] { return Format("{0:x2}", static_cast<std::int8_t>(-2)); }, "fe"},
        FormatCase{"X negative int64", [] { return Format("{0:X}", static_cast<std::int64_t>(-1)); }, "FFFFFFFFFFFFFFFF"},
        // F: fixed, half away from zero on the exact binary value
        FormatCase{"F2", [] { return Format("{0:F2}", 3.14159); }, "3.14"},
        FormatCase{"F default 2", [] { return Format("{0:F}", 2.0); }, "2.00"},
        FormatCase{"F0 half", [] { return Format("{0:F0}", 2.5); }, "3"},
        FormatCase{"F0 negative half", [] { return Format("{0:F0}", -2.5); }, "-3"},
        FormatCase{"F2 exact half", [] { return Format("{0:F2}", 0.125); }, "0.13"},
        FormatCase{"F2 below half", [] { return Format("{0:F2}", 1.005); }, "1.00"},   // 1.00499999999999989...
        FormatCase{"F2 above half", [] { return Format("{0:F2}", 0.135); }, "0.14"},   // 0.13500000000000000888...
        FormatCase{"F2 carry", [] { return Format("{0:F2}", 9.999); }, "10.00"},
        FormatCase{"F2 tiny rounds up", [] { return Format("{0:F2}", 0.006); }, "0.01"},
        FormatCase{"F2 tiny rounds down", [] { return Format("{0:F2}", 0.004); }, "0.00"},
        FormatCase{"F2 negative to zero", [] { return Format("{0:F2}", -0.001); }, "-0.00"},
        FormatCase{"F2 float exact value", [] { return Format("{0:F10}", 0.1f); }, "0.1000000015"},
        FormatCase{"F2 integer", [] { return Format("{0:F2}", 5); }, "5.00"},
        FormatCase{"F1 big", [] { return Format("{0:F1}", 1e20); }, "100000000000000000000.0"},
        // N: group separators
        FormatCase{"N2", [] { return Format("{0:N2}", 1234.5); }, "1,234.50"},
        FormatCase{"N0", [] { return Format("{0:N0}", 1234567); }, "1,234,567"},
        FormatCase{"N default", [] { return Format("{0:N}", 999.999); }, "1,000.00"},
        FormatCase{"N1 negative", [] { return Format("{0:N1}", -1234.56); }, "-1,234.6"},
        FormatCase{"N0 small", [] { return Format("{0:N0}", 12); }, "12"},
        // E, G, P
        FormatCase{"E3", [] { return Format("{0:E3}", 1234.5678); }, "1.235E+003"},
        FormatCase{"e default", [] { return Format("{0:e}", 0.00012); }, "1.200000e-004"},
        FormatCase{"E2 zero", [] { return Format("{0:E2}", 0.0); }, "0.00E+000"},
        FormatCase{"E0 int", [] { return Format("{0:E0}", 25); }, "3E+001"},
        FormatCase{"G3 big", [] { return Format("{0:G3}", 123456.0); }, "1.23E+05"},
        FormatCase{"G3 short", [] { return Format("{0:G3}", 1.5); }, "1.5"},
        FormatCase{"G3 int", [] { return Format("{0:G3}", 12345); }, "1.23E+04"},
        FormatCase{"G int", [] { return Format("{0:G}", 12345); }, "12345"},
        FormatCase{"P", [] { return Format("{0:P}", 0.125); }, "12.50 %"},
        FormatCase{"P0", [] { return Format("{0:P0}", 0.5); }, "50 %"},
        FormatCase{"F on NaN", [] { return Format("{0:F2}", std::nan("")); }, "NaN"},
        FormatCase{"N on infinity", [] { return Format("{0:N2}", -INF); }, "-Infinity"},
        // alignment
        FormatCase{"right", [] { return Format("[{0,5}]", 42); }, "[   42]"},
        FormatCase{"left", [] { return Format("[{0,-5}]", 42); }, "[42   ]"},
        FormatCase{"narrower than text", [] { return Format("[{0,2}]", "long"); }, "[long]"},
        FormatCase{"with format", [] { return Format("[{0,6:F2}]", 3.14159); }, "[  3.14]"},
        FormatCase{"blanks in item", [] { return Format("[{0 , -4 :D2}]", 3); }, "[03  ]"},
        FormatCase{"counts characters", [] { return Format("[{0,3}]", "é"); }, "[  é]"},
        // format strings are ignored on texts and bools
        FormatCase{"spec on text", [] { return Format("{0:D2}", "ab"); }, "ab"},
        FormatCase{"spec on bool", [] { return Format("{0:X}", false); }, "False"}),
    LabelName<FormatCase>);

struct BadFormat {
    const char* label;
    std::function<void()> run;
    const char* fragment;  // part of the error text
};

void PrintTo(const BadFormat& c, std::ostream* os) { *os << c.label; }

class FormatErrors : public ::testing::TestWithParam<BadFormat> {};

TEST_P(FormatErrors, ThrowsFormatErrorNamingTheProblem) {
    try {
        GetParam().run();
        FAIL() << "no FormatError";
    } catch (const FormatError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().fragment), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bad, FormatErrors,
    ::testing::Values(
        BadFormat{"open brace", [] { Format("x {", 1); }, "at position 2"},
        BadFormat{"unclosed item", [] { Format("x {0", 1); }, "is not closed"},
        BadFormat{"stray close", [] { Format("x } y"); }, "'}' without '{'"},
        BadFormat{"index out of range", [] { Format("{0} {1}", 1); }, "index 1 at position 4 is out of range: 1 argument(s) given"},
        BadFormat{"no arguments", [] { Format("{0}"); }, "0 argument(s)"},
        BadFormat{"letter index", [] { Format("{a}", 1); }, "has no argument index"},
        BadFormat{"blank before index", [] { Format("{ 0}", 1); }, "has no argument index"},
        BadFormat{"empty alignment", [] { Format("{0,}", 1); }, "bad alignment"},
        BadFormat{"junk after index", [] { Format("{0x}", 1); }, "unexpected 'x'"},
        BadFormat{"brace in format", [] { Format("{0:D{1}}", 1, 2); }, "'{' inside"},
        BadFormat{"custom format", [] { Format("{0:0.00}", 1.5); }, "\"0.00\" is not a supported numeric format"},
        BadFormat{"unknown letter", [] { Format("{0:Q}", 1); }, "\"Q\" does not apply to an integer"},
        BadFormat{"D on double", [] { Format("{0:D2}", 1.5); }, "applies to integers only"},
        BadFormat{"X on float", [] { Format("{0:X}", 1.5f); }, "applies to integers only"},
        BadFormat{"R on int", [] { Format("{0:R}", 1); }, "does not apply to an integer"},
        BadFormat{"huge precision", [] { Format("{0:F5000}", 1.0); }, "precision"},
        BadFormat{"huge alignment", [] { Format("{0,99999999}", 1); }, "too large"}),
    LabelName<BadFormat>);

TEST(Format, ErrorTextQuotesTheFormatString) {
    try {
        Format("abc {9}", 1);
        FAIL();
    } catch (const FormatError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Invalid format string \"abc {9}\": ", 0), 0u) << e.what();
    }
}

TEST(Format, FormatValueAppliesOneSpecifier) {
    EXPECT_EQ(Host::FormatValue(7, "D3"), "007");
    EXPECT_EQ(Host::FormatValue(0.5f, ""), "0.5");
}

TEST(LogFormat, WritesFormattedLinesAtEachLevel) {
    TestSupport::LogCapture capture;
    Host::Debug::LogFormat("a {0} b {1:D2}", 1.5f, 3);
    Host::Debug::LogWarningFormat("w {0}", true);
    Host::Debug::LogErrorFormat("e {0,3}", "x");
    auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "a 1.5 b 03");
    EXPECT_EQ(lines[0].type, Host::LogType::Log);
    EXPECT_EQ(lines[1].text, "w True");
    EXPECT_EQ(lines[1].type, Host::LogType::Warning);
    EXPECT_EQ(lines[2].text, "e   x");
    EXPECT_EQ(lines[2].type, Host::LogType::Error);
}

TEST(LogFormat, BadFormatThrowsWhenLoggingIsOn) {
    EXPECT_THROW(Host::Debug::LogFormat("{1}", 1), FormatError);
}

TEST(LogFormat, NothingIsFormattedWhileTheLoggerIsOff) {
    TestSupport::LogCapture capture;
    Host::Debug::SetLoggerEnabled(false);
    EXPECT_NO_THROW(Host::Debug::LogErrorFormat("{1}", 1));
    Host::Debug::SetLoggerEnabled(true);
    EXPECT_TRUE(capture.Lines().empty());
}

} // namespace
