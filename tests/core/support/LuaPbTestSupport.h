#pragma once
// Helpers of the pb module tests: a LuaJIT state with pb opened, the fill
// rule that writes one content both into a C++ message and as Lua table
// text, and running protoc as a peer.
#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <luajit-2.1/lua.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/TempDir.h"

namespace LuaPbTest {

/// A state with the standard libraries, pb as global `pb` and
/// package.loaded.pb, and the Lua helper same(a, b): true when a and b are
/// equal values of equal types (cdata by ctype and value, tables deeply),
/// otherwise a text naming the first difference.
class State {
public:
    State();
    ~State();
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    lua_State* L() const { return m_L; }

    /// Runs code as a chunk with the results left on the stack (after
    /// clearing it). Empty on success, else the error text.
    std::string Run(const std::string& code);
    /// Runs code that must return a string; its value (test failure else).
    std::string String(const std::string& code);
    /// Runs code that must raise; the error text (test failure when it did not).
    std::string Error(const std::string& code);
    /// Runs code that must return true (or a text explaining the failure).
    void ExpectTrue(const std::string& code);
    /// Sets global name to the bytes.
    void SetString(const char* name, std::string_view bytes);

private:
    lua_State* m_L;
};

/// Every message type of the five compiled-in schemas.
std::vector<const google::protobuf::Descriptor*> AllTypes();

/// A new empty message of a compiled-in type (a generated class).
std::unique_ptr<google::protobuf::Message> NewGenerated(const google::protobuf::Descriptor* type);

/// The same content as Lua table text, in two spellings: `names` with
/// enumeration names and 64-bit literals (1LL), exactly what pb.decode gives
/// back; `numbers` with enumeration numbers and 64-bit decimal strings.
struct LuaText {
    std::string names;
    std::string numbers;
};

/// The fill rule: every scalar field gets a value other than its default
/// (boundary values among them), every list two elements, every sub-message
/// is set, down to depth 2, where sub-messages stay unset and lists empty.
/// Writes the content into message and into text.
void Fill(google::protobuf::Message& message, int seed, LuaText& text);

/// What pb.decode gives for a message with nothing set, as Lua table text.
std::string DefaultsText(const google::protobuf::Descriptor* type);

/// A Lua string literal holding exactly the bytes.
std::string LuaQuote(std::string_view bytes);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, std::string_view bytes);

/// A serialized FileDescriptorSet (with imports) of a fixture schema in
/// tests/core/lua/pb/fixtures, made by protoc in dir.
std::string FixtureSet(const TestSupport::TempDir& dir, const std::string& file);

/// Loads a serialized FileDescriptorSet with pb.load; the error text, empty
/// on success.
std::string Load(State& state, std::string_view set);

} // namespace LuaPbTest
