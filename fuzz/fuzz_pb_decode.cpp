// Arbitrary bytes into pb.decode as every message type of the compiled-in
// schemas, in a real LuaJIT state. Beyond "no crash, no sanitizer report",
// pb.decode must answer a table exactly when the library accepts the bytes
// (nil and a text otherwise), and a decoded table must encode again, through
// pb.encode, into the message the library decoded (its unknown fields aside,
// which tables do not carry).
#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <luajit-2.1/lua.hpp>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/Lua/pb/LuaPb.h"
#include "host/Log.h"
#include "protocol/Codec.h"
#include "protocol/MessageOps.h"
#include "protocol/Reflection.h"

namespace {

namespace gp = google::protobuf;
namespace PB = TavikGame::PB;

lua_State* g_L = nullptr;
std::vector<const gp::Descriptor*> g_types;
// The module's schemas hang off a userdata in LuaJIT's own memory, which the
// leak checker does not scan; this pointer keeps them visibly reachable for
// the life of the state, which is the whole run.
const void* g_schemas = nullptr;

// Global `check(type, bytes)`: decode, then encode what was decoded; returns
// nil when decode refused (with its error text second), else the re-encoding.
constexpr const char* CHECK = R"lua(
local pb = ...
return function(name, bytes)
  local t, err = pb.decode(name, bytes)
  if t == nil then
    assert(type(err) == "string" and err:find("pb.decode: ", 1, true) == 1)
    return nil, err
  end
  return pb.encode(name, t)
end
)lua";

void Setup() {
    Host::Debug::SetStderrEnabled(false);
    g_L = luaL_newstate();
    luaL_openlibs(g_L);
    lua_pushcfunction(g_L, &luaopen_pb);
    lua_call(g_L, 0, 1);
    if (luaL_loadstring(g_L, CHECK) != 0) __builtin_trap();
    lua_insert(g_L, -2);
    lua_call(g_L, 1, 1);
    lua_setglobal(g_L, "check");
    g_schemas = VornEngine::Core::LuaPb::Pool(g_L);
    for (const gp::FileDescriptor* file :
         {PB::CommonReflection::Descriptor(), PB::CoreClient2ServerReflection::Descriptor(),
          PB::MapClient2ServerReflection::Descriptor(), PB::ServerPushReflection::Descriptor(),
          PB::TestClient2ServerReflection::Descriptor()})
        for (int i = 0; i < file->message_type_count(); ++i) g_types.push_back(file->message_type(i));
}

// A Lua number holds every NaN as one quiet NaN (LuaJIT canonicalizes
// them), so a decoded NaN comes back with those bits.
void CanonicalizeNaNs(gp::Message& message) {
    const double canonical = std::bit_cast<double>(0xFFF8000000000000ULL);
    const gp::Reflection* r = message.GetReflection();
    const gp::Descriptor* type = message.GetDescriptor();
    for (int i = 0; i < type->field_count(); ++i) {
        const gp::FieldDescriptor* field = type->field(i);
        const int count = field->is_repeated() ? r->FieldSize(message, field) : 1;
        for (int j = 0; j < count; ++j) {
            switch (field->cpp_type()) {
            case gp::FieldDescriptor::CPPTYPE_DOUBLE:
                if (field->is_repeated() ? std::isnan(r->GetRepeatedDouble(message, field, j))
                                         : std::isnan(r->GetDouble(message, field)))
                    field->is_repeated() ? r->SetRepeatedDouble(&message, field, j, canonical)
                                         : r->SetDouble(&message, field, canonical);
                break;
            case gp::FieldDescriptor::CPPTYPE_FLOAT:
                if (field->is_repeated() ? std::isnan(r->GetRepeatedFloat(message, field, j))
                                         : std::isnan(r->GetFloat(message, field)))
                    field->is_repeated() ? r->SetRepeatedFloat(&message, field, j, static_cast<float>(canonical))
                                         : r->SetFloat(&message, field, static_cast<float>(canonical));
                break;
            case gp::FieldDescriptor::CPPTYPE_MESSAGE:
                if (field->is_repeated()) CanonicalizeNaNs(*r->MutableRepeatedMessage(&message, field, j));
                else if (r->HasField(message, field)) CanonicalizeNaNs(*r->MutableMessage(&message, field));
                break;
            default: break;
            }
        }
    }
}

void CheckOne(const gp::Descriptor* type, const uint8_t* data, std::size_t size) {
    lua_settop(g_L, 0);
    lua_getglobal(g_L, "check");
    lua_pushlstring(g_L, type->full_name().data(), type->full_name().size());
    lua_pushlstring(g_L, reinterpret_cast<const char*>(data), size);
    // A raised error is a fault: decode answers nil, err, and what it gives
    // encode must take.
    if (lua_pcall(g_L, 2, 2, 0) != 0) __builtin_trap();

    std::unique_ptr<gp::Message> expected(gp::MessageFactory::generated_factory()->GetPrototype(type)->New());
    const bool accepted = expected->ParseFromArray(data, static_cast<int>(size));
    if (lua_isnil(g_L, 1)) {
        if (accepted || lua_type(g_L, 2) != LUA_TSTRING) __builtin_trap();
        return;
    }
    if (!accepted || lua_type(g_L, 1) != LUA_TSTRING) __builtin_trap();
    std::size_t length = 0;
    const char* encoded = lua_tolstring(g_L, 1, &length);
    std::unique_ptr<gp::Message> again(expected->New());
    if (!again->ParseFromArray(encoded, static_cast<int>(length))) __builtin_trap();
    // pb.encode drops what tables cannot carry: unknown fields, -0.0
    // doubles (they count as unset) and NaN payloads.
    expected->DiscardUnknownFields();
    PB::ClearNegativeZeroDoubles(*expected);
    CanonicalizeNaNs(*expected);
    if (!PB::Equals(*again, *expected)) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    for (const gp::Descriptor* type : g_types) CheckOne(type, data, size);
    // Keep the state's memory bounded across runs.
    lua_gc(g_L, LUA_GCSTEP, 0);
    return 0;
}
