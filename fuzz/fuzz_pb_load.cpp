// Arbitrary bytes handed to pb.load as a serialized schema set, in a fresh
// LuaJIT state each time. Beyond "no crash, no sanitizer report": pb.load
// answers true, or false with a "pb.load: " reason, and never raises; a
// refused set adds no file to the state's schemas; an accepted set loads
// again as already known.
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <luajit-2.1/lua.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Core/Lua/pb/LuaPb.h"
#include "host/Log.h"

namespace {

namespace gp = google::protobuf;

constexpr const char* LOAD = R"lua(
local pb = ...
return function(bytes)
  local ok, err = pb.load(bytes)
  if ok ~= true then
    assert(ok == false and type(err) == "string" and err:find("pb.load: ", 1, true) == 1)
  end
  return ok, err
end
)lua";

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Host::Debug::SetStderrEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    lua_pushcfunction(L, &luaopen_pb);
    lua_call(L, 0, 1);
    if (luaL_loadstring(L, LOAD) != 0) __builtin_trap();
    lua_insert(L, -2);
    lua_call(L, 1, 1);
    const int load = lua_gettop(L);
    const auto* pool = static_cast<const gp::DescriptorPool*>(VornEngine::Core::LuaPb::Pool(L));

    // Which of the set's files the state knew before.
    gp::FileDescriptorSet set;
    std::vector<bool> knownBefore;
    if (set.ParseFromArray(data, static_cast<int>(size)))
        for (const auto& file : set.file()) knownBefore.push_back(pool->FindFileByName(file.name()) != nullptr);

    lua_pushvalue(L, load);
    lua_pushlstring(L, reinterpret_cast<const char*>(data), size);
    if (lua_pcall(L, 1, 2, 0) != 0) __builtin_trap();
    const bool accepted = lua_toboolean(L, -2) != 0;
    lua_pop(L, 2);
    if (accepted) {
        lua_pushvalue(L, load);
        lua_pushlstring(L, reinterpret_cast<const char*>(data), size);
        if (lua_pcall(L, 1, 2, 0) != 0) __builtin_trap();
        if (!lua_toboolean(L, -2)) __builtin_trap();
        lua_pop(L, 2);
    }
    if (!accepted)
        for (int i = 0; i < static_cast<int>(knownBefore.size()); ++i)
            if (!knownBefore[static_cast<std::size_t>(i)] && pool->FindFileByName(set.file(i).name())) __builtin_trap();
    lua_close(L);
    return 0;
}
