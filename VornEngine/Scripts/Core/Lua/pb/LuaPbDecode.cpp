// Message -> Lua table, for pb.decode and LuaPb::PushMessage.
#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <string>
#include <vector>

#include "Core/Lua/pb/LuaPbDetail.h"
#include "host/lua/pb/LuaInt64.h"

namespace VornEngine::Core::LuaPb::detail {

namespace {

namespace gp = google::protobuf;
using Field = gp::FieldDescriptor;

class Decoder {
public:
    Decoder(lua_State* L, const gp::Descriptor* root) : L(L), m_root(root) {}

    void Message(const gp::Message& message) {
        luaL_checkstack(L, 8, "pb.decode");
        const gp::Descriptor* type = message.GetDescriptor();
        const gp::Reflection* reflection = message.GetReflection();
        lua_createtable(L, 0, type->field_count());
        for (int i = 0; i < type->field_count(); ++i) {
            const Field* field = type->field(i);
            m_path.push_back(field->name());
            if (field->is_map()) {
                Map(message, field);
            } else if (field->is_repeated()) {
                const int count = reflection->FieldSize(message, field);
                lua_createtable(L, count, 0);
                for (int j = 0; j < count; ++j) {
                    m_path.push_back("[" + std::to_string(j + 1) + "]");
                    Value(message, field, j);
                    m_path.pop_back();
                    lua_rawseti(L, -2, j + 1);
                }
            } else if (field->has_presence() && !reflection->HasField(message, field)) {
                // Unset sub-messages and unset fields with explicit presence
                // are left out; other unset fields read as their defaults.
                m_path.pop_back();
                continue;
            } else {
                Value(message, field, -1);
            }
            m_path.pop_back();
            lua_setfield(L, -2, field->name().c_str());
        }
    }

private:
    [[noreturn]] void Fail(const std::string& why) const {
        std::string text = m_root->full_name();
        for (const std::string& segment : m_path) {
            if (segment.empty() || segment[0] != '[') text += '.';
            text += segment;
        }
        throw CodecError(text + ": " + why);
    }

    // 64-bit keys become decimal texts: cdata keys would go by identity, so
    // no lookup could find them.
    void Map(const gp::Message& message, const Field* field) {
        const gp::Reflection* reflection = message.GetReflection();
        const Field* keyField = field->message_type()->map_key();
        const Field* valueField = field->message_type()->map_value();
        const int count = reflection->FieldSize(message, field);
        lua_createtable(L, 0, count);
        for (int j = 0; j < count; ++j) {
            const gp::Message& entry = reflection->GetRepeatedMessage(message, field, j);
            const gp::Reflection* entryReflection = entry.GetReflection();
            switch (keyField->cpp_type()) {
            case Field::CPPTYPE_INT64: lua_pushstring(L, std::to_string(entryReflection->GetInt64(entry, keyField)).c_str()); break;
            case Field::CPPTYPE_UINT64: lua_pushstring(L, std::to_string(entryReflection->GetUInt64(entry, keyField)).c_str()); break;
            default: Value(entry, keyField, -1); break;
            }
            m_path.push_back("[" + KeyText(-1) + "]");
            Value(entry, valueField, -1);
            m_path.pop_back();
            lua_rawset(L, -3);
        }
    }

    std::string KeyText(int index) const {
        if (lua_type(L, index) == LUA_TSTRING) {
            std::size_t size = 0;
            const char* text = lua_tolstring(L, index, &size);
            return Shown(std::string_view(text, size));
        }
        if (lua_type(L, index) == LUA_TBOOLEAN) return lua_toboolean(L, index) ? "true" : "false";
        return Host::LuaInt64::NumberText(lua_tonumber(L, index));
    }

    // Pushes the field's value, or element index of a list (index >= 0).
    void Value(const gp::Message& message, const Field* field, int index) {
        const gp::Reflection* r = message.GetReflection();
        const bool one = index < 0;
        switch (field->cpp_type()) {
        case Field::CPPTYPE_INT32:
            lua_pushnumber(L, one ? r->GetInt32(message, field) : r->GetRepeatedInt32(message, field, index));
            break;
        case Field::CPPTYPE_UINT32:
            lua_pushnumber(L, one ? r->GetUInt32(message, field) : r->GetRepeatedUInt32(message, field, index));
            break;
        case Field::CPPTYPE_INT64:
            Host::LuaInt64::PushSigned(L, one ? r->GetInt64(message, field) : r->GetRepeatedInt64(message, field, index));
            break;
        case Field::CPPTYPE_UINT64:
            Host::LuaInt64::PushUnsigned(L,
                                         one ? r->GetUInt64(message, field) : r->GetRepeatedUInt64(message, field, index));
            break;
        case Field::CPPTYPE_DOUBLE:
            lua_pushnumber(L, one ? r->GetDouble(message, field) : r->GetRepeatedDouble(message, field, index));
            break;
        case Field::CPPTYPE_FLOAT:
            lua_pushnumber(L, one ? r->GetFloat(message, field) : r->GetRepeatedFloat(message, field, index));
            break;
        case Field::CPPTYPE_BOOL:
            lua_pushboolean(L, one ? r->GetBool(message, field) : r->GetRepeatedBool(message, field, index));
            break;
        case Field::CPPTYPE_ENUM: {
            const int number = one ? r->GetEnumValue(message, field) : r->GetRepeatedEnumValue(message, field, index);
            const gp::EnumValueDescriptor* value = field->enum_type()->FindValueByNumber(number);
            if (value) lua_pushlstring(L, value->name().data(), value->name().size());
            else lua_pushnumber(L, number); // a number this schema does not name
            break;
        }
        case Field::CPPTYPE_STRING: {
            std::string scratch;
            const std::string& value = one ? r->GetStringReference(message, field, &scratch)
                                           : r->GetRepeatedStringReference(message, field, index, &scratch);
            if (field->type() == Field::TYPE_STRING && !IsValidUtf8(value))
                Fail("invalid UTF-8 in a string field");
            lua_pushlstring(L, value.data(), value.size());
            break;
        }
        case Field::CPPTYPE_MESSAGE:
            Message(one ? r->GetMessage(message, field) : r->GetRepeatedMessage(message, field, index));
            break;
        }
    }

    lua_State* L;
    const gp::Descriptor* m_root;
    std::vector<std::string> m_path;
};

} // namespace

void PushMessageTable(lua_State* L, const gp::Message& message) {
    Decoder decoder(L, message.GetDescriptor());
    decoder.Message(message);
}

} // namespace VornEngine::Core::LuaPb::detail
