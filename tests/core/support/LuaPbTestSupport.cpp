/*
 * Backs the pb module tests with a Lua state, a generator of matching content and a bridge to
 * protoc. Fill walks a message's descriptor by reflection, setting fields and writing the same
 * values as Lua table text, so pb can be compared with the C++ protobuf library. A State runs Lua
 * chunks and leaves their results on its stack, where String, ExpectTrue and Load read them before
 * the next Run clears it. FixtureSet gets schema bytes from protoc, and Load hands such bytes to
 * pb.load.
 */
#include "core/support/LuaPbTestSupport.h"

#include <google/protobuf/message.h>
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

#include "Core/Lua/pb/LuaPb.h"
#include "protocol/Reflection.h"

namespace LuaPbTest {

namespace gp = google::protobuf;
using Field = gp::FieldDescriptor;

namespace {

// A difference comes back as text, which is truthy in Lua, so callers must compare the result with
// true. Ctypes are checked before values because LuaJIT finds 1LL == 1ULL. Zeros are told apart by
// 1 / a, as 0 == -0 while their reciprocals are opposite infinities. The first loop also catches
// keys missing from b, where b[k] is nil; the second finds keys present only in b.
constexpr const char* HELPERS = R"lua(
local ffi = require "ffi"
function same(a, b, path)
  path = path or "value"
  if type(a) ~= type(b) then return path .. ": " .. type(a) .. " vs " .. type(b) end
  if type(a) == "cdata" then
    local ta, tb = tostring(ffi.typeof(a)), tostring(ffi.typeof(b))
    if ta ~= tb then return path .. ": " .. ta .. " vs " .. tb end
    if a ~= b then return path .. ": " .. tostring(a) .. " vs " .. tostring(b) end
    return true
  end
  if type(a) == "number" then
    if a ~= b then return path .. string.format(": %.17g vs %.17g", a, b) end
    if a == 0 and 1 / a ~= 1 / b then return path .. ": zeros of different sign" end
    return true
  end
  if type(a) ~= "table" then
    if a ~= b then return path .. ": " .. tostring(a) .. " vs " .. tostring(b) end
    return true
  end
  for k, v in pairs(a) do
    local r = same(v, b[k], path .. "." .. tostring(k))
    if r ~= true then return r end
  end
  for k in pairs(b) do
    if a[k] == nil then return path .. "." .. tostring(k) .. ": only on the right" end
  end
  return true
end
)lua";

// The message given to Fill is depth 0. This limit is also what ends the recursion for message
// types that contain themselves.
constexpr int MAX_DEPTH = 2;

// For text spelled alike in both forms; 64-bit integers and enumerations are added to the two
// members separately.
void Append(LuaText& text, const std::string& both) {
    text.names += both;
    text.numbers += both;
}

// Seventeen significant digits are enough for a double to read back as exactly the same value, and
// a float widened to double is covered too.
std::string NumberText(double value) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

void FillAt(gp::Message& message, int seed, int depth, LuaText& text);

// One value of the rule: the field itself (index < 0) or list element index.
void Element(gp::Message& message, const Field* field, int seed, int depth, int index, LuaText& text) {
    const gp::Reflection* r = message.GetReflection();
    const bool add = index >= 0;
    // Varies the value by field, depth, list position and seed. Field 3 at depth 0 with seed 0
    // gives 3 as a single field (index -1 cancels the middle term) and 10 and 17 as list elements.
    // It must stay positive: it picks array entries through k % 4, and zero would produce default
    // values.
    const int k = field->number() + 31 * depth + 7 * (index + 1) + seed;
    switch (field->cpp_type()) {
    case Field::CPPTYPE_INT32: {
        const int32_t values[] = {std::numeric_limits<int32_t>::max(), -k * 1001, k, std::numeric_limits<int32_t>::min()};
        // Continuing field 3: k = 3 takes the minimum, 10 takes 10 itself, and 17 takes -17 * 1001
        // = -17017.
        const int32_t v = values[k % 4];
        add ? r->AddInt32(&message, field, v) : r->SetInt32(&message, field, v);
        Append(text, std::to_string(v));
        break;
    }
    case Field::CPPTYPE_INT64: {
        // The whole array is computed whichever entry is picked, so the product must fit in int64,
        // which holds for k up to 9223. From k = 10 on the product is beyond 2^53, where a double
        // would start to lose digits.
        const int64_t values[] = {std::numeric_limits<int64_t>::max(), -static_cast<int64_t>(k) * 1000000000000007LL,
                                  k, std::numeric_limits<int64_t>::min()};
        const int64_t v = values[k % 4];
        add ? r->AddInt64(&message, field, v) : r->SetInt64(&message, field, v);
        // Lua reads a leading minus as an operator, and 9223372036854775808 is one above the int64
        // maximum, so the minimum is written as -max - 1.
        text.names += v == std::numeric_limits<int64_t>::min() ? "(-9223372036854775807LL-1)" : std::to_string(v) + "LL";
        text.numbers += "\"" + std::to_string(v) + "\"";
        break;
    }
    case Field::CPPTYPE_UINT32: {
        const uint32_t v = k % 2 ? std::numeric_limits<uint32_t>::max() : static_cast<uint32_t>(k) * 3u;
        add ? r->AddUInt32(&message, field, v) : r->SetUInt32(&message, field, v);
        Append(text, std::to_string(v));
        break;
    }
    case Field::CPPTYPE_UINT64: {
        const uint64_t v = k % 2 ? std::numeric_limits<uint64_t>::max() : static_cast<uint64_t>(k);
        add ? r->AddUInt64(&message, field, v) : r->SetUInt64(&message, field, v);
        text.names += std::to_string(v) + "ULL";
        text.numbers += "\"" + std::to_string(v) + "\"";
        break;
    }
    case Field::CPPTYPE_DOUBLE: {
        // k + 0.1 has no exact binary form, so a loss of precision on the way shows up; k = 3
        // gives -3.1.
        const double v = (k % 2 ? -1.0 : 1.0) * (k + 0.1);
        add ? r->AddDouble(&message, field, v) : r->SetDouble(&message, field, v);
        Append(text, NumberText(v));
        break;
    }
    case Field::CPPTYPE_FLOAT: {
        // A half is exact in binary, so for these small k the float and its text as a double are
        // the same number, such as 3.5.
        const float v = static_cast<float>(k) + 0.5f;
        add ? r->AddFloat(&message, field, v) : r->SetFloat(&message, field, v);
        Append(text, NumberText(v));
        break;
    }
    case Field::CPPTYPE_BOOL:
        add ? r->AddBool(&message, field, true) : r->SetBool(&message, field, true);
        Append(text, "true");
        break;
    case Field::CPPTYPE_ENUM: {
        const gp::EnumDescriptor* type = field->enum_type();
        int i = k % type->value_count();
        // Zero is the default of an open enumeration, so the next value is taken instead, wrapping
        // at the end. With values 0, 1, 2 and k = 3, index 0 moves to 1. An enumeration whose
        // single value is zero keeps it.
        if (type->value(i)->number() == 0 && type->value_count() > 1) i = (i + 1) % type->value_count();
        const gp::EnumValueDescriptor* v = type->value(i);
        add ? r->AddEnumValue(&message, field, v->number()) : r->SetEnumValue(&message, field, v->number());
        text.names += LuaQuote(v->name());
        text.numbers += std::to_string(v->number());
        break;
    }
    case Field::CPPTYPE_STRING: {
        // The explicit lengths 4 and 8 keep the zero byte and what follows it; building from a
        // plain C string would stop there. Bytes fields get 0xff, which is not valid UTF-8, while
        // string fields stay valid with a two-byte and a three-byte character.
        std::string v = field->type() == Field::TYPE_BYTES ? std::string("b\xff\x00\x80", 4) + std::to_string(k)
                                                           : "s" + std::to_string(k) + std::string("-\xc3\xa9\xe6\xbc\xa2\x00!", 8);
        add ? r->AddString(&message, field, v) : r->SetString(&message, field, v);
        Append(text, LuaQuote(v));
        break;
    }
    case Field::CPPTYPE_MESSAGE:
        // Passing k on as the seed makes the two elements of a message list differ in their
        // contents.
        FillAt(add ? *r->AddMessage(&message, field) : *r->MutableMessage(&message, field), k, depth + 1, text);
        break;
    }
}

void FillAt(gp::Message& message, int seed, int depth, LuaText& text) {
    Append(text, "{");
    const gp::Descriptor* type = message.GetDescriptor();
    for (int i = 0; i < type->field_count(); ++i) {
        const Field* field = type->field(i);
        if (field->is_map()) {
            ADD_FAILURE() << "the fill rule has no maps: " << field->full_name();
            continue;
        }
        // Setting a second member would clear the first while its text stayed behind. Proto3
        // optional fields have no real oneof and are still filled. At the depth limit a oneof
        // whose first member is a message stays unset.
        if (field->real_containing_oneof() && field->index_in_oneof() > 0) continue; // one member per oneof
        if (field->cpp_type() == Field::CPPTYPE_MESSAGE && !field->is_repeated() && depth >= MAX_DEPTH) continue;
        Append(text, field->name() + "=");
        if (field->is_repeated()) {
            Append(text, "{");
            // At the limit the field is still written as name={}, the same form DefaultsText gives
            // an unset list; an unset sub-message gets no key at all.
            const int count = depth >= MAX_DEPTH ? 0 : 2;
            for (int j = 0; j < count; ++j) {
                Element(message, field, seed, depth, j, text);
                Append(text, ",");
            }
            Append(text, "}");
        } else {
            Element(message, field, seed, depth, -1, text);
        }
        Append(text, ",");
    }
    Append(text, "}");
}

} // namespace

