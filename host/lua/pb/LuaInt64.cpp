/*
 * Carries 64-bit integers between C++ and LuaJIT scripts as boxed FFI cdata. Pushing hands the
 * address of a C++ value to a small Lua function that copies it into a new cdata; reading asks
 * another function for the ctype, then copies the eight payload bytes directly. These functions
 * sit in a registry table, compiled when a state first needs them. The converters ToSigned and
 * ToUnsigned check the range before they cast and explain a refusal in why.
 */
#include "host/lua/pb/LuaInt64.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace Host::LuaInt64 {

namespace {

// lua_type of every FFI cdata (LuaJIT's own type tag, not in lua.h).
constexpr int LUA_TCDATA_TAG = 10;

// Registry slot of the helper table {newSigned, newUnsigned, kindOf}.
const char REGISTRY_KEY = 0;

// The values are the 1-based positions of the functions in the table HELPER_SOURCE returns, so the
// two orders must change together.
enum HelperSlot { NEW_SIGNED = 1, NEW_UNSIGNED = 2, KIND_OF = 3 };

// The value is built from memory by the FFI itself (a pointer read gives a
// new boxed copy), so nothing relies on writing into a cdata's payload. The
// pointer type is not const: the copy would carry the qualifier in its ctype
// (ctype<const int64_t>), unlike the values scripts make themselves.
constexpr const char* HELPER_SOURCE = R"lua(
local ffi = ...
local i64, u64 = ffi.typeof("int64_t"), ffi.typeof("uint64_t")
local pi64, pu64 = ffi.typeof("int64_t *"), ffi.typeof("uint64_t *")
local cast, istype = ffi.cast, ffi.istype
return {
  function(p) return cast(pi64, p)[0] end,
  function(p) return cast(pu64, p)[0] end,
  function(v)
    if istype(i64, v) then return 1 end
    if istype(u64, v) then return 2 end
    return 0
  end,
}
)lua";

// Pushes the ffi module as require("ffi") would give it, or raises.
void PushFfi(lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "ffi");
        if (lua_istable(L, -1)) {
            lua_remove(L, -2);
            return;
        }
        lua_pop(L, 1);
        // Not required yet: run its preload entry once and record the result
        // in package.loaded, so that a later require returns the same table
        // (opening the FFI twice would reset its type state).
        lua_getfield(L, LUA_REGISTRYINDEX, "_PRELOAD");
        if (lua_istable(L, -1)) {
            lua_getfield(L, -1, "ffi");
            lua_remove(L, -2);
            if (lua_isfunction(L, -1)) {
                lua_pushliteral(L, "ffi");
                lua_call(L, 1, 1);
                if (lua_istable(L, -1)) {
                    lua_pushvalue(L, -1);
                    // The stack ends in package.loaded, module, copy here; storing consumes the
                    // copy, and the remove leaves just the module.
                    lua_setfield(L, -3, "ffi");
                    lua_remove(L, -2);
                    return;
                }
            }
        }
    }
    luaL_error(L, "64-bit integers need the ffi library: open the standard libraries first");
}

// Pushes the helper table, building it on first use in this state.
void PushHelpers(lua_State* L) {
    // The address of a static is unique in the process, so as a light userdata key it cannot clash
    // with the string keys of other code.
    lua_pushlightuserdata(L, const_cast<char*>(&REGISTRY_KEY));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) return;
    lua_pop(L, 1);
    // Four slots cover the deepest point: the compiled chunk, and above it PushFfi's
    // package.loaded, loader function and module name.
    luaL_checkstack(L, 4, "64-bit integer helpers");
    if (luaL_loadbufferx(L, HELPER_SOURCE, std::strlen(HELPER_SOURCE), "=LuaInt64", "t") != 0) lua_error(L);
    PushFfi(L);
    lua_call(L, 1, 1);
    lua_pushlightuserdata(L, const_cast<char*>(&REGISTRY_KEY));
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

