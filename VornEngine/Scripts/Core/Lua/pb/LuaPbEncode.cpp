// Lua table -> message, for pb.encode and LuaPb::ToMessage.
#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "Core/Lua/pb/LuaPbDetail.h"
#include "host/lua/pb/LuaInt64.h"

namespace VornEngine::Core::LuaPb::detail {

namespace {

namespace gp = google::protobuf;
using Field = gp::FieldDescriptor;

constexpr int LUA_TCDATA_TAG = 10;

bool IsNegativeZero(double value) { return value == 0.0 && std::signbit(value); }

class Encoder {
public:
    Encoder(lua_State* L, const gp::Descriptor* root) : L(L), m_root(root) {}

    // The table at index (absolute) into message, a message nested depth
    // levels below the root.
    void Message(int index, gp::Message& message, int depth) {
        const gp::Descriptor* type = message.GetDescriptor();
        if (lua_type(L, index) != LUA_TTABLE) Fail("table expected for " + type->full_name() + ", got " + TypeOf(index));
        if (depth > RECURSION_LIMIT)
            Fail("sub-messages nested deeper than " + std::to_string(RECURSION_LIMIT) +
                 " (does the table contain itself?)");
        luaL_checkstack(L, 8, "pb.encode");
        CheckKeys(index, type);

        // Fields in declaration order, so that the first bad value reported
        // does not depend on the table's hash order.
        std::vector<const Field*> oneofMember(static_cast<std::size_t>(type->oneof_decl_count()), nullptr);
        for (int i = 0; i < type->field_count(); ++i) {
            const Field* field = type->field(i);
            lua_pushlstring(L, field->name().data(), field->name().size());
            lua_rawget(L, index);
            if (lua_isnil(L, -1)) {
                lua_pop(L, 1);
                continue;
            }
            if (const gp::OneofDescriptor* oneof = field->real_containing_oneof()) {
                const Field*& first = oneofMember[static_cast<std::size_t>(oneof->index())];
                if (first)
                    Fail("fields '" + first->name() + "' and '" + field->name() + "' of " + type->full_name() +
                         " belong to the same oneof '" + oneof->name() + "'; set one of them");
                first = field;
            }
            const int value = lua_gettop(L);
            m_path.push_back(field->name());
            if (field->is_map()) Map(value, message, field, depth);
            else if (field->is_repeated()) List(value, message, field, depth);
            else Value(value, message, field, false, depth);
            m_path.pop_back();
            lua_pop(L, 1);
        }
    }

    [[noreturn]] void Fail(const std::string& why) const { throw CodecError(Where() + ": " + why); }

private:
    std::string Where() const {
        std::string text = m_root->full_name();
        for (const std::string& segment : m_path) {
            if (segment.empty() || segment[0] != '[') text += '.';
            text += segment;
        }
        return text;
    }

    std::string TypeOf(int index) const {
        return lua_type(L, index) == LUA_TCDATA_TAG ? "cdata" : luaL_typename(L, index);
    }

    // A short text of a table key for a path segment.
    std::string KeyText(int index) const {
        switch (lua_type(L, index)) {
        case LUA_TSTRING: {
            std::size_t size = 0;
            const char* text = lua_tolstring(L, index, &size);
            return Shown(std::string_view(text, size));
        }
        case LUA_TNUMBER: return Host::LuaInt64::NumberText(lua_tonumber(L, index));
        case LUA_TBOOLEAN: return lua_toboolean(L, index) ? "true" : "false";
        default: {
            const Host::LuaInt64::Kind kind = Host::LuaInt64::KindAt(L, index);
            if (kind == Host::LuaInt64::Kind::Signed)
                return std::to_string(static_cast<int64_t>(Host::LuaInt64::BitsAt(L, index))) + "LL";
            if (kind == Host::LuaInt64::Kind::Unsigned)
                return std::to_string(Host::LuaInt64::BitsAt(L, index)) + "ULL";
            return TypeOf(index);
        }
        }
    }

    // Every key of a message table must name a field of its type.
    void CheckKeys(int index, const gp::Descriptor* type) {
        lua_pushnil(L);
        while (lua_next(L, index) != 0) {
            lua_pop(L, 1);
            if (lua_type(L, -1) != LUA_TSTRING)
                Fail("unexpected key " + KeyText(-1) + " (" + TypeOf(-1) + ") in a table for " + type->full_name() +
                     ": its keys are field names");
            std::size_t size = 0;
            const char* name = lua_tolstring(L, -1, &size);
            if (!type->FindFieldByName(std::string(name, size)))
                Fail("unknown field " + Shown(std::string_view(name, size)) + " in " + type->full_name());
        }
    }

