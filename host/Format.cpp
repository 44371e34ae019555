#include "host/Format.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <string>

namespace Host {

namespace {

constexpr int MAX_PRECISION = 999;       // larger precisions are refused rather than allocated
constexpr int MAX_ALIGNMENT = 1000000;
constexpr int MAX_INDEX = 1000000;
constexpr int DOUBLE_PLAIN_DIGITS = 15;  // plain notation up to this many integer digits
constexpr int FLOAT_PLAIN_DIGITS = 7;

// A decimal value 0.d1d2d3... x 10^scale. `digits` has no leading or trailing
// zeros; an empty digit string is zero. `floating` keeps the sign of a zero
// (floating-point -0.0, or a negative value rounded to zero), as integers
// have no negative zero.
struct Decimal {
    bool negative = false;
    bool floating = false;
    std::string digits;
    int scale = 0;

    bool IsZero() const { return digits.empty(); }
    bool ShowsSign() const { return negative && (floating || !digits.empty()); }
};

void Normalise(Decimal& d) {
    std::size_t lead = d.digits.find_first_not_of('0');
    if (lead == std::string::npos) {
        d.digits.clear();
        d.scale = 0;
        return;
    }
    d.digits.erase(0, lead);
    d.scale -= static_cast<int>(lead);
    d.digits.erase(d.digits.find_last_not_of('0') + 1);
}

Decimal FromUnsigned(unsigned long long magnitude, bool negative) {
    Decimal d;
    d.negative = negative;
    if (magnitude == 0) return d;
    d.digits = std::to_string(magnitude);
    d.scale = static_cast<int>(d.digits.size());
    Normalise(d);
    return d;
}

Decimal FromSigned(long long value) {
    unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    return FromUnsigned(magnitude, value < 0);
}

// Reads "d.ddde+xx" (the scientific text of a non-negative value).
Decimal FromScientific(std::string_view text, bool negative) {
    Decimal d;
    d.negative = negative;
    d.floating = true;
    std::size_t e = text.find_first_of("eE");
    std::string_view mantissa = text.substr(0, e);
    int exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view exp = text.substr(e + 1);
        if (!exp.empty() && exp.front() == '+') exp.remove_prefix(1);
        std::from_chars(exp.data(), exp.data() + exp.size(), exponent);
    }
    for (char c : mantissa)
        if (c >= '0' && c <= '9') d.digits += c;
    d.scale = exponent + 1;
    Normalise(d);
    return d;
}

template <class F>
Decimal Shortest(F value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
    return FromScientific(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)), std::signbit(value));
}

// Keeps `keep` significant digits, rounding half away from zero on the digits
// held (which must be exact enough, see RoundDouble).
void RoundHalfUp(Decimal& d, int keep) {
    if (d.IsZero() || static_cast<int>(d.digits.size()) <= keep) return;
    if (keep < 0) {
        d.digits.clear();
        d.scale = 0;
        return;
    }
    bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') d.digits[static_cast<std::size_t>(i--)] = '0';
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            d.scale += 1;
        } else {
            ++d.digits[static_cast<std::size_t>(i)];
        }
    }
    Normalise(d);
}

enum class Keep { Significant, Decimals };

// The digits a kept count applies to.
int KeepCount(const Decimal& d, Keep mode, int n, int scaleShift) {
    return mode == Keep::Significant ? n : d.scale + scaleShift + n;
}

// |value| times 10^scaleShift, rounded half away from zero to n significant
// digits or n decimals, from the exact binary value.
Decimal RoundDouble(double value, Keep mode, int n, int scaleShift) {
    bool negative = std::signbit(value);
    if (value == 0) {
        Decimal zero;
        zero.negative = negative;
        zero.floating = true;
        return zero;
    }
    double magnitude = std::fabs(value);
    // 25 digits past the cut decide the rounding unless they read "5000...":
    // only then can the value sit exactly on the half, and the exact expansion
    // (at most 767 significant digits for a double) is taken instead.
    constexpr int GUARD = 25;
    constexpr int EXACT = 1100;
    Decimal estimate = Shortest(value);
    int keep = KeepCount(estimate, mode, n, scaleShift);
    int precision = (keep < 1 ? 1 : keep) + GUARD;
    Decimal d = FromScientific(fmt::format("{:.{}e}", magnitude, precision - 1), negative);
    keep = KeepCount(d, mode, n, scaleShift);
    if (keep >= 0 && static_cast<int>(d.digits.size()) > keep && d.digits.compare(static_cast<std::size_t>(keep), std::string::npos, "5") == 0) {
        d = FromScientific(fmt::format("{:.{}e}", magnitude, EXACT), negative);
        keep = KeepCount(d, mode, n, scaleShift);
    }
    if (!d.IsZero()) d.scale += scaleShift;
    RoundHalfUp(d, keep);
    return d;
}

