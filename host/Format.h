#pragma once
// Composite formatting of "{0}"-style texts and the one number-to-text rule the
// client uses wherever it prints a number.
//
// Format("x {0} y {1}", a, b): format items are {index[,alignment][:format]}.
//   - index: 0-based argument position; alignment: minimum width, padded with
//     blanks on the left (positive) or on the right (negative);
//   - "{{" and "}}" are literal braces;
//   - standard numeric formats, each a letter and an optional precision:
//       D[n]  integers: decimal, at least n digits ("{0:D2}" of 5 -> "05", of -5 -> "-05")
//       X[n]/x[n]  integers: hexadecimal, upper/lower case, at least n digits;
//             negative values as their two's complement in the argument's width
//       F[n]  fixed point, n decimals (default 2)
//       N[n]  fixed point with thousands separators, n decimals (default 2)
//       E[n]/e[n]  scientific, n decimals (default 6), exponent at least 3 digits ("1.500000E+003")
//       G[n]/g[n]  general: n significant digits; without n, the same text as ToText
//       P[n]  percent: value times 100, n decimals (default 2), then " %"
//       R/r   round-trip: the same text as ToText
//     Rounding to a precision is half away from zero on the exact binary
//     value ("{0:F2}" of 0.125 -> "0.13", "{0:F0}" of 2.5 -> "3"). Texts use the
//     invariant form: "." as decimal point and "," as group separator.
//   - a format string on a text, bool or character argument is ignored.
// A malformed format string, an index without argument or a format that does
// not apply to the argument throws FormatError; nothing is half-written.
//
// ToText(value): the text a value prints as by default, also what "{0}" gives:
//   - float and double: the shortest text that reads back as the same value in
//     the value's own precision (0.1f -> "0.1", 1.0/3 -> "0.3333333333333333",
//     100.0 -> "100"); plain notation while the decimal exponent is below 15
//     (7 for float) and the value is at least 1E-05, otherwise scientific with
//     a signed exponent of at least two digits: 1e21 -> "1E+21", 1e-7 -> "1E-07",
//     1.5e-10f -> "1.5E-10";
//     -0.0 -> "-0", NaN -> "NaN", infinities -> "Infinity" and "-Infinity";
//   - integers in plain decimal; bool as "True" / "False"; char as itself.
// Other arguments of Format: texts (std::string, std::string_view, const char*;
// a null pointer prints as ""), enumerations (through a ToString(e) found by
// argument-dependent lookup, else their number), and classes with a
// `ToString() const` member.
//
// Thread: any.
#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace Host {

/// A malformed format string or a format that does not fit its argument.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string ToText(double value);
std::string ToText(float value);
inline std::string ToText(bool value) { return value ? "True" : "False"; }
inline std::string ToText(char value) { return std::string(1, value); }
std::string ToText(long long value);
std::string ToText(unsigned long long value);
template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>, int> = 0>
std::string ToText(T value) {
    if constexpr (std::is_signed_v<T>) return ToText(static_cast<long long>(value));
    else return ToText(static_cast<unsigned long long>(value));
}

namespace detail {

struct FormatArg {
    enum class Type : std::uint8_t { Signed, Unsigned, Float, Double, Bool, Char, Text };
    Type type = Type::Text;
    std::uint8_t bits = 64;  // width of an integer argument, for hexadecimal of negatives
    union {
        long long i;
        unsigned long long u;
        float f;
        double d;
        bool b;
        char c;
    };
    std::string_view text;
    std::string owned;  // text made from the argument (ToString); used when hasOwned
    bool hasOwned = false;

    FormatArg() : u(0) {}
};

template <class T, class = void>
struct HasToStringMember : std::false_type {};
template <class T>
struct HasToStringMember<T, std::void_t<decltype(std::string(std::declval<const T&>().ToString()))>> : std::true_type {};

template <class T, class = void>
struct HasAdlToString : std::false_type {};
template <class T>
struct HasAdlToString<T, std::void_t<decltype(std::string(ToString(std::declval<const T&>())))>> : std::true_type {};

template <class T>
FormatArg MakeFormatArg(const T& value) {
    FormatArg arg;
    using U = std::decay_t<T>;
    if constexpr (std::is_same_v<U, bool>) {
        arg.type = FormatArg::Type::Bool;
        arg.b = value;
    } else if constexpr (std::is_same_v<U, char>) {
        arg.type = FormatArg::Type::Char;
        arg.c = value;
    } else if constexpr (std::is_integral_v<U> && std::is_signed_v<U>) {
        arg.type = FormatArg::Type::Signed;
        arg.bits = static_cast<std::uint8_t>(sizeof(U) * 8);
        arg.i = static_cast<long long>(value);
    } else if constexpr (std::is_integral_v<U>) {
        arg.type = FormatArg::Type::Unsigned;
        arg.bits = static_cast<std::uint8_t>(sizeof(U) * 8);
        arg.u = static_cast<unsigned long long>(value);
    } else if constexpr (std::is_same_v<U, float>) {
        arg.type = FormatArg::Type::Float;
        arg.f = value;
    } else if constexpr (std::is_same_v<U, double>) {
        arg.type = FormatArg::Type::Double;
        arg.d = value;
    } else if constexpr (std::is_array_v<T>) {
        static_assert(std::is_same_v<std::remove_cv_t<std::remove_extent_t<T>>, char>, "Host::Format: no text form for this array");
        arg.text = std::string_view(value);  // up to the terminating zero
    } else if constexpr (std::is_same_v<U, const char*> || std::is_same_v<U, char*>) {
        arg.text = value ? std::string_view(value) : std::string_view();
    } else if constexpr (std::is_convertible_v<const U&, std::string_view>) {
        arg.text = std::string_view(value);
    } else if constexpr (std::is_enum_v<U>) {
        using Under = std::underlying_type_t<U>;
        if constexpr (HasAdlToString<U>::value) {
            arg.owned = ToString(value);
            arg.hasOwned = true;
        } else if constexpr (sizeof(Under) < sizeof(int)) {
            return MakeFormatArg(static_cast<int>(value));  // a char-sized enum prints as a number
        } else {
            return MakeFormatArg(static_cast<Under>(value));
        }
    } else if constexpr (HasToStringMember<U>::value) {
        arg.owned = value.ToString();
        arg.hasOwned = true;
    } else {
        static_assert(sizeof(U) == 0, "Host::Format: no text form for this argument type");
    }
    return arg;
}

std::string FormatComposite(std::string_view format, FormatArg* args, std::size_t count);

} // namespace detail

/// Formats "{0}"-style text; throws FormatError for a bad format string.
template <class... A>
std::string Format(std::string_view format, const A&... args) {
    std::array<detail::FormatArg, sizeof...(A)> list{detail::MakeFormatArg(args)...};
    return detail::FormatComposite(format, list.data(), list.size());
}

/// One value formatted with one format specifier, as "{0:spec}" would.
template <class T>
std::string FormatValue(const T& value, std::string_view spec) {
    std::string format = "{0";
    if (!spec.empty()) {
        format += ':';
        format += spec;
    }
    format += '}';
    return Format(format, value);
}

} // namespace Host
