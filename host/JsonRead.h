#pragma once
// Reading JSON that comes from outside (downloads, bundles, files on the
// device): nesting is limited before anything is built, and numbers that go
// into integer fields are range-checked. Every reader of such JSON parses
// through Parse and reads integers through ToInteger.
#include <nlohmann/json.hpp>

#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace Host::JsonRead {

/// Deepest nesting of arrays and objects a document may have. Every JSON the
/// client reads is far shallower; the limit keeps what walks a document
/// recursively (copies, dumps, the readers themselves) off the end of the stack.
inline constexpr std::size_t MAX_DEPTH = 128;

/// The offset of the first bracket that opens a level deeper than `limit`
/// (strings are skipped), or nothing when the text stays within it.
std::optional<std::size_t> TooDeepAt(std::string_view text, std::size_t limit = MAX_DEPTH);

/// "nested deeper than 128 levels"
std::string DepthError();

/// nlohmann::json::parse with the depth limit: a text nested deeper than
/// MAX_DEPTH is refused before it is parsed, as a parse_error (or, without
/// exceptions, as a discarded value) like any other malformed text.
nlohmann::json Parse(std::string_view text, bool allowExceptions = true);
nlohmann::json Parse(std::span<const std::uint8_t> bytes, bool allowExceptions = true);

/// The value of a JSON number in an integer field: true with `out` set when
/// it is a number that T holds (a fraction is cut off towards zero, as the
/// field always read it); false, `out` untouched, for anything else (not a
/// number, out of T's range, not finite).
template <std::integral T>
bool ToInteger(const nlohmann::json& v, T& out) {
    if (v.is_number_unsigned()) {
        const std::uint64_t n = v.get<std::uint64_t>();
        if (n > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return false;
        out = static_cast<T>(n);
        return true;
    }
    if (v.is_number_integer()) {
        const std::int64_t n = v.get<std::int64_t>();
        if constexpr (std::is_signed_v<T>) {
            if (n < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
                n > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
                return false;
        } else {
            if (n < 0 || static_cast<std::uint64_t>(n) > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
                return false;
        }
        out = static_cast<T>(n);
        return true;
    }
    if (v.is_number_float()) {
        const double d = std::trunc(v.get<double>());
        // Both bounds as doubles: min is exact, max + 1 is a power of two.
        const double low = static_cast<double>(std::numeric_limits<T>::min());
        const double high = 2.0 * static_cast<double>(std::numeric_limits<T>::max() / 2 + 1);
        if (!(d >= low && d < high)) return false;
        out = static_cast<T>(d);
        return true;
    }
    return false;
}

/// ToInteger for a field that may only hold whole numbers (a fraction is
/// refused too).
template <std::integral T>
bool ToWholeInteger(const nlohmann::json& v, T& out) {
    if (v.is_number_float() && std::trunc(v.get<double>()) != v.get<double>()) return false;
    return ToInteger(v, out);
}

} // namespace Host::JsonRead
