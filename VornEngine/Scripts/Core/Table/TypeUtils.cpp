/*
 * Turns the text of a table cell into a typed value and writes such values back as cell text. An
 * AssignCell overload, picked by the member's type, calls the matching ContentTo function; that
 * one cuts the text into pieces where the type has several parts, and hands each number to the
 * TryParse functions. Integers pass through ParseInteger; decimals are first checked and rewritten
 * by NormalizeDecimal, then read by std::from_chars. The TryParse functions report bad text by
 * returning false, and the ContentTo functions turn that into a CellConversionError quoting the
 * text. The functions share no state, so calls need no particular order.
 */
#include "Core/Table/TypeUtils.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "host/Format.h"

namespace VornEngine::Core::Excel2Table {

namespace {

// A fixed ASCII set, independent of the locale; unlike std::isspace, it also accepts negative char
// values from non-ASCII bytes without undefined behaviour.
constexpr bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Narrows the view without copying, so the result lives only as long as the caller's text. Text
// made only of blanks becomes empty, which the number parsers then reject.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Builds messages such as: not a 32-bit integer: "12x". The cell text is quoted so that blanks and
// an empty cell stay visible.
[[noreturn]] void Fail(std::string_view what, std::string_view text) {
    std::string message(what);
    message += " \"";
    message += text;
    message += '"';
    throw CellConversionError(message);
}

// Sign and magnitude of a decimal integer; false when the text is not one or
// the magnitude exceeds 64 bits.
bool ParseMagnitude(std::string_view text, bool& negative, std::uint64_t& magnitude) {
    text = Trim(text);
    negative = false;
    // At most one sign is taken and blanks are not trimmed again after it, so "+-5" and "- 5" both
    // fail the digit test below.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return false;
    // Stricter than the decimal grammar: a group separator is no digit, so "1,234" is not an
    // integer although it is a valid decimal.
    for (char c : text)
        if (!IsDigit(c)) return false;
    // With only digits left, overflow is what can still fail here: 18446744073709551615 is the
    // largest magnitude accepted.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    return ec == std::errc() && end == text.data() + text.size();
}

// Reads sign and magnitude apart and compares the magnitude with the limits of T before narrowing,
// so no cast can wrap. `out` is written only on the success paths.
template <class T>
bool ParseInteger(std::string_view text, T& out) {
    bool negative = false;
    std::uint64_t magnitude = 0;
    if (!ParseMagnitude(text, negative, magnitude)) return false;
    using Limits = std::numeric_limits<T>;
    if (negative) {
        if constexpr (!std::is_signed_v<T>) {
            if (magnitude != 0) return false;  // "-0" is zero; every other negative is out of range
            out = 0;
            return true;
        } else {
            // The negative side reaches one further than the positive one. For int32 the limit is
            // 2147483648, so "-2147483648" is accepted and "-2147483649" fails.
            const std::uint64_t limit = static_cast<std::uint64_t>(Limits::max()) + 1;  // |min|
            if (magnitude > limit) return false;
            // The minimum is returned directly because for int64 its magnitude, 2^63, has no
            // positive int64 to negate.
            out = magnitude == limit ? Limits::min() : static_cast<T>(-static_cast<std::int64_t>(magnitude));
            return true;
        }
    }
    // For a byte, "255" passes and "256" stops here.
    if (magnitude > static_cast<std::uint64_t>(Limits::max())) return false;
    out = static_cast<T>(magnitude);
    return true;
}

// Checks the decimal-number grammar and copies the text without group
// separators and blanks into `clean`. `tiny` is set when the value's decimal
// exponent is clearly below zero (used to tell underflow from overflow).
// Output of NormalizeDecimal: a small buffer that spills to the heap only for
// texts longer than any real number cell.
class DecimalText {
public:
    // Emptying the heap string matters as much as resetting the size: operator+= takes an empty
    // m_heap as the sign that the local characters have not been moved over yet.
    void clear() { m_size = 0; m_heap.clear(); }
    void operator+=(char c) {
        if (m_size < sizeof m_local) m_local[m_size] = c;
        else {
            // Reached first by the 65th character: the 64 local ones are copied over so that the
            // heap string holds the whole text, not just its tail.
            if (m_heap.empty()) m_heap.assign(m_local, m_size);
            m_heap += c;
        }
        ++m_size;
    }
    // Exactly 64 characters still live in the local buffer. The text has no terminating zero, so
    // readers must use size(), and the pointer may go stale after a further append.
    const char* data() const { return m_size <= sizeof m_local ? m_local : m_heap.data(); }
    std::size_t size() const { return m_size; }
    // Needs at least one stored character.
    char front() const { return data()[0]; }

private:
    char m_local[64];
    std::size_t m_size = 0;
    std::string m_heap;
};

// Walks the text once: sign, integer part, fraction, exponent, end. On false, `clean` may hold a
// partial text and `tiny` is not set, so neither may be used.
bool NormalizeDecimal(std::string_view text, DecimalText& clean, bool& tiny) {
    text = Trim(text);
    clean.clear();
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        // A leading "+" is dropped because std::from_chars does not accept one; the minus is kept.
        if (text.front() == '-') clean += '-';
        text.remove_prefix(1);
    }
    std::size_t i = 0;
    int integerDigits = 0;       // significant digits before the point
    int leadingFractionZeros = 0;  // zeros right after the point when the integer part is zero
    bool anyDigit = false;
    bool significant = false;
    // Integer part: digits, with group separators after the first digit.
    if (i < text.size() && IsDigit(text[i])) {
        // Separators are skipped wherever they stand after the first digit, without checking
        // groups of three: "1,234" and "12,34" both become "1234". A leading "," never gets in
        // here and fails at the anyDigit test.
        while (i < text.size() && (IsDigit(text[i]) || text[i] == ',')) {
            if (text[i] != ',') {
                clean += text[i];
                anyDigit = true;
                if (text[i] != '0') significant = true;
                // Leading zeros are not counted, so "007" has one significant integer digit.
                if (significant) ++integerDigits;
            }
            ++i;
        }
    }
    if (i < text.size() && text[i] == '.') {
        clean += '.';
        ++i;
        // Zeros after the point matter for the size only when the integer part is zero or absent.
        // In "0.0012" two zeros are counted and the 1 ends the counting; in "5.001" none are.
        bool counting = !significant;
        while (i < text.size() && IsDigit(text[i])) {
            clean += text[i];
            anyDigit = true;
            if (counting) {
                if (text[i] == '0') ++leadingFractionZeros;
                else counting = false;
            }
            ++i;
        }
    }
    // One digit on either side of the point is enough, so "5." and ".5" pass while "." and the
    // empty text fail.
    if (!anyDigit) return false;
    long long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        clean += 'e';
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            clean += text[i];
            ++i;
        }
        // An exponent mark must be followed by a digit; "1e" and "1e+" fail.
        if (i >= text.size() || !IsDigit(text[i])) return false;
        while (i < text.size() && IsDigit(text[i])) {
            clean += text[i];
            // Stops growing once it reaches 100000, so it stays below 1000000 and a very long
            // exponent cannot overflow it. The digits are still copied in full for
            // std::from_chars.
            if (exponent < 100000) exponent = exponent * 10 + (text[i] - '0');
            ++i;
        }
        if (negativeExponent) exponent = -exponent;
    }
    // Anything left over fails the text, for example a "," in the fraction or a unit after the
    // number.
    if (i != text.size()) return false;
    // Estimates the position of the first significant digit relative to the point. "1e-50" gives
    // -50 + 1 = -49 and is tiny, "0.001e-50" gives -50 - 2 = -52, and "1e40" gives 41 and is not.
    // Ordinary values such as "0.01" are marked tiny too, which is harmless because ParseDecimal
    // looks at the flag only after a range error.
    const long long magnitude = significant ? exponent + integerDigits : exponent - leadingFractionZeros;
    tiny = magnitude < 0;
    return true;
}

