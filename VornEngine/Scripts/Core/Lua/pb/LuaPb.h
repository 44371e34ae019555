#pragma once
// The script module `pb`: protocol-buffer messages as Lua tables, by full
// type name, over the compiled-in wire schemas (package TavikGame.PB) and any
// further schema a script loads as a serialized FileDescriptorSet.
//
//     local pb = require "pb"
//     local bytes = pb.encode("TavikGame.PB.C2S_GetMapAreaInfo", { centerCellId = 1201, radius = 6 })
//     local reply, err = pb.decode("TavikGame.PB.S2C_GetMapAreaInfo", body)
//
// The script API and its value mapping are described in docs/pb.md. Every
// function here follows the Lua API's rules: call it on the thread that runs
// the state.
#include <luajit-2.1/lua.hpp>

namespace google::protobuf {
class DescriptorPool;
class Message;
} // namespace google::protobuf

/// Opens the module: returns its table (sets no global and no
/// package.loaded entry; the host stores it). The state needs the standard
/// libraries (64-bit values are FFI cdata). Opening it again in the same
/// state gives a new table over the same pool of schemas.
extern "C" int luaopen_pb(lua_State* L);

namespace Host::Lua {
class LuaState;
}

namespace VornEngine::Core::LuaPb {

/// Adds pb.message(type, table), a message value made from the table with
/// pb.encode's rules (the value the script API takes and gives for protocol
/// messages), and pb.totable(message), what pb.decode gives for its bytes,
/// to the pb module opened in `state` (package.loaded.pb). They need the
/// script API's runtime, which a bare lua_State does not have.
void AddMessageFunctions(Host::Lua::LuaState& state);


/// The pool in which pb resolves type names in this state: the compiled-in
/// schemas plus every file pb.load added. Null when luaopen_pb never ran in
/// the state. Valid until the state is closed.
const google::protobuf::DescriptorPool* Pool(lua_State* L);

/// Pushes the table form of message, as pb.decode gives it. Raises a Lua
/// error naming the field when a text field holds invalid UTF-8.
void PushMessage(lua_State* L, const google::protobuf::Message& message);

/// Fills message (which should be empty) from the table at index, as
/// pb.encode reads it. Raises a Lua error naming the field on a bad value.
void ToMessage(lua_State* L, int index, google::protobuf::Message& message);

} // namespace VornEngine::Core::LuaPb
