// Cell conversions of the table reader, each from a table of cases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "Core/Table/FieldType.h"
#include "Core/Table/TypeUtils.h"

using namespace VornEngine::Core::Excel2Table;
using VornEngine::Core::i18nObject;

namespace {

// In a case row, {} as the second member builds an empty optional, not a zero: {"256", {}} expects
// a refusal, while {"0", 0} expects the number zero.
template <class T>
struct NumberCase {
    std::string text;
    std::optional<T> value;  // none: the conversion fails
};

// T has to be spelled out at each call, because it cannot be deduced from a braced list. The trace
// names the cell in a failure message. ASSERT_NO_THROW leaves just this helper, so an unexpected
// exception skips the remaining cases of the list while the calling test goes on.
template <class T, class Convert>
void CheckNumbers(const std::vector<NumberCase<T>>& cases, Convert convert) {
    for (const auto& c : cases) {
        SCOPED_TRACE("cell \"" + c.text + "\"");
        if (c.value) {
            T got{};
            ASSERT_NO_THROW(got = convert(c.text));
            // Floating values are compared exactly, so the conversion must give the same value as
            // the literal. Integers are widened to long long, which holds the three integer types
            // used here without loss and makes a failing byte print as a number instead of a
            // character.
            if constexpr (std::is_floating_point_v<T>) EXPECT_EQ(got, *c.value);
            else EXPECT_EQ(static_cast<long long>(got), static_cast<long long>(*c.value));
        } else {
            // An exception of an unrelated type fails the case too, so a standard library parsing
            // error must not escape from a conversion.
            EXPECT_THROW(convert(c.text), CellConversionError);
        }
    }
}

TEST(TypeUtilsNumbers, Byte) {
    // Blanks around the number and a sign are accepted, and the range is checked after the sign is
    // applied: "-0" is 0, but "-1" is refused. "256" must fail instead of wrapping to 0.
    CheckNumbers<std::uint8_t>({{"0", 0}, {"255", 255}, {" 7 ", 7}, {"+7", 7}, {"-0", 0}, {"256", {}}, {"-1", {}},
                                {"", {}}, {"7a", {}}, {"0x10", {}}, {"1.0", {}}},
                               TypeUtils::ContentToByteValue);
}

TEST(TypeUtilsNumbers, Int) {
    // Both ends of the range are paired with the value one beyond, which must throw and not wrap.
    // White space, including tab and line ends, is dropped around the number but not inside it: "7
    // 7" and "- 7" fail. Group commas, exponents and decimal points are refused here, though the
    // float conversion takes them.
    CheckNumbers<std::int32_t>(
        {{"0", 0},
         {"+7", 7},
         {" 7 ", 7},
         {"\t-12\r\n", -12},
         {"2147483647", 2147483647},
         {"-2147483648", std::numeric_limits<std::int32_t>::min()},
         {"2147483648", {}},
         {"-2147483649", {}},
         {"99999999999999999999999", {}},
         {"", {}},
         {"   ", {}},
         {"7a", {}},
         {"a7", {}},
         {"+-7", {}},
         {"- 7", {}},
         {"7 7", {}},
         {"1,000", {}},
         {"1e3", {}},
         {"3.0", {}}},
        TypeUtils::ContentToIntValue);
}

TEST(TypeUtilsNumbers, Long) {
    // The smallest value comes from numeric_limits because 9223372036854775808 does not fit a
    // signed 64-bit literal before the minus is applied.
    CheckNumbers<std::int64_t>({{"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
                                {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
                                {"9223372036854775808", {}},
                                {"-9223372036854775809", {}},
                                {"+42", 42},
                                {"", {}}},
                               TypeUtils::ContentToLongValue);
}

TEST(TypeUtilsNumbers, Float) {
    // Commas after the first digit are dropped wherever they stand, so "1,2,3" is 123, but a
    // leading comma fails. Too small a value becomes 0 ("1e-50"), while too large a one throws:
    // "3.5e38" is just above the float maximum of about 3.4e38. Infinity and NaN are refused in
    // words as well.
    CheckNumbers<float>({{"1.5", 1.5f},
                         {" -2.25 ", -2.25f},
                         {"+3", 3.0f},
                         {"1,000.5", 1000.5f},
                         {"1,2,3", 123.0f},
                         {"1e3", 1000.0f},
                         {"2.5E-1", 0.25f},
                         {".5", 0.5f},
                         {"5.", 5.0f},
                         {"0.1", 0.1f},
                         {"1e-50", 0.0f},
                         {"1e39", {}},
                         {"3.5e38", {}},
                         {"", {}},
                         {"inf", {}},
                         {"-Infinity", {}},
                         {"nan", {}},
                         {"NaN", {}},
                         {"1.5f", {}},
                         {",5", {}},
                         {"1.2.3", {}},
                         {"1e", {}},
                         {"e5", {}},
                         {".", {}},
                         {"0x1p3", {}},
                         {"1.5 2", {}}},
                        TypeUtils::ContentToFloatValue);
}

TEST(TypeUtilsNumbers, DoubleIsReadAsDoubleNotThroughFloat) {
    // "1e39" is refused as a float but fits here, and "1,234.5e2" is 1234.5 * 100 = 123450. The
    // "-1e-400" case proves that underflow does not throw; its sign is not checked, since -0.0
    // equals 0.0.
    CheckNumbers<double>({{"0.1", 0.1}, {"1e39", 1e39}, {"1,234.5e2", 123450.0}, {"1e309", {}}, {"-1e-400", -0.0}, {"", {}}},
                         TypeUtils::ContentToDoubleValue);
    // 0.1f widened to double is about 0.1000000015, so a double read by way of float would make
    // both sides equal and fail here.
    EXPECT_NE(TypeUtils::ContentToDoubleValue("0.1"), static_cast<double>(TypeUtils::ContentToFloatValue("0.1")));
}

TEST(TypeUtilsBoolean, OnlyZeroIsFalse) {
    // The text is compared with "0" as it stands, without trimming or number parsing. That is why
    // " 0", "00", "false" and the empty cell are all true, and no text here is an error.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"0", false}, {"", true}, {"1", true}, {"false", true}, {"False", true}, {" 0", true}, {"00", true}};
    for (const auto& [text, value] : cases) EXPECT_EQ(TypeUtils::ContentToBooleanValue(text), value) << text;
}

TEST(TypeUtilsVectors, TwoAndThreeNumbers) {
    EXPECT_EQ(TypeUtils::ContentToVector2Value("1.5,2"), glm::vec2(1.5f, 2.0f));
    EXPECT_EQ(TypeUtils::ContentToVector2Value(",1.5,,2,9"), glm::vec2(1.5f, 2.0f));  // empties dropped, extra ignored
    // An empty cell is the zero vector, but a cell with some numbers must have enough of them:
    // "1.5" gives one of two and throws.
    EXPECT_EQ(TypeUtils::ContentToVector2Value(""), glm::vec2(0.0f));
    EXPECT_THROW(TypeUtils::ContentToVector2Value("1.5"), CellConversionError);
    EXPECT_THROW(TypeUtils::ContentToVector2Value("1.5,x"), CellConversionError);
    EXPECT_EQ(TypeUtils::ContentToVector3Value("1,2,3"), glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(TypeUtils::ContentToVector3Value(""), glm::vec3(0.0f));
    EXPECT_THROW(TypeUtils::ContentToVector3Value("1,2"), CellConversionError);
}

TEST(TypeUtilsI18n, ModelAndKey) {
    auto ref = TypeUtils::ContentToI18nObjectValue("3:17");
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref->model(), 3);
    EXPECT_EQ(ref->key(), 17);
    ref = TypeUtils::ContentToI18nObjectValue("3:17:9");
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref->key(), 17);
    // Empty parts are dropped before the positions are counted: ":3::17" leaves "3" and "17", so
    // the model is 3.
    ref = TypeUtils::ContentToI18nObjectValue(":3::17");
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref->model(), 3);
    // An empty cell means no reference and gives a null pointer, so users of a row must test for
    // it. A cell with a model but no key is an error instead.
    EXPECT_EQ(TypeUtils::ContentToI18nObjectValue(""), nullptr);
    EXPECT_THROW(TypeUtils::ContentToI18nObjectValue("3"), CellConversionError);
    EXPECT_THROW(TypeUtils::ContentToI18nObjectValue("3:x"), CellConversionError);
}

TEST(TypeUtilsArrays, SeparatorsEmptiesAndNone) {
    EXPECT_EQ(TypeUtils::ContentToArrayIntValue("1,,2"), (std::vector<std::int32_t>{1, 2}));
    // A cell holding just a separator is a present but empty list, whereas the empty cell below is
    // no list at all. Code that reads a row has to tell the two apart.
    EXPECT_EQ(TypeUtils::ContentToArrayIntValue(","), std::vector<std::int32_t>{});
    EXPECT_EQ(TypeUtils::ContentToArrayIntValue(""), std::nullopt);
    EXPECT_THROW(TypeUtils::ContentToArrayIntValue("1,x"), CellConversionError);
    EXPECT_EQ(TypeUtils::ContentToArrayByteValue("1,255"), (std::vector<std::uint8_t>{1, 255}));
    EXPECT_THROW(TypeUtils::ContentToArrayByteValue("1,256"), CellConversionError);
    EXPECT_EQ(TypeUtils::ContentToArrayLongValue("-9223372036854775808"),
              (std::vector<std::int64_t>{std::numeric_limits<std::int64_t>::min()}));
    EXPECT_EQ(TypeUtils::ContentToArrayFloatValue("1.5,-2"), (std::vector<float>{1.5f, -2.0f}));
    EXPECT_EQ(TypeUtils::ContentToArrayDoubleValue("0.1"), (std::vector<double>{0.1}));
    EXPECT_EQ(TypeUtils::ContentToArrayStringValue("a,,b c"), (std::vector<std::string>{"a", "b c"}));
    // Elements follow the rule of the single boolean, so "false" in the third place reads as true.
    EXPECT_EQ(TypeUtils::ContentToArrayBooleanValue("0,1,false,0"), (std::vector<bool>{false, true, true, false}));
    // The bar separates the vectors and the comma their components, so "1,2|3,4" is (1,2) and
    // (3,4). Empty elements are dropped as in the other lists, but one short element, as in
    // "1,2|3", fails the whole cell.
    EXPECT_EQ(TypeUtils::ContentToArrayVector2Value("1,2|3,4"), (std::vector<glm::vec2>{{1, 2}, {3, 4}}));
    EXPECT_EQ(TypeUtils::ContentToArrayVector2Value("|"), std::vector<glm::vec2>{});
    EXPECT_THROW(TypeUtils::ContentToArrayVector2Value("1,2|3"), CellConversionError);
    EXPECT_EQ(TypeUtils::ContentToArrayVector3Value("1,2,3|4,5,6|"), (std::vector<glm::vec3>{{1, 2, 3}, {4, 5, 6}}));
    // Here the comma separates the references and the colon splits model from key within each. The
    // "4" further down has no key, so that whole cell is refused.
    const auto refs = TypeUtils::ContentToArrayI18nObjectValue("3:12,3:13");
    ASSERT_TRUE(refs);
    ASSERT_EQ(refs->size(), 2u);
    EXPECT_EQ((*refs)[1].model(), 3);
    EXPECT_EQ((*refs)[1].key(), 13);
    EXPECT_THROW(TypeUtils::ContentToArrayI18nObjectValue("3:12,4"), CellConversionError);
    EXPECT_EQ(TypeUtils::ContentToArrayI18nObjectValue(""), std::nullopt);
}

TEST(TypeUtilsTypeNames, NamesAndTypeTexts) {
    EXPECT_EQ(TypeUtils::TypeContentToFieldType("Int"), FieldType::Int);
    // Names are matched with their case, and an unmatched name gives Unknow instead of an
    // exception.
    EXPECT_EQ(TypeUtils::TypeContentToFieldType("int"), FieldType::Unknow);
    EXPECT_EQ(TypeUtils::TypeContentToFieldType("Arrayi18n"), FieldType::Arrayi18n);
    EXPECT_EQ(TypeUtils::TypeContentToFieldType("Ignore"), FieldType::Ignore);
    EXPECT_EQ(TypeUtils::TypeContentToFieldType("Unknow"), FieldType::Unknow);
    EXPECT_EQ(TypeUtils::FieldTypeToTypeContent(FieldType::ArrayByte), "byte[]");
    EXPECT_EQ(TypeUtils::FieldTypeToTypeContent(FieldType::i18n), "i18nObject");
    EXPECT_EQ(TypeUtils::FieldTypeToTypeContent(FieldType::Arrayi18n), "i18nObject[]");
    EXPECT_EQ(TypeUtils::FieldTypeToTypeContent(FieldType::Ignore), "");
    // A value that is no member of the enumeration gives an empty text, the same as Ignore.
    EXPECT_EQ(TypeUtils::FieldTypeToTypeContent(static_cast<FieldType>(99)), "");
    for (int i = 0; i < FIELD_TYPE_COUNT - 1; ++i)  // every name reads back as its type, Unknow aside
        EXPECT_EQ(TypeContentToFieldType(ToString(static_cast<FieldType>(i))), static_cast<FieldType>(i));
}

} // namespace