    void List(int index, gp::Message& message, const Field* field, int depth) {
        if (lua_type(L, index) != LUA_TTABLE) Fail("list (table) expected, got " + TypeOf(index));
        const std::size_t count = lua_objlen(L, index);
        // Exactly the keys 1..count: a table with holes or other keys is no list.
        std::size_t seen = 0;
        lua_pushnil(L);
        while (lua_next(L, index) != 0) {
            lua_pop(L, 1);
            const bool inRange = lua_type(L, -1) == LUA_TNUMBER && [&] {
                const double key = lua_tonumber(L, -1);
                return std::trunc(key) == key && key >= 1 && key <= static_cast<double>(count);
            }();
            if (!inRange) Fail("list expected, but the table has the key " + KeyText(-1));
            ++seen;
        }
        if (seen != count) Fail("list expected, but the table has holes");
        for (std::size_t i = 1; i <= count; ++i) {
            lua_rawgeti(L, index, static_cast<int>(i));
            m_path.push_back("[" + std::to_string(i) + "]");
            Value(lua_gettop(L), message, field, true, depth);
            m_path.pop_back();
            lua_pop(L, 1);
        }
    }

    void Map(int index, gp::Message& message, const Field* field, int depth) {
        if (lua_type(L, index) != LUA_TTABLE) Fail("map (table) expected, got " + TypeOf(index));
        const Field* keyField = field->message_type()->map_key();
        const Field* valueField = field->message_type()->map_value();
        const gp::Reflection* reflection = message.GetReflection();
        std::set<std::string> keys;
        lua_pushnil(L);
        while (lua_next(L, index) != 0) {
            const int key = lua_gettop(L) - 1;
            const int value = lua_gettop(L);
            m_path.push_back("[" + KeyText(key) + "]");
            gp::Message* entry = reflection->AddMessage(&message, field);
            // The entry is a message level of its own on the wire.
            Value(key, *entry, keyField, false, depth + 1);
            if (!keys.insert(EntryKey(*entry, keyField)).second)
                Fail("the map has this key twice (as different Lua keys)");
            Value(value, *entry, valueField, false, depth + 1);
            m_path.pop_back();
            lua_pop(L, 1);
        }
    }

    static std::string EntryKey(const gp::Message& entry, const Field* keyField) {
        const gp::Reflection* reflection = entry.GetReflection();
        switch (keyField->cpp_type()) {
        case Field::CPPTYPE_INT32: return std::to_string(reflection->GetInt32(entry, keyField));
        case Field::CPPTYPE_INT64: return std::to_string(reflection->GetInt64(entry, keyField));
        case Field::CPPTYPE_UINT32: return std::to_string(reflection->GetUInt32(entry, keyField));
        case Field::CPPTYPE_UINT64: return std::to_string(reflection->GetUInt64(entry, keyField));
        case Field::CPPTYPE_BOOL: return reflection->GetBool(entry, keyField) ? "true" : "false";
        default: return reflection->GetString(entry, keyField);
        }
    }

    // A 32-bit integer: an integral number, or a 64-bit cdata, within [min, max].
    int64_t Integer32(int index, const Field* field, int64_t min, int64_t max) {
        switch (lua_type(L, index)) {
        case LUA_TNUMBER: {
            const double number = lua_tonumber(L, index);
            if (std::trunc(number) != number)
                Fail(std::string(field->type_name()) + " expected, got non-integral number " +
                     Host::LuaInt64::NumberText(number));
            if (number < static_cast<double>(min) || number > static_cast<double>(max))
                Fail("number " + Host::LuaInt64::NumberText(number) + " is out of range for " + field->type_name());
            return static_cast<int64_t>(number);
        }
        case LUA_TCDATA_TAG: {
            const Host::LuaInt64::Kind kind = Host::LuaInt64::KindAt(L, index);
            if (kind == Host::LuaInt64::Kind::None)
                Fail(std::string(field->type_name()) + " expected, got cdata that is not int64_t or uint64_t");
            const uint64_t bits = Host::LuaInt64::BitsAt(L, index);
            const bool inRange = kind == Host::LuaInt64::Kind::Signed
                                     ? static_cast<int64_t>(bits) >= min && static_cast<int64_t>(bits) <= max
                                     : bits <= static_cast<uint64_t>(max);
            if (!inRange)
                Fail("value " +
                     (kind == Host::LuaInt64::Kind::Signed ? std::to_string(static_cast<int64_t>(bits)) + "LL"
                                                           : std::to_string(bits) + "ULL") +
                     " is out of range for " + field->type_name());
            return static_cast<int64_t>(bits);
        }
        default: Fail(std::string(field->type_name()) + " expected, got " + TypeOf(index));
        }
    }

