/*
 * Binds network packs for scripts: create one, write or read typed values, send or release it, and
 * inspect its fields. The Read methods mirror the Write methods type for type. Command, session,
 * pack type and error fields are read-only, while valid can be assigned. Body bytes are copied
 * out, so scripts do not hold pointers into the pack.
 */
#include <memory>
#include <vector>

#include "Core/Net/SocketPack.h"
#include "Scripts/LuaGenerate/LuaGlueTypes.h"
#include "Scripts/LuaGenerate/LuaWraps.h"
#include "host/lua/MessageTraits.h"

// Packs reach scripts only as shared packs (SocketPackPtr): a script may keep
// a received pack after its delivery.
void VornEngine_Core_SocketPackWrap::Register(Host::Lua::LuaState& L) {
    using VornEngine::Core::Bytes;
    using VornEngine::Core::ScriptByteBuffer;
    using VornEngine::Core::SocketPack;
    using Host::Lua::AsMethod;
    using Host::Lua::Defaults;
    auto c = L.BeginClass<SocketPack>("SocketPack");
    c.Method("Release", &SocketPack::Release);
    c.Method("Send", &SocketPack::Send);
    c.Method("WriteByte", &SocketPack::WriteByte);
    // WriteBytes(data) passes true for alone.
    c.Method("WriteBytes", AsMethod([](SocketPack* p, const Bytes& data, bool alone) { p->WriteBytes(data, alone); }),
             Defaults(true));
    c.Method("WriteInt", &SocketPack::WriteInt);
    c.Method("WriteUint", &SocketPack::WriteUint);
    c.Method("WriteShort", &SocketPack::WriteShort);
    c.Method("WriteUshort", &SocketPack::WriteUshort);
    c.Method("WriteLong", &SocketPack::WriteLong);
    c.Method("WriteUlong", &SocketPack::WriteUlong);
    c.Method("WriteBoolean", &SocketPack::WriteBoolean);
    c.Method("WriteFloat", &SocketPack::WriteFloat);
    c.Method("WriteDouble", &SocketPack::WriteDouble);
    c.Method("WriteString", &SocketPack::WriteString);
    c.Method("WriteUnicodeString", &SocketPack::WriteUnicodeString);
    c.Method("ReadByte", &SocketPack::ReadByte);
    c.Method("ReadBytes", &SocketPack::ReadBytes);
    c.Method("ReadInt", &SocketPack::ReadInt);
    c.Method("ReadUint", &SocketPack::ReadUint);
    c.Method("ReadShort", &SocketPack::ReadShort);
    c.Method("ReadUshort", &SocketPack::ReadUshort);
    c.Method("ReadLong", &SocketPack::ReadLong);
    c.Method("ReadUlong", &SocketPack::ReadUlong);
    c.Method("ReadBoolean", &SocketPack::ReadBoolean);
    c.Method("ReadFloat", &SocketPack::ReadFloat);
    c.Method("ReadDouble", &SocketPack::ReadDouble);
    c.Method("ReadString", &SocketPack::ReadString);
    c.Method("ReadUnicodeString", &SocketPack::ReadUnicodeString);
    // One or three arguments settle the form by count; with two, the type of the second decides
    // between a code, a protobuf message and a byte buffer. New(7, 2) therefore builds a pack with
    // cmd 7 and code 2, not session 2; a session id needs the three-argument form with data.
    c.Factories([](std::int32_t cmd) { return std::make_shared<SocketPack>(cmd); },
                [](std::int32_t cmd, std::int32_t code) { return std::make_shared<SocketPack>(cmd, code); },
                [](std::int32_t cmd, std::int32_t sessionId, const Bytes& data) {
                    return std::make_shared<SocketPack>(cmd, sessionId, data);
                },
                [](std::int32_t cmd, std::shared_ptr<google::protobuf::Message> message) {
                    // Moving the shared pointer passes this reference on without another count
                    // change.
                    return std::make_shared<SocketPack>(cmd, std::move(message));
                },
                [](std::int32_t cmd, const ScriptByteBuffer& luabyte) {
                    return std::make_shared<SocketPack>(cmd, luabyte);
                });
    c.ToString();
    // Read through a lambda at each access, so a later change to the C++ flag is visible to
    // scripts.
    c.StaticPropRO("UseProto", [] { return SocketPack::UseProto; });
    c.Var("valid", &SocketPack::valid);
    c.VarRO("cmd", &SocketPack::cmd);
    c.VarRO("sessionId", &SocketPack::sessionId);
    c.PropRO("data", [](SocketPack* p) {
        TavikGame::LuaGenerate::OptionalBytes out;
        // A null body skips this block, while an empty one still sets present with zero bytes, so
        // the two cases stay distinct.
        if (const auto* body = p->data()) {
            out.present = true;
            // Copies the half-open range from data() to data() + size(): a 3-byte body gives bytes
            // 0, 1 and 2. The copy stays valid whatever later happens to the pack's buffer.
            out.bytes.assign(body->data(), body->data() + body->size());
        }
        return out;
    });
    c.PropRO("dataSize", [](SocketPack* p) { return p->dataSize(); });
    c.VarRO("packType", &SocketPack::packType);
    c.PropRO("luapb", [](SocketPack* p) { return p->luapb(); });
    c.VarRO("error", &SocketPack::error);
    c.VarRO("errorCode", &SocketPack::errorCode);
    c.End();
}