// bits must point to eight readable bytes. The address has to stay valid just until lua_call
// returns, because the helper returns a copy; that is why callers can pass the address of a
// parameter.
void PushFromMemory(lua_State* L, HelperSlot slot, const void* bits) {
    luaL_checkstack(L, 3, "64-bit integer");
    PushHelpers(L);
    lua_rawgeti(L, -1, slot);
    lua_remove(L, -2);
    lua_pushlightuserdata(L, const_cast<void*>(bits));
    lua_call(L, 1, 1);
}

// from_chars accepts no leading blanks or "+", and the end check refuses trailing text. "12x"
// stores 12 in out and still returns false, so out counts only when the result is true.
bool ParseDecimal(const char* text, std::size_t size, int64_t& out) {
    if (size == 0) return false;
    const auto [end, ec] = std::from_chars(text, text + size, out, 10);
    return ec == std::errc() && end == text + size;
}

// A text such as "-5" is refused here, and ToUnsigned then reports it as out of range rather than
// as malformed.
bool ParseDecimal(const char* text, std::size_t size, uint64_t& out) {
    if (size == 0 || text[0] == '-') return false;
    const auto [end, ec] = std::from_chars(text, text + size, out, 10);
    return ec == std::errc() && end == text + size;
}

// Separates the two reasons for a failed parse: digits throughout mean that the value did not fit,
// anything else that the text was no integer. Empty text and a lone "-" give false.
bool IsDigits(const char* text, std::size_t size, bool allowMinus) {
    std::size_t i = 0;
    if (allowMinus && size > 0 && text[0] == '-') i = 1;
    if (i == size) return false;
    for (; i < size; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

std::string Quoted(const char* text, std::size_t size) {
    constexpr std::size_t MAX_SHOWN = 40;
    std::string shown(text, size < MAX_SHOWN ? size : MAX_SHOWN);
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) c = '?';
    return "'" + shown + (size > MAX_SHOWN ? "...'" : "'");
}

std::string TypeText(lua_State* L, int index) {
    if (lua_type(L, index) == LUA_TCDATA_TAG) return "cdata";
    return luaL_typename(L, index);
}

} // namespace

void PushSigned(lua_State* L, int64_t value) { PushFromMemory(L, NEW_SIGNED, &value); }

void PushUnsigned(lua_State* L, uint64_t value) { PushFromMemory(L, NEW_UNSIGNED, &value); }

Kind KindAt(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TCDATA_TAG) return Kind::None;
    // A relative index is made absolute because the pushes below would shift it: with three values
    // on the stack, -1 becomes 3. Pseudo-indices do not depend on the top and stay as they are.
    if (index < 0 && index > LUA_REGISTRYINDEX) index = lua_gettop(L) + index + 1;
    luaL_checkstack(L, 3, "64-bit integer");
    PushHelpers(L);
    lua_rawgeti(L, -1, KIND_OF);
    lua_remove(L, -2);
    lua_pushvalue(L, index);
    lua_call(L, 1, 1);
    const lua_Number kind = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return kind == 1 ? Kind::Signed : kind == 2 ? Kind::Unsigned : Kind::None;
}

// For cdata, LuaJIT's lua_topointer gives the address of the payload. Any other type, or a smaller
// cdata, would make this read unrelated memory, so the converters ask KindAt first.
uint64_t BitsAt(lua_State* L, int index) {
    uint64_t bits = 0;
    std::memcpy(&bits, lua_topointer(L, index), sizeof bits);
    return bits;
}

std::string NumberText(double value) {
    char buffer[64];
    // The bound keeps the text to a sign and 21 digits, well inside the buffer. 1e20 is written
    // out in full here, where to_chars would choose "1e+20".
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 1e21) {
        std::snprintf(buffer, sizeof buffer, "%.0f", value);
        return buffer;
    }
    // The shortest text that reads back as the same number.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}