template <class T>
bool ParseDecimal(std::string_view text, T& out) {
    DecimalText clean;
    bool tiny = false;
    if (!NormalizeDecimal(text, clean, tiny)) return false;
    T value{};
    // Reads straight into T, so the range and the rounding are those of the target type, and the
    // locale plays no part.
    auto [end, ec] = std::from_chars(clean.data(), clean.data() + clean.size(), value, std::chars_format::general);
    if (end != clean.data() + clean.size()) return false;
    // std::from_chars reports too large and too small with the same code and leaves `value`
    // untouched, so `tiny` decides. As a float, "1e40" fails, while "-1e-50" becomes negative
    // zero.
    if (ec == std::errc::result_out_of_range) {
        if (!tiny) return false;  // too large for the type
        value = clean.front() == '-' ? -T(0) : T(0);
    } else if (ec != std::errc()) {
        return false;
    }
    if (!std::isfinite(value)) return false;
    out = value;
    return true;
}

// Calls fn for each non-empty piece of the text cut at the separator.
template <class Fn>
void ForEachPiece(std::string_view text, char separator, Fn&& fn) {
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        const char* start = p;
        while (p < end && *p != separator) ++p;
        // Neighbouring separators, or one at either end, give an empty piece that is skipped:
        // "1,,2," calls fn with "1" and "2". The views point into the caller's text.
        if (p > start) fn(std::string_view(start, static_cast<std::size_t>(p - start)));
        ++p;
    }
}