State::State() : m_L(luaL_newstate()) {
    luaL_openlibs(m_L);
    lua_pushcfunction(m_L, &luaopen_pb);
    lua_call(m_L, 0, 1);
    // luaopen_pb left the module table on the stack. A copy goes into _LOADED, the table behind
    // package.loaded, so that require "pb" finds it; the original then becomes the global.
    lua_getfield(m_L, LUA_REGISTRYINDEX, "_LOADED");
    lua_pushvalue(m_L, -2);
    lua_setfield(m_L, -2, "pb");
    lua_pop(m_L, 1);
    lua_setglobal(m_L, "pb");
    const std::string error = Run(HELPERS);
    EXPECT_EQ(error, "");
}

State::~State() { lua_close(m_L); }

std::string State::Run(const std::string& code) {
    // Results of the chunk therefore start at index 1. Strings from the previous run may be
    // collected after this, so copy them before calling Run again.
    lua_settop(m_L, 0);
    if (luaL_loadbuffer(m_L, code.data(), code.size(), "=test") != 0 || lua_pcall(m_L, 0, LUA_MULTRET, 0) != 0) {
        // Null when the error value is neither a string nor a number. The text is copied before
        // the stack is cleared, and an empty one is replaced, because callers take an empty return
        // as success.
        const char* text = lua_tostring(m_L, -1);
        std::string error = text ? text : "(error without text)";
        lua_settop(m_L, 0);
        return error.empty() ? "(empty error)" : error;
    }
    return "";
}

