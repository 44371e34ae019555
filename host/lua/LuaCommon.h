#pragma once
// Shared basics of the script binding runtime: the LuaJIT headers, the error
// types that cross from scripts into host code, and the one numeric
// conversion rule that every glue function uses.
//
// Number rule (ToInteger): NaN gives 0; any other number is truncated toward
// zero, saturated to the int64 range (infinities included) and then wrapped to
// the width of the target type (two's complement). There is no undefined cast
// anywhere: lua_tointeger / luaL_checkinteger are never used, since their result
// for NaN, infinities and large numbers depends on the platform.
// Float rule (ToFloat): a finite double outside the float range becomes the
// infinity of its sign; NaN stays NaN; everything else rounds to nearest.
#include <luajit-2.1/lua.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace Host::Lua {

/// A script error seen by host code: the error text as the script produced it
/// ("chunk:line: message") and, when the call was made from the host, the
/// script's stack trace at the point of the error.
class LuaException : public std::runtime_error {
public:
    explicit LuaException(const std::string& message, std::string traceback = {})
        : std::runtime_error(message), m_traceback(std::move(traceback)) {}
    /// The script stack trace ("stack traceback:\n\t..."); empty when unknown.
    const std::string& traceback() const { return m_traceback; }

private:
    std::string m_traceback;
};

/// An operation on a script state that has not been created yet or was closed.
class LuaStateClosed : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

/// A refusal raised by glue code (bad argument, no overload, read-only member).
/// Glue functions turn it into a script error carrying exactly this text.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A registration that cannot be carried out (duplicate class, bad module nesting).
class RegistrationError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

/// Truncates toward zero and saturates to the int64 range; NaN gives 0.
inline std::int64_t ToInt64(double value) {
    if (std::isnan(value)) return 0;
    // 2^63 is exactly representable; every double below it truncates into range.
    if (value >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
    if (value <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

/// Truncates toward zero and saturates to the uint64 range from below at the
/// int64 minimum (so -1 wraps to 2^64 - 1 like every other width); NaN gives 0.
inline std::uint64_t ToUInt64(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
    if (value >= 9223372036854775808.0) return static_cast<std::uint64_t>(value);
    return static_cast<std::uint64_t>(ToInt64(value));
}

/// The number rule for an integral target type (bool excluded).
template <class I>
I ToInteger(double value) {
    static_assert(std::is_integral_v<I> && !std::is_same_v<I, bool>);
    if constexpr (std::is_same_v<I, std::uint64_t> || (std::is_unsigned_v<I> && sizeof(I) == 8)) {
        return static_cast<I>(ToUInt64(value));
    } else {
        // Conversion of an out-of-range value to a narrower integer is modular in C++20.
        return static_cast<I>(static_cast<std::uint64_t>(ToInt64(value)));
    }
}

/// The float rule.
inline float ToFloat(double value) {
    if (std::isnan(value)) return std::numeric_limits<float>::quiet_NaN();
    if (value > static_cast<double>(std::numeric_limits<float>::max())) {
        // Values that round down to FLT_MAX still do so; beyond that it is infinity.
        return value < 3.4028235677973366e+38 ? std::numeric_limits<float>::max()
                                              : std::numeric_limits<float>::infinity();
    }
    if (value < -static_cast<double>(std::numeric_limits<float>::max())) {
        return value > -3.4028235677973366e+38 ? -std::numeric_limits<float>::max()
                                               : -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(value);
}

} // namespace Host::Lua