// Shared by the array converters. When `convert` throws for one piece, the exception leaves this
// function and the values gathered so far are discarded.
template <class T, class Convert>
std::optional<std::vector<T>> SplitConvert(std::string_view content, char separator, Convert convert) {
    // Keeps "no array" apart from "empty array": an empty cell gives nullopt, whereas "," gives a
    // vector without elements.
    if (content.empty()) return std::nullopt;
    std::vector<T> values;
    // One more than the number of separators is an upper bound, so the vector never regrows;
    // "1,,3" reserves three and stores two.
    std::size_t pieces = 1;
    for (char c : content) pieces += c == separator;
    values.reserve(pieces);
    ForEachPiece(content, separator, [&](std::string_view piece) { values.push_back(convert(piece)); });
    return values;
}

// The first `count` non-empty pieces; false when there are fewer.
template <std::size_t N>
bool FirstPieces(std::string_view text, char separator, std::string_view (&out)[N]) {
    std::size_t found = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    // Stops after N pieces, so what follows is never looked at: with N = 2, "1,2,abc" succeeds
    // with "1" and "2". On failure the leading entries of `out` may already be filled.
    while (p < end && found < N) {
        const char* start = p;
        while (p < end && *p != separator) ++p;
        if (p > start) out[found++] = std::string_view(start, static_cast<std::size_t>(p - start));
        ++p;
    }
    return found == N;
}

} // namespace