std::string State::String(const std::string& code) {
    const std::string error = Run(code);
    EXPECT_EQ(error, "") << code;
    // lua_type is used because lua_isstring would accept a number as well.
    if (!error.empty() || lua_gettop(m_L) < 1 || lua_type(m_L, 1) != LUA_TSTRING) {
        ADD_FAILURE() << "no string from: " << code;
        return {};
    }
    std::size_t size = 0;
    // Built with the length, so encoded messages keep their zero bytes.
    const char* data = lua_tolstring(m_L, 1, &size);
    return std::string(data, size);
}

std::string State::Error(const std::string& code) {
    const std::string error = Run(code);
    EXPECT_NE(error, "") << "no error from: " << code;
    return error;
}

void State::ExpectTrue(const std::string& code) {
    const std::string error = Run(code);
    ASSERT_EQ(error, "") << code;
    ASSERT_GE(lua_gettop(m_L), 1) << code;
    // lua_toboolean alone would accept the difference text returned by same, since any string
    // counts as true.
    if (lua_type(m_L, 1) == LUA_TBOOLEAN && lua_toboolean(m_L, 1)) return;
    const char* text = lua_tostring(m_L, 1);
    ADD_FAILURE() << (text ? text : luaL_typename(m_L, 1)) << "\n  from: " << code.substr(0, 2000);
}

void State::SetString(const char* name, std::string_view bytes) {
    lua_pushlstring(m_L, bytes.data(), bytes.size());
    lua_setglobal(m_L, name);
}