Decimal RoundExact(Decimal d, Keep mode, int n, int scaleShift) {
    if (!d.IsZero()) d.scale += scaleShift;
    RoundHalfUp(d, mode == Keep::Significant ? n : d.scale + n);
    return d;
}

void AppendExponent(std::string& out, int exponent, char expChar, int minDigits) {
    out += expChar;
    out += exponent < 0 ? '-' : '+';
    std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
    if (static_cast<int>(digits.size()) < minDigits) out.append(static_cast<std::size_t>(minDigits) - digits.size(), '0');
    out += digits;
}

void AppendGrouped(std::string& out, const std::string& integerPart) {
    std::size_t n = integerPart.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += integerPart[i];
    }
}

std::string LayFixed(const Decimal& d, int decimals, bool grouped) {
    std::string integerPart;
    if (d.scale > 0) {
        for (int i = 0; i < d.scale; ++i)
            integerPart += static_cast<std::size_t>(i) < d.digits.size() ? d.digits[static_cast<std::size_t>(i)] : '0';
    } else {
        integerPart = "0";
    }
    std::string out = d.ShowsSign() ? "-" : "";
    if (grouped) AppendGrouped(out, integerPart);
    else out += integerPart;
    if (decimals > 0) {
        out += '.';
        for (int i = 0; i < decimals; ++i) {
            int index = d.scale + i;
            out += index >= 0 && static_cast<std::size_t>(index) < d.digits.size() ? d.digits[static_cast<std::size_t>(index)] : '0';
        }
    }
    return out;
}

std::string LayScientific(const Decimal& d, int decimals, char expChar) {
    std::string out = d.ShowsSign() ? "-" : "";
    out += d.IsZero() ? '0' : d.digits[0];
    if (decimals > 0) {
        out += '.';
        for (int i = 1; i <= decimals; ++i)
            out += static_cast<std::size_t>(i) < d.digits.size() ? d.digits[static_cast<std::size_t>(i)] : '0';
    }
    AppendExponent(out, d.IsZero() ? 0 : d.scale - 1, expChar, 3);
    return out;
}

// Plain while the integer digits fit in maxDigits and the value is at least
// 1E-05 (scale -4 and below go scientific), as the general format does.
std::string LayGeneral(const Decimal& d, int maxDigits, char expChar) {
    std::string out = d.ShowsSign() ? "-" : "";
    int position = d.scale;
    bool scientific = false;
    if (!d.IsZero() && (position > maxDigits || position < -3)) {
        position = 1;
        scientific = true;
    }
    std::size_t i = 0;
    if (position > 0) {
        for (; position > 0; --position) out += i < d.digits.size() ? d.digits[i++] : '0';
    } else {
        out += '0';
    }
    if (i < d.digits.size() || position < 0) {
        out += '.';
        for (; position < 0; ++position) out += '0';
        out.append(d.digits, i, std::string::npos);
    }
    if (scientific) AppendExponent(out, d.scale - 1, expChar, 2);
    return out;
}

template <class F>
std::string ShortestText(F value, int plainDigits, char expChar = 'E') {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    Decimal d = Shortest(value);
    int maxDigits = static_cast<int>(d.digits.size()) > plainDigits ? static_cast<int>(d.digits.size()) : plainDigits;
    return LayGeneral(d, maxDigits, expChar);
}

[[noreturn]] void Fail(std::string_view format, const std::string& what) {
    throw FormatError("Invalid format string \"" + std::string(format) + "\": " + what);
}

struct Spec {
    char letter = 0;     // 0: default
    int precision = -1;  // -1: none given
    std::string_view text;
};

