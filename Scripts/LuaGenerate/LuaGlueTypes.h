#pragma once
// Script conversions of transport value types that the registrations pass
// through the glue: a script's byte string as a ScriptByteBuffer (a string
// only, also in overload tests, so a number never passes for raw bytes), and
// a pack body that may be absent (nil).
#include <cstdint>
#include <string>

#include "Core/Net/Bytes.h"
#include "Core/Net/ScriptByteBuffer.h"
#include "host/lua/Stack.h"

namespace TavikGame::LuaGenerate {

/// A body that may be missing: pushed as a string of its bytes, or nil.
struct OptionalBytes {
    bool present = false;
    VornEngine::Core::Bytes bytes;
};

} // namespace TavikGame::LuaGenerate

template <>
struct Host::Lua::Traits<VornEngine::Core::ScriptByteBuffer> {
    using Value = VornEngine::Core::ScriptByteBuffer;
    static std::string Expected(const Ctx&) { return "string"; }
    static Value Check(const Ctx& ctx, int idx) {
        if (lua_type(ctx.L, idx) != LUA_TSTRING) ThrowArgError(ctx, idx, "string");
        size_t len = 0;
        const char* s = lua_tolstring(ctx.L, idx, &len);
        const auto* b = reinterpret_cast<const std::uint8_t*>(s);
        return Value(VornEngine::Core::Bytes(b, b + len));
    }
    static bool Test(const Ctx& ctx, int idx) { return lua_type(ctx.L, idx) == LUA_TSTRING; }
    static int Push(const Ctx& ctx, const Value& v) {
        lua_pushlstring(ctx.L, reinterpret_cast<const char*>(v.data()), v.Length());
        return 1;
    }
};

template <>
struct Host::Lua::Traits<TavikGame::LuaGenerate::OptionalBytes> {
    using Value = TavikGame::LuaGenerate::OptionalBytes;
    static std::string Expected(const Ctx&) { return "string"; }
    static int Push(const Ctx& ctx, const Value& v) {
        if (!v.present) lua_pushnil(ctx.L);
        else lua_pushlstring(ctx.L, reinterpret_cast<const char*>(v.bytes.data()), v.bytes.size());
        return 1;
    }
};