bool ToSigned(lua_State* L, int index, int64_t& out, std::string& why) {
    switch (lua_type(L, index)) {
    case LUA_TNUMBER: {
        const double value = lua_tonumber(L, index);
        // NaN is caught here, as it is unequal even to itself; infinity passes and is refused by
        // the magnitude test below.
        if (std::trunc(value) != value) {
            why = "integer expected, got non-integral number " + NumberText(value);
            return false;
        }
        // Must come before the cast, which is undefined for a double outside the range of int64.
        // 9007199254740992 is still accepted; the next double, 9007199254740994, is refused.
        if (std::fabs(value) > MAX_EXACT_NUMBER) {
            why = "number " + NumberText(value) +
                  " is beyond 2^53; pass a 64-bit integer (cdata) or a decimal string";
            return false;
        }
        out = static_cast<int64_t>(value);
        return true;
    }
    case LUA_TSTRING: {
        std::size_t size = 0;
        const char* text = lua_tolstring(L, index, &size);
        if (ParseDecimal(text, size, out)) return true;
        why = IsDigits(text, size, true) ? "decimal string " + Quoted(text, size) + " is out of range for int64"
                                         : "decimal string expected, got " + Quoted(text, size);
        return false;
    }
    case LUA_TCDATA_TAG:
        switch (KindAt(L, index)) {
        case Kind::Signed: out = static_cast<int64_t>(BitsAt(L, index)); return true;
        case Kind::Unsigned: {
            const uint64_t bits = BitsAt(L, index);
            // 9223372036854775807ULL converts, while 9223372036854775808ULL would turn negative in
            // the cast and is refused.
            if (bits > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
                why = "value " + std::to_string(bits) + "ULL is out of range for int64";
                return false;
            }
            out = static_cast<int64_t>(bits);
            return true;
        }
        case Kind::None: break;
        }
        why = "integer expected, got cdata that is not int64_t or uint64_t";
        return false;
    default: why = "integer expected, got " + TypeText(L, index); return false;
    }
}

bool ToUnsigned(lua_State* L, int index, uint64_t& out, std::string& why) {
    switch (lua_type(L, index)) {
    case LUA_TNUMBER: {
        const double value = lua_tonumber(L, index);
        if (std::trunc(value) != value) {
            why = "integer expected, got non-integral number " + NumberText(value);
            return false;
        }
        // The sign is tested apart from the size, so -1 is reported as out of range and not as
        // beyond 2^53. -0.0 is not below zero and converts to 0.
        if (value < 0) {
            why = "number " + NumberText(value) + " is out of range for uint64";
            return false;
        }
        if (value > MAX_EXACT_NUMBER) {
            why = "number " + NumberText(value) +
                  " is beyond 2^53; pass a 64-bit integer (cdata) or a decimal string";
            return false;
        }
        out = static_cast<uint64_t>(value);
        return true;
    }
    case LUA_TSTRING: {
        std::size_t size = 0;
        const char* text = lua_tolstring(L, index, &size);
        if (ParseDecimal(text, size, out)) return true;
        why = IsDigits(text, size, true) ? "decimal string " + Quoted(text, size) + " is out of range for uint64"
                                         : "decimal string expected, got " + Quoted(text, size);
        return false;
    }
    case LUA_TCDATA_TAG:
        switch (KindAt(L, index)) {
        case Kind::Unsigned: out = BitsAt(L, index); return true;
        case Kind::Signed: {
            const int64_t value = static_cast<int64_t>(BitsAt(L, index));
            // Without this test -1LL would pass as 18446744073709551615.
            if (value < 0) {
                why = "value " + std::to_string(value) + "LL is out of range for uint64";
                return false;
            }
            out = static_cast<uint64_t>(value);
            return true;
        }
        case Kind::None: break;
        }
        why = "integer expected, got cdata that is not int64_t or uint64_t";
        return false;
    default: why = "integer expected, got " + TypeText(L, index); return false;
    }
}

} // namespace Host::LuaInt64
