#pragma once
// Internals of the pb module shared by its source files.
#include <google/protobuf/message.h>
#include <luajit-2.1/lua.hpp>

#include <stdexcept>
#include <string>
#include <string_view>

namespace VornEngine::Core::LuaPb::detail {

/// Deepest nesting of sub-messages that the protocol library still parses
/// (its default recursion limit); encode refuses anything deeper, so that
/// what it writes can always be read back.
inline constexpr int RECURSION_LIMIT = 100;
// pb.load refuses a set whose import chain is longer than this many files.
inline constexpr std::size_t MAX_IMPORT_DEPTH = 100;

/// A bad value or bad bytes. The text reads "<type>[.<field path>]: <reason>",
/// for example "TavikGame.PB.S2C_GetMapAreaInfo.cellInfo[2].cellId: integer
/// expected, got string"; the module adds its function name in front.
class CodecError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Fills message from the table at index. Throws CodecError; Lua errors
/// (out of memory, stack overflow guard) pass through.
void FillMessage(lua_State* L, int index, google::protobuf::Message& message);

/// Pushes the table form of message. Throws CodecError (the stack is then
/// left with extra values: the caller resets it).
void PushMessageTable(lua_State* L, const google::protobuf::Message& message);

/// Well-formed UTF-8 as the protocol library checks it: no overlong forms, no
/// surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

/// At most 40 bytes of text between double quotes, control and non-ASCII
/// bytes shown as '?'.
std::string Shown(std::string_view text);

} // namespace VornEngine::Core::LuaPb::detail