    int EnumNumber(int index, const Field* field) {
        const gp::EnumDescriptor* type = field->enum_type();
        if (lua_type(L, index) == LUA_TSTRING) {
            std::size_t size = 0;
            const char* name = lua_tolstring(L, index, &size);
            const gp::EnumValueDescriptor* value = type->FindValueByName(std::string(name, size));
            if (!value)
                Fail("unknown value name " + Shown(std::string_view(name, size)) + " of enumeration " +
                     type->full_name());
            return value->number();
        }
        if (lua_type(L, index) != LUA_TNUMBER)
            Fail("enumeration value name or number expected for " + type->full_name() + ", got " + TypeOf(index));
        const int number = static_cast<int>(
            Integer32(index, field, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
        // A proto2 enumeration is closed: the library would move an unknown
        // number into the unknown fields instead of writing the field.
        if (type->file()->syntax() == gp::FileDescriptor::SYNTAX_PROTO2 && !type->FindValueByNumber(number))
            Fail("number " + std::to_string(number) + " is no value of the closed enumeration " + type->full_name());
        return number;
    }

    // One value: the field itself (add false) or a new element of the list.
    void Value(int index, gp::Message& message, const Field* field, bool add, int depth) {
        const gp::Reflection* reflection = message.GetReflection();
        switch (field->cpp_type()) {
        case Field::CPPTYPE_INT32: {
            const auto value = static_cast<int32_t>(
                Integer32(index, field, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
            add ? reflection->AddInt32(&message, field, value) : reflection->SetInt32(&message, field, value);
            break;
        }
        case Field::CPPTYPE_UINT32: {
            const auto value =
                static_cast<uint32_t>(Integer32(index, field, 0, std::numeric_limits<uint32_t>::max()));
            add ? reflection->AddUInt32(&message, field, value) : reflection->SetUInt32(&message, field, value);
            break;
        }
        case Field::CPPTYPE_INT64: {
            int64_t value = 0;
            std::string why;
            if (!Host::LuaInt64::ToSigned(L, index, value, why)) Fail(why);
            add ? reflection->AddInt64(&message, field, value) : reflection->SetInt64(&message, field, value);
            break;
        }
        case Field::CPPTYPE_UINT64: {
            uint64_t value = 0;
            std::string why;
            if (!Host::LuaInt64::ToUnsigned(L, index, value, why)) Fail(why);
            add ? reflection->AddUInt64(&message, field, value) : reflection->SetUInt64(&message, field, value);
            break;
        }
        case Field::CPPTYPE_DOUBLE:
        case Field::CPPTYPE_FLOAT: {
            if (lua_type(L, index) != LUA_TNUMBER)
                Fail(std::string(field->type_name()) + " expected, got " + TypeOf(index));
            double value = lua_tonumber(L, index);
            // -0.0 counts as unset: a single field holding it is not written;
            // in a list, where every element is written, it becomes 0.0.
            if (IsNegativeZero(value)) {
                if (!add) break;
                value = 0.0;
            }
            if (field->cpp_type() == Field::CPPTYPE_DOUBLE) {
                add ? reflection->AddDouble(&message, field, value) : reflection->SetDouble(&message, field, value);
            } else {
                const auto narrow = static_cast<float>(value);
                if (std::isinf(narrow) && std::isfinite(value))
                    Fail("number " + Host::LuaInt64::NumberText(value) + " is out of range for float");
                add ? reflection->AddFloat(&message, field, narrow) : reflection->SetFloat(&message, field, narrow);
            }
            break;
        }
        case Field::CPPTYPE_BOOL: {
            if (lua_type(L, index) != LUA_TBOOLEAN) Fail("boolean expected, got " + TypeOf(index));
            const bool value = lua_toboolean(L, index) != 0;
            add ? reflection->AddBool(&message, field, value) : reflection->SetBool(&message, field, value);
            break;
        }
        case Field::CPPTYPE_ENUM: {
            const int value = EnumNumber(index, field);
            add ? reflection->AddEnumValue(&message, field, value) : reflection->SetEnumValue(&message, field, value);
            break;
        }
        case Field::CPPTYPE_STRING: {
            if (lua_type(L, index) != LUA_TSTRING)
                Fail(std::string(field->type_name()) + " (Lua string) expected, got " + TypeOf(index));
            std::size_t size = 0;
            const char* data = lua_tolstring(L, index, &size);
            std::string value(data, size);
            if (field->type() == Field::TYPE_STRING && !IsValidUtf8(value))
                Fail("invalid UTF-8 in a string field (raw bytes belong in a bytes field)");
            add ? reflection->AddString(&message, field, std::move(value))
                : reflection->SetString(&message, field, std::move(value));
            break;
        }
        case Field::CPPTYPE_MESSAGE: {
            if (lua_type(L, index) != LUA_TTABLE)
                Fail("table expected for " + field->message_type()->full_name() + ", got " + TypeOf(index));
            gp::Message* child = add ? reflection->AddMessage(&message, field) : reflection->MutableMessage(&message, field);
            Message(index, *child, depth + 1);
            break;
        }
        }
    }

    lua_State* L;
    const gp::Descriptor* m_root;
    std::vector<std::string> m_path;
};

} // namespace

void FillMessage(lua_State* L, int index, gp::Message& message) {
    if (index < 0 && index > LUA_REGISTRYINDEX) index = lua_gettop(L) + index + 1;
    Encoder encoder(L, message.GetDescriptor());
    encoder.Message(index, message, 0);
    if (!message.IsInitialized())
        encoder.Fail("missing required fields: " + message.InitializationErrorString());
}

} // namespace VornEngine::Core::LuaPb::detail