// Takes the top-level messages of each file in declaration order; a type nested inside another
// message is not an entry of its own.
std::vector<const gp::Descriptor*> AllTypes() {
    namespace PB = TavikGame::PB;
    std::vector<const gp::Descriptor*> out;
    for (const gp::FileDescriptor* file :
         {PB::CommonReflection::Descriptor(), PB::CoreClient2ServerReflection::Descriptor(),
          PB::MapClient2ServerReflection::Descriptor(), PB::ServerPushReflection::Descriptor(),
          PB::TestClient2ServerReflection::Descriptor()})
        for (int i = 0; i < file->message_type_count(); ++i) out.push_back(file->message_type(i));
    return out;
}

std::unique_ptr<gp::Message> NewGenerated(const gp::Descriptor* type) {
    // The prototype belongs to the factory, and New makes the instance the caller owns. With no
    // prototype the test is marked failed and a null pointer returned.
    const gp::Message* prototype = gp::MessageFactory::generated_factory()->GetPrototype(type);
    EXPECT_NE(prototype, nullptr) << type->full_name();
    return std::unique_ptr<gp::Message>(prototype ? prototype->New() : nullptr);
}

void Fill(gp::Message& message, int seed, LuaText& text) { FillAt(message, seed, 0, text); }

std::string DefaultsText(const gp::Descriptor* type) {
    std::string text = "{";
    for (int i = 0; i < type->field_count(); ++i) {
        const Field* field = type->field(i);
        if (field->is_repeated()) {
            text += field->name() + "={},";
            continue;
        }
        // Sub-messages, oneof members and optional fields are absent from the table when unset.
        // Lists are handled before this, as they appear even when empty.
        if (field->has_presence()) continue;
        text += field->name() + "=";
        switch (field->cpp_type()) {
        case Field::CPPTYPE_INT64: text += "0LL"; break;
        case Field::CPPTYPE_UINT64: text += "0ULL"; break;
        case Field::CPPTYPE_BOOL: text += "false"; break;
        case Field::CPPTYPE_STRING: text += "\"\""; break;
        // The first declared value is the default of an enumeration, and it is written by name, as
        // in the names spelling.
        case Field::CPPTYPE_ENUM: text += LuaQuote(field->enum_type()->value(0)->name()); break;
        default: text += "0"; break;
        }
        text += ",";
    }
    return text + "}";
}

std::string LuaQuote(std::string_view bytes) {
    // Other bytes as three-digit decimal escapes: a digit after one can never
    // be read as part of it.
    std::string out = "\"";
    for (unsigned char c : bytes) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ' ' ||
            c == '-' || c == '.') {
            out += static_cast<char>(c);
        } else {
            char escape[8];
            // A line feed followed by the character 7 becomes \0107, which Lua reads as byte 10
            // and then 7, since an escape takes at most three digits.
            std::snprintf(escape, sizeof escape, "\\%03u", static_cast<unsigned>(c));
            out += escape;
        }
    }
    return out + "\"";
}

// A file that cannot be opened gives an empty string, not an error.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string FixtureSet(const TestSupport::TempDir& dir, const std::string& file) {
    const std::string out = (dir / (file + ".desc")).string();
    // Appended piece by piece: gcc warns falsely about one long chain of + on temporaries.
    std::string command = "'";
    command += TAVIK_PROTOC;
    command += "' --proto_path='" TAVIK_SOURCE_DIR "/tests/core/lua/pb/fixtures' --proto_path='" TAVIK_SOURCE_DIR
               "/protocol' --include_imports --descriptor_set_out='";
    command += out;
    command += "' ";
    command += file;
    // Error output goes to a file so that the failure message below can show what protoc said.
    command += " 2> '";
    command += (dir / "protoc.err").string();
    command += "'";
    const int status = std::system(command.c_str());
    // A failed run does not stop here: the caller gets whatever the output file holds, or an empty
    // string if there is none.
    EXPECT_EQ(status, 0) << ReadFile((dir / "protoc.err").string());
    return ReadFile(out);
}

std::string Load(State& state, std::string_view set) {
    // Failures arrive in two ways and are folded into one text: a raised error comes back from
    // Run, while a false first result has its text as the second. The global set stays defined
    // afterwards.
    state.SetString("set", set);
    const std::string error = state.Run("return pb.load(set)");
    if (!error.empty()) return error;
    lua_State* L = state.L();
    if (lua_toboolean(L, 1)) return "";
    const char* text = lua_tostring(L, 2);
    return text ? text : "(false without error text)";
}

} // namespace LuaPbTest