Spec ParseSpec(std::string_view format, std::string_view text) {
    Spec spec;
    spec.text = text;
    if (text.empty()) return spec;
    char letter = text[0];
    bool standard = ((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z')) && text.size() <= 10;
    for (std::size_t i = 1; standard && i < text.size(); ++i) standard = text[i] >= '0' && text[i] <= '9';
    if (!standard) Fail(format, "format \"" + std::string(text) + "\" is not a supported numeric format");
    spec.letter = letter;
    if (text.size() > 1) {
        int precision = 0;
        std::from_chars(text.data() + 1, text.data() + text.size(), precision);
        if (text.size() > 4 || precision > MAX_PRECISION)
            Fail(format, "precision in \"" + std::string(text) + "\" is above " + std::to_string(MAX_PRECISION));
        spec.precision = precision;
    }
    return spec;
}

int PrecisionOr(const Spec& spec, int fallback) { return spec.precision < 0 ? fallback : spec.precision; }

// F, N, E, G with a precision, P: shared by integers and floating point.
// round(mode, n, shift) gives the value rounded as asked.
template <class Round>
std::string FormatDecimalSpec(std::string_view format, const Spec& spec, Round round, const char* kindText) {
    switch (spec.letter) {
    case 'F': case 'f': {
        int n = PrecisionOr(spec, 2);
        return LayFixed(round(Keep::Decimals, n, 0), n, false);
    }
    case 'N': case 'n': {
        int n = PrecisionOr(spec, 2);
        return LayFixed(round(Keep::Decimals, n, 0), n, true);
    }
    case 'P': case 'p': {
        int n = PrecisionOr(spec, 2);
        return LayFixed(round(Keep::Decimals, n, 2), n, true) + " %";
    }
    case 'E': case 'e': {
        int n = PrecisionOr(spec, 6);
        return LayScientific(round(Keep::Significant, n + 1, 0), n, spec.letter == 'E' ? 'E' : 'e');
    }
    case 'G': case 'g': {
        int n = spec.precision;  // callers handle G without precision
        return LayGeneral(round(Keep::Significant, n, 0), n, spec.letter == 'G' ? 'E' : 'e');
    }
    default:
        Fail(format, std::string("format \"") + std::string(spec.text) + "\" does not apply to " + kindText);
    }
}

std::string FormatInteger(std::string_view format, const Spec& spec, const detail::FormatArg& arg) {
    bool isSigned = arg.type == detail::FormatArg::Type::Signed;
    Decimal exact = isSigned ? FromSigned(arg.i) : FromUnsigned(arg.u, false);
    switch (spec.letter) {
    case 0:
        return isSigned ? ToText(arg.i) : ToText(arg.u);
    case 'G': case 'g':
        if (spec.precision <= 0) return isSigned ? ToText(arg.i) : ToText(arg.u);
        break;
    case 'D': case 'd': {
        unsigned long long magnitude =
            !isSigned ? arg.u : arg.i < 0 ? 0ULL - static_cast<unsigned long long>(arg.i) : static_cast<unsigned long long>(arg.i);
        std::string digits = std::to_string(magnitude);
        int width = PrecisionOr(spec, 0);
        std::string out = exact.negative ? "-" : "";
        if (static_cast<int>(digits.size()) < width) out.append(static_cast<std::size_t>(width) - digits.size(), '0');
        return out + digits;
    }
    case 'X': case 'x': {
        unsigned long long bits = isSigned ? static_cast<unsigned long long>(arg.i) : arg.u;
        if (arg.bits < 64) bits &= (1ULL << arg.bits) - 1;  // two's complement in the argument's own width
        std::string digits = spec.letter == 'X' ? fmt::format("{:X}", bits) : fmt::format("{:x}", bits);
        int width = PrecisionOr(spec, 0);
        if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
        return digits;
    }
    default:
        break;
    }
    return FormatDecimalSpec(
        format, spec, [&](Keep mode, int n, int shift) { return RoundExact(exact, mode, n, shift); }, "an integer");
}

template <class F>
std::string FormatFloating(std::string_view format, const Spec& spec, F value) {
    const int plainDigits = std::is_same_v<F, float> ? FLOAT_PLAIN_DIGITS : DOUBLE_PLAIN_DIGITS;
    switch (spec.letter) {
    case 'D': case 'd': case 'X': case 'x':
        Fail(format, "format \"" + std::string(spec.text) + "\" applies to integers only");
    default:
        break;
    }
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    switch (spec.letter) {
    case 0: case 'R': case 'r':
        return ShortestText(value, plainDigits, spec.letter == 'r' ? 'e' : 'E');
    case 'G': case 'g':
        if (spec.precision <= 0) return ShortestText(value, plainDigits, spec.letter == 'g' ? 'e' : 'E');
        break;
    default:
        break;
    }
    double exactValue = static_cast<double>(value);  // a float converts exactly
    return FormatDecimalSpec(
        format, spec, [&](Keep mode, int n, int shift) { return RoundDouble(exactValue, mode, n, shift); },
        "a floating-point number");
}

std::string FormatOne(std::string_view format, const Spec& spec, const detail::FormatArg& arg) {
    using Type = detail::FormatArg::Type;
    switch (arg.type) {
    case Type::Signed:
    case Type::Unsigned: return FormatInteger(format, spec, arg);
    case Type::Float: return FormatFloating(format, spec, arg.f);
    case Type::Double: return FormatFloating(format, spec, arg.d);
    case Type::Bool: return ToText(arg.b);
    case Type::Char: return std::string(1, arg.c);
    case Type::Text: return std::string(arg.hasOwned ? std::string_view(arg.owned) : arg.text);
    }
    return {};
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Width in characters: UTF-8 continuation bytes do not count.
std::size_t TextWidth(std::string_view text) {
    std::size_t width = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++width;
    return width;
}

} // namespace

std::string ToText(double value) { return ShortestText(value, DOUBLE_PLAIN_DIGITS); }
std::string ToText(float value) { return ShortestText(value, FLOAT_PLAIN_DIGITS); }
std::string ToText(long long value) { return std::to_string(value); }
std::string ToText(unsigned long long value) { return std::to_string(value); }

namespace detail {

std::string FormatComposite(std::string_view format, FormatArg* args, std::size_t count) {
    std::string out;
    out.reserve(format.size() + count * 8);
    const std::size_t n = format.size();
    std::size_t pos = 0;
    auto at = [&](std::size_t p) { return " at position " + std::to_string(p); };
    while (pos < n) {
        char c = format[pos];
        if (c == '}') {
            if (pos + 1 < n && format[pos + 1] == '}') {
                out += '}';
                pos += 2;
                continue;
            }
            Fail(format, "'}' without '{'" + at(pos));
        }
        if (c != '{') {
            out += c;
            ++pos;
            continue;
        }
        if (pos + 1 < n && format[pos + 1] == '{') {
            out += '{';
            pos += 2;
            continue;
        }
        const std::size_t open = pos++;
        // index
        if (pos >= n || !IsDigit(format[pos])) Fail(format, "format item" + at(open) + " has no argument index");
        long long index = 0;
        while (pos < n && IsDigit(format[pos])) {
            index = index * 10 + (format[pos++] - '0');
            if (index >= MAX_INDEX) Fail(format, "argument index" + at(open) + " is too large");
        }
        while (pos < n && format[pos] == ' ') ++pos;
        // alignment
        long long alignment = 0;
        if (pos < n && format[pos] == ',') {
            ++pos;
            while (pos < n && format[pos] == ' ') ++pos;
            bool left = pos < n && format[pos] == '-';
            if (left) ++pos;
            if (pos >= n || !IsDigit(format[pos])) Fail(format, "format item" + at(open) + " has a bad alignment");
            while (pos < n && IsDigit(format[pos])) {
                alignment = alignment * 10 + (format[pos++] - '0');
                if (alignment >= MAX_ALIGNMENT) Fail(format, "alignment of the format item" + at(open) + " is too large");
            }
            if (left) alignment = -alignment;
            while (pos < n && format[pos] == ' ') ++pos;
        }
        // format string
        std::string_view specText;
        if (pos < n && format[pos] == ':') {
            std::size_t start = ++pos;
            while (pos < n && format[pos] != '}' && format[pos] != '{') ++pos;
            if (pos < n && format[pos] == '{') Fail(format, "'{' inside the format item" + at(open));
            specText = format.substr(start, pos - start);
        }
        if (pos >= n) Fail(format, "format item" + at(open) + " is not closed");
        if (format[pos] != '}') Fail(format, "unexpected '" + std::string(1, format[pos]) + "' in the format item" + at(open));
        ++pos;
        if (static_cast<std::size_t>(index) >= count)
            Fail(format, "index " + std::to_string(index) + at(open) + " is out of range: " + std::to_string(count) +
                             " argument(s) given");
        Spec spec = ParseSpec(format, specText);
        std::string text = FormatOne(format, spec, args[index]);
        std::size_t width = static_cast<std::size_t>(alignment < 0 ? -alignment : alignment);
        std::size_t textWidth = TextWidth(text);
        if (textWidth < width && alignment > 0) out.append(width - textWidth, ' ');
        out += text;
        if (textWidth < width && alignment < 0) out.append(width - textWidth, ' ');
    }
    return out;
}

} // namespace detail

} // namespace Host
