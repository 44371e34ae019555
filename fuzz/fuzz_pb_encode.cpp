// pb.encode of script tables that the input describes, for every message
// type of the compiled-in schemas, in a real LuaJIT state. The bytes are a
// little program that builds one table: values of every Lua kind (integers
// and fractions of every size, 64-bit boxes, strings, booleans, NaN and
// infinities, nested tables, cycles) under the schemas' own field names and
// under other keys. Beyond "no crash, no sanitizer report": pb.encode either
// raises a "pb.encode: " text or answers bytes that pb.decode takes.
#include <google/protobuf/descriptor.h>
#include <luajit-2.1/lua.hpp>

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Core/Lua/pb/LuaPb.h"
#include "host/Log.h"
#include "protocol/Reflection.h"

namespace {

namespace gp = google::protobuf;
namespace PB = TavikGame::PB;

lua_State* g_L = nullptr;
const void* g_schemas = nullptr;  // keeps the module's schemas visibly reachable

// Setup runs the outer chunk once, and the function it returns reads the input as a program. The
// first byte picks the message type and value() builds the table from the rest. Past the end
// byte() gives 0, which value() turns into -128, so short input still finishes, and depth 12 stops
// the nesting. The bytes 0, 9, 1, 2, 0, 0, 130 pick types[1] and a table with one entry: key 0 % 4
// + 1 = 1, value 130 - 128 = 2. Nil and NaN keys are skipped because Lua raises on storing under
// them, and that would happen outside the pcall.
constexpr const char* CHECK = R"lua(
local pb, names, types = ...
return function(bytes)
  local pos = 1
  local function byte()
    local b = bytes:byte(pos) or 0
    pos = pos + 1
    return b
  end
  local made = {}
  local function value(depth)
    local k = byte() % 12
    if k == 0 then return byte() - 128
    elseif k == 1 then return (byte() * 16777216 + byte() * 65536 + byte() * 256 + byte()) - 2147483648
    elseif k == 2 then return (byte() - 128) / 8
    elseif k == 3 then
      local n = byte() % 16
      local s = bytes:sub(pos, pos + n - 1)
      pos = pos + n
      return s
    elseif k == 4 then return byte() % 2 == 0
    elseif k == 5 then
      local specials = {0 / 0, math.huge, -math.huge, 2 ^ 53, 2 ^ 63, -2 ^ 63, 2 ^ 64, 1e10, -1e10, -0.0, 4294967296, 2 ^ 31}
      return specials[byte() % #specials + 1]
    elseif k == 6 then return pb.int64(byte() - 128)
    elseif k == 7 then return pb.uint64(byte())
    elseif k == 8 and #made > 0 then return made[byte() % #made + 1]  -- shared or cyclic
    elseif k <= 10 and depth < 12 then
      local t = {}
      made[#made + 1] = t
      for _ = 1, byte() % 6 do
        local key
        local how = byte() % 4
        if how <= 1 then key = names[byte() % #names + 1]
        elseif how == 2 then key = byte() % 4 + 1
        else key = value(depth + 1) end
        if key ~= nil and key == key then t[key] = value(depth + 1) end
      end
      return t
    else return nil end
  end
  local name = types[byte() % #types + 1]
  local t = value(0)
  if type(t) ~= "table" then t = {} end
  local ok, encoded = pcall(pb.encode, name, t)
  if not ok then
    assert(type(encoded) == "string" and encoded:find("pb.encode: ", 1, true) == 1, tostring(encoded))
    return
  end
  assert(type(encoded) == "string")
  local back, err = pb.decode(name, encoded)
  assert(back ~= nil, err)
end
)lua";

void Setup() {
    Host::Debug::SetStderrEnabled(false);
    g_L = luaL_newstate();
    luaL_openlibs(g_L);
    lua_pushcfunction(g_L, &luaopen_pb);
    lua_call(g_L, 0, 1);
    g_schemas = VornEngine::Core::LuaPb::Pool(g_L);
    if (luaL_loadstring(g_L, CHECK) != 0) __builtin_trap();
    // Puts the chunk below the pb module, so that pb is its first argument and the two tables
    // pushed later follow in the order the chunk unpacks them.
    lua_insert(g_L, -2);

    // A set, so a field name shared by several messages takes one slot. The names of all types are
    // pooled, so a table also gets fields its own message lacks.
    std::set<std::string> names;
    std::vector<std::string> types;
    for (const gp::FileDescriptor* file :
         {PB::CommonReflection::Descriptor(), PB::CoreClient2ServerReflection::Descriptor(),
          PB::MapClient2ServerReflection::Descriptor(), PB::ServerPushReflection::Descriptor(),
          PB::TestClient2ServerReflection::Descriptor()}) {
        for (int i = 0; i < file->message_type_count(); ++i) {
            const gp::Descriptor* type = file->message_type(i);
            types.push_back(type->full_name());
            for (int f = 0; f < type->field_count(); ++f) names.insert(type->field(f)->name());
            // Nested messages, one level down, lend only their field names; they are not added to
            // the types to encode.
            for (int n = 0; n < type->nested_type_count(); ++n)
                for (int f = 0; f < type->nested_type(n)->field_count(); ++f)
                    names.insert(type->nested_type(n)->field(f)->name());
        }
    }
    // Protobuf names the two fields of a map entry this way.
    names.insert("key");
    names.insert("value");
    lua_createtable(g_L, static_cast<int>(names.size()), 0);
    // Lua arrays start at 1, matching the + 1 the chunk adds after its modulo.
    int i = 1;
    for (const std::string& name : names) {
        lua_pushlstring(g_L, name.data(), name.size());
        lua_rawseti(g_L, -2, i++);
    }
    lua_createtable(g_L, static_cast<int>(types.size()), 0);
    i = 1;
    for (const std::string& type : types) {
        lua_pushlstring(g_L, type.data(), type.size());
        lua_rawseti(g_L, -2, i++);
    }
    // The returned function keeps pb and both tables alive as upvalues, so later runs need only
    // the global.
    lua_call(g_L, 3, 1);
    lua_setglobal(g_L, "check");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    lua_settop(g_L, 0);
    lua_getglobal(g_L, "check");
    lua_pushlstring(g_L, reinterpret_cast<const char*>(data), size);
    // A refusal by pb.encode is caught inside the script, so an error arriving here is a failed
    // assert or a raise outside that pcall. Empty input passes through as an empty table of the
    // first type.
    if (lua_pcall(g_L, 1, 0, 0) != 0) __builtin_trap();
    // The state outlives the run, so each run pays for some collection of the tables and strings
    // it left.
    lua_gc(g_L, LUA_GCSTEP, 0);
    return 0;
}
