#pragma once
// 64-bit integers in scripts, one representation for the pb codec and the
// script glue: LuaJIT FFI boxed cdata, int64_t for signed and uint64_t for
// unsigned values. Such a value is exact, compares with numbers (`==`, `<`)
// and mixes with them in arithmetic; `tostring` gives "7LL" / "7ULL" and
// table keys go by identity, so scripts that need text or keys convert.
//
// The cdata are made and recognised by three small FFI functions compiled
// once per state and kept in the registry; the state must have the standard
// libraries open (the ffi module is taken from package.loaded or, the first
// time, from its preload entry, exactly as require does).
//
// Every function follows the Lua API's rules: call it on the thread that runs
// the state. Each one leaves the stack as it found it, but for the Push ones,
// which push one value; they raise a Lua error when the state has no ffi.
#include <luajit-2.1/lua.hpp>

#include <cstdint>
#include <string>

namespace Host::LuaInt64 {

/// What a script value is, as far as 64-bit integers go.
enum class Kind { None, Signed, Unsigned };

/// Largest magnitude up to which every integer is a Lua number exactly (2^53).
inline constexpr double MAX_EXACT_NUMBER = 9007199254740992.0;

/// Pushes a new int64_t cdata holding value.
void PushSigned(lua_State* L, int64_t value);
/// Pushes a new uint64_t cdata holding value.
void PushUnsigned(lua_State* L, uint64_t value);

/// Signed for an int64_t cdata, Unsigned for a uint64_t cdata, None for
/// anything else (numbers, strings and other cdata included).
Kind KindAt(lua_State* L, int index);

/// The 64 bits of the cdata at index; only for a value whose kind is not None.
uint64_t BitsAt(lua_State* L, int index);

/// A signed 64-bit value from an int64_t cdata, a uint64_t cdata up to
/// INT64_MAX, an integral number of magnitude at most 2^53, or a decimal text
/// (an optional "-", then digits only). False, with the reason in why (for
/// example "integer expected, got boolean"), for anything else.
bool ToSigned(lua_State* L, int index, int64_t& out, std::string& why);

/// An unsigned 64-bit value from a uint64_t cdata, a non-negative int64_t
/// cdata, an integral number from 0 to 2^53, or a decimal text of digits
/// only. False, with the reason in why, for anything else.
bool ToUnsigned(lua_State* L, int index, uint64_t& out, std::string& why);

/// Decimal text of a number: integers below 1e21 without exponent, other
/// values in the shortest form that reads back as the same number.
std::string NumberText(double value);

} // namespace Host::LuaInt64