std::vector<std::string_view> TypeUtils::SplitDroppingEmpty(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    // Uses <= because a text ending in the separator leaves start equal to the size; that last
    // pass finds an empty piece and moves start past the end. An empty text likewise takes one
    // pass and yields nothing.
    while (start <= text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

// The type of `out` selects the template instance and with it the accepted range.
bool TypeUtils::TryParseByte(std::string_view text, std::uint8_t& out) { return ParseInteger(text, out); }
bool TypeUtils::TryParseInt(std::string_view text, std::int32_t& out) { return ParseInteger(text, out); }
bool TypeUtils::TryParseLong(std::string_view text, std::int64_t& out) { return ParseInteger(text, out); }
bool TypeUtils::TryParseFloat(std::string_view text, float& out) { return ParseDecimal(text, out); }
bool TypeUtils::TryParseDouble(std::string_view text, double& out) { return ParseDecimal(text, out); }

std::uint8_t TypeUtils::ContentToByteValue(std::string_view content) {
    std::uint8_t value = 0;
    if (!TryParseByte(content, value)) Fail("not a byte (0..255):", content);
    return value;
}

std::int32_t TypeUtils::ContentToIntValue(std::string_view content) {
    std::int32_t value = 0;
    if (!TryParseInt(content, value)) Fail("not a 32-bit integer:", content);
    return value;
}

std::int64_t TypeUtils::ContentToLongValue(std::string_view content) {
    std::int64_t value = 0;
    if (!TryParseLong(content, value)) Fail("not a 64-bit integer:", content);
    return value;
}

float TypeUtils::ContentToFloatValue(std::string_view content) {
    float value = 0;
    if (!TryParseFloat(content, value)) Fail("not a 32-bit decimal number:", content);
    return value;
}

double TypeUtils::ContentToDoubleValue(std::string_view content) {
    double value = 0;
    if (!TryParseDouble(content, value)) Fail("not a 64-bit decimal number:", content);
    return value;
}

// Compares the exact text without trimming, so " 0", "00" and "false" are all true.
bool TypeUtils::ContentToBooleanValue(std::string_view content) { return content != "0"; }

glm::vec2 TypeUtils::ContentToVector2Value(std::string_view content) {
    if (content.empty()) return glm::vec2(0.0f);
    std::string_view pieces[2];
    if (!FirstPieces(content, ',', pieces)) Fail("not a two-number vector:", content);
    // The "," has already been used to cut the vector, so components cannot carry group
    // separators: "1,234" is the vector (1, 234). Blanks around a component are trimmed by the
    // number parser.
    return {ContentToFloatValue(pieces[0]), ContentToFloatValue(pieces[1])};
}

glm::vec3 TypeUtils::ContentToVector3Value(std::string_view content) {
    if (content.empty()) return glm::vec3(0.0f);
    std::string_view pieces[3];
    if (!FirstPieces(content, ',', pieces)) Fail("not a three-number vector:", content);
    return {ContentToFloatValue(pieces[0]), ContentToFloatValue(pieces[1]), ContentToFloatValue(pieces[2])};
}

std::shared_ptr<i18nObject> TypeUtils::ContentToI18nObjectValue(std::string_view content) {
    if (content.empty()) return nullptr;
    std::string_view pieces[2];
    if (!FirstPieces(content, ':', pieces)) Fail("not a text reference model:key:", content);
    // "12:34" gives a new object with model 12 and key 34; either part may still fail as an
    // integer.
    return std::make_shared<i18nObject>(ContentToIntValue(pieces[0]), ContentToIntValue(pieces[1]));
}

std::optional<std::vector<std::uint8_t>> TypeUtils::ContentToArrayByteValue(std::string_view content) {
    return SplitConvert<std::uint8_t>(content, ',', ContentToByteValue);
}
std::optional<std::vector<std::int32_t>> TypeUtils::ContentToArrayIntValue(std::string_view content) {
    return SplitConvert<std::int32_t>(content, ',', ContentToIntValue);
}
std::optional<std::vector<std::int64_t>> TypeUtils::ContentToArrayLongValue(std::string_view content) {
    return SplitConvert<std::int64_t>(content, ',', ContentToLongValue);
}
std::optional<std::vector<float>> TypeUtils::ContentToArrayFloatValue(std::string_view content) {
    // The cut at "," comes before the number grammar, so "1,234" is two elements here but the
    // single number 1234 in a scalar float cell.
    return SplitConvert<float>(content, ',', ContentToFloatValue);
}
std::optional<std::vector<double>> TypeUtils::ContentToArrayDoubleValue(std::string_view content) {
    return SplitConvert<double>(content, ',', ContentToDoubleValue);
}
std::optional<std::vector<std::string>> TypeUtils::ContentToArrayStringValue(std::string_view content) {
    return SplitConvert<std::string>(content, ',', [](std::string_view piece) { return std::string(piece); });
}
std::optional<std::vector<bool>> TypeUtils::ContentToArrayBooleanValue(std::string_view content) {
    // An empty piece is dropped before conversion, so "1,,0" gives true and false, although an
    // empty scalar cell reads as true.
    return SplitConvert<bool>(content, ',', ContentToBooleanValue);
}
std::optional<std::vector<glm::vec2>> TypeUtils::ContentToArrayVector2Value(std::string_view content) {
    // The outer cut at "|" leaves "," for the components: "1,2|3,4" gives two vectors. Empty
    // pieces never reach the converter, so "1,2||3,4" does not gain a zero vector.
    return SplitConvert<glm::vec2>(content, '|', ContentToVector2Value);
}
std::optional<std::vector<glm::vec3>> TypeUtils::ContentToArrayVector3Value(std::string_view content) {
    return SplitConvert<glm::vec3>(content, '|', ContentToVector3Value);
}
std::optional<std::vector<i18nObject>> TypeUtils::ContentToArrayI18nObjectValue(std::string_view content) {
    // Elements are stored by value rather than as shared pointers, so the conversion is spelled
    // out here. The error quotes only the offending piece, not the whole cell.
    return SplitConvert<i18nObject>(content, ',', [](std::string_view piece) {
        // A piece that is not model:key fails like a single reference cell.
        std::string_view parts[2];
        if (!FirstPieces(piece, ':', parts)) Fail("not a text reference model:key:", piece);
        return i18nObject(ContentToIntValue(parts[0]), ContentToIntValue(parts[1]));
    });
}

// In these overloads the conversion finishes before the assignment, so a cell that throws leaves
// the member as it was.
void AssignCell(std::string_view cell, std::uint8_t& out) { out = TypeUtils::ContentToByteValue(cell); }
void AssignCell(std::string_view cell, std::int32_t& out) { out = TypeUtils::ContentToIntValue(cell); }
void AssignCell(std::string_view cell, std::int64_t& out) { out = TypeUtils::ContentToLongValue(cell); }
void AssignCell(std::string_view cell, float& out) { out = TypeUtils::ContentToFloatValue(cell); }
void AssignCell(std::string_view cell, double& out) { out = TypeUtils::ContentToDoubleValue(cell); }
// Copies the characters untrimmed, since the view may point into a line buffer that is reused for
// the next row.
void AssignCell(std::string_view cell, std::string& out) { out.assign(cell); }
void AssignCell(std::string_view cell, bool& out) { out = TypeUtils::ContentToBooleanValue(cell); }
void AssignCell(std::string_view cell, glm::vec2& out) { out = TypeUtils::ContentToVector2Value(cell); }
void AssignCell(std::string_view cell, glm::vec3& out) { out = TypeUtils::ContentToVector3Value(cell); }
void AssignCell(std::string_view cell, std::shared_ptr<i18nObject>& out) { out = TypeUtils::ContentToI18nObjectValue(cell); }
void AssignCell(std::string_view cell, std::optional<std::vector<std::uint8_t>>& out) { out = TypeUtils::ContentToArrayByteValue(cell); }
void AssignCell(std::string_view cell, std::optional<std::vector<std::int32_t>>& out) { out = TypeUtils::ContentToArrayIntValue(cell); }
void AssignCell(std::string_view cell, std::optional<std::vector<std::int64_t>>& out) { out = TypeUtils::ContentToArrayLongValue(cell); }
void AssignCell(std::string_view cell, std::optional<std::vector<float>>& out) { out = TypeUtils::ContentToArrayFloatValue(cell); }
void AssignCell(std::string_view cell, std::optional<std::vector<double>>& out) { out = TypeUtils::ContentToArrayDoubleValue(cell); }
void AssignCell(std::string_view cell, std::optional<std::vector<std::string>>& out) { out = TypeUtils::ContentToArrayStringValue(cell); }
void AssignCell(std::string_view cell, std::optional<std::vector<bool>>& out) { out = TypeUtils::ContentToArrayBooleanValue(cell); }
void AssignCell(std::string_view cell, std::optional<std::vector<glm::vec2>>& out) { out = TypeUtils::ContentToArrayVector2Value(cell); }
void AssignCell(std::string_view cell, std::optional<std::vector<glm::vec3>>& out) { out = TypeUtils::ContentToArrayVector3Value(cell); }
void AssignCell(std::string_view cell, std::optional<std::vector<i18nObject>>& out) { out = TypeUtils::ContentToArrayI18nObjectValue(cell); }

// The byte is promoted to int, so 65 is written as "65" and not as a character.
std::string CellText(std::uint8_t value) { return std::to_string(value); }
std::string CellText(std::int32_t value) { return std::to_string(value); }
std::string CellText(std::int64_t value) { return std::to_string(value); }
// Kept separate from the double overload because the shortest form depends on the type: 0.1f gives
// "0.1", but widened to double first it would give "0.10000000149011612".
std::string CellText(float value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}
std::string CellText(double value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}
std::string CellText(const std::string& value) { return value; }
// "0" is the one text that ContentToBooleanValue reads as false.
std::string CellText(bool value) { return value ? "1" : "0"; }
std::string CellText(const glm::vec2& value) { return CellText(value.x) + "," + CellText(value.y); }
std::string CellText(const glm::vec3& value) {
    return CellText(value.x) + "," + CellText(value.y) + "," + CellText(value.z);
}
// A null reference becomes the empty cell, which ContentToI18nObjectValue reads back as null.
std::string CellText(const std::shared_ptr<i18nObject>& value) { return value ? CellText(*value) : std::string(); }
std::string CellText(const i18nObject& value) { return std::to_string(value.model()) + ":" + std::to_string(value.key()); }

} // namespace VornEngine::Core::Excel2Table
