#pragma once
// The envelope of every game-server message: command id, session id and a
// body that is one of
//   - a protocol-buffer message (kind Proto),
//   - bytes a script encoded itself (kind LuaProto),
//   - a hand-written little-endian Stream body (kind Stream; StreamBody.h).
//
// Five kinds of pack:
//
// | constructor                      | kind                 | after construction                   |
// |----------------------------------|----------------------|--------------------------------------|
// | SocketPack(cmd)                  | Stream write pack    | an empty Stream body being written   |
// | SocketPack(cmd, message)         | Proto write pack     | holds the message                    |
// | SocketPack(cmd, ScriptByteBuffer)| LuaProto write pack  | holds the script's bytes             |
// | SocketPack(cmd, sessionId, body) | received pack        | Proto (UseProto), no Stream reader   |
// | SocketPack(cmd, code)            | error pack           | error, errorCode; no body            |
//
// A write pack's body is fixed at the first access to data() (sending does
// that): Stream writes and message changes after it are not in the body.
// A received body is parsed lazily, anew on every GetMessage<T>().
//
// Packs are handled as SocketPackPtr (shared): the session's queue holds
// received packs until they are delivered, and listeners may keep them (a
// received pack shares ownership of the batch it arrived in, PackBatch.h). A
// pack is used by one thread at a time.
#include <google/protobuf/message.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "Core/Net/Bytes.h"
#include "Core/Net/ScriptByteBuffer.h"
#include "Core/Net/StreamBody.h"

namespace VornEngine::Core {

enum class SocketPackType : std::int32_t { Stream = 0, Proto = 1, LuaProto = 2 };

/// Misuse of a pack: a Stream write or read on a pack without a writer or
/// reader, framing a pack that has no body, a body that does not parse.
class SocketPackError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SocketPack;
using SocketPackPtr = std::shared_ptr<SocketPack>;

class SocketPack {
public:
    /// The kind given to received packs: true, so they are Proto packs without
    /// a Stream reader (false would give Stream packs with a reader).
    static constexpr bool UseProto = true;

    /// Stream write pack.
    explicit SocketPack(std::int32_t cmd);
    /// Proto write pack holding `message` (may be null: then it has no body).
    SocketPack(std::int32_t cmd, std::shared_ptr<google::protobuf::Message> message);
    /// LuaProto write pack of bytes a script encoded.
    SocketPack(std::int32_t cmd, ScriptByteBuffer luabyte);
    /// Received pack.
    SocketPack(std::int32_t cmd, std::int32_t sessionId, Bytes data);
    /// Error pack.
    SocketPack(std::int32_t cmd, std::int32_t code);

    SocketPack(const SocketPack&) = delete;
    SocketPack& operator=(const SocketPack&) = delete;

    std::int32_t cmd = 0;
    /// Received pack: the header's session id. Write pack: 0 (the id issued
    /// when it is sent is the result of sending).
    std::int32_t sessionId = 0;
    SocketPackType packType = SocketPackType::Stream;
    std::int32_t errorCode = 0;
    /// True in every new pack; set on delivery by the session's session-id
    /// check; scripts may set it too.
    bool valid = true;
    bool error = false;

    bool isReadPack() const { return m_isReadPack; }

    /// The body: received as it came; for a write pack computed on the first
    /// access and kept. Null for an error pack, a Proto pack without a message
    /// and a Stream pack whose writer was released before. The view lives as
    /// long as the pack (until Release).
    const ByteView* data();
    /// The body's length. Throws SocketPackError when there is no body.
    std::int32_t dataSize();
    /// Write pack: the script bytes as stored (empty unless LuaProto).
    /// Received pack: the body as a script buffer (a copy, made on each call;
    /// the script runtime copies it into its own string anyway).
    ScriptByteBuffer luapb();

    /// Received pack: a new T parsed from the body (kept as the pack's
    /// message); every call parses again. A body that is not a valid T throws
    /// SocketPackError (the failure is also logged with the command id).
    /// Write pack: its message when it is a T, else null.
    template <class T>
    std::shared_ptr<T> GetMessage();
    /// The message held (write pack, or the last one parsed), or null.
    const std::shared_ptr<google::protobuf::Message>& message() const { return m_message; }

    /// Sends the pack through the session; -1 for a received pack (nothing
    /// is sent) and when the session is not connected.
    std::int32_t Send();

    /// Drops the Stream writer or reader and the body bytes.
    void Release();

    // Stream body writes (Stream write packs; others throw SocketPackError).
    void WriteByte(std::uint8_t data) { Writer().WriteByte(data); }
    void WriteBoolean(bool data) { Writer().WriteBoolean(data); }
    void WriteShort(std::int16_t data) { Writer().WriteShort(data); }
    void WriteUshort(std::uint16_t data) { Writer().WriteUshort(data); }
    void WriteInt(std::int32_t data) { Writer().WriteInt(data); }
    void WriteUint(std::uint32_t data) { Writer().WriteUint(data); }
    void WriteLong(std::int64_t data) { Writer().WriteLong(data); }
    void WriteUlong(std::uint64_t data) { Writer().WriteUlong(data); }
    void WriteBytes(std::span<const std::uint8_t> data, bool alone = true) { Writer().WriteBytes(data, alone); }
    void WriteFloat(float data) { Writer().WriteFloat(data); }
    void WriteDouble(double data) { Writer().WriteDouble(data); }
    void WriteString(std::string_view data) { Writer().WriteString(data); }
    void WriteUnicodeString(std::string_view data) { Writer().WriteUnicodeString(data); }

    // Stream body reads (packs with a Stream reader; others throw SocketPackError).
    std::uint8_t ReadByte() { return Reader().ReadByte(); }
    bool ReadBoolean() { return Reader().ReadBoolean(); }
    std::int16_t ReadShort() { return Reader().ReadShort(); }
    std::uint16_t ReadUshort() { return Reader().ReadUshort(); }
    std::int32_t ReadInt() { return Reader().ReadInt(); }
    std::uint32_t ReadUint() { return Reader().ReadUint(); }
    std::int64_t ReadLong() { return Reader().ReadLong(); }
    std::uint64_t ReadUlong() { return Reader().ReadUlong(); }
    Bytes ReadBytes() { return Reader().ReadBytes(); }
    float ReadFloat() { return Reader().ReadFloat(); }
    double ReadDouble() { return Reader().ReadDouble(); }
    std::string ReadString() { return Reader().ReadString(); }
    std::string ReadUnicodeString() { return Reader().ReadUnicodeString(); }

private:
    friend class PackBatch;
    struct BatchMember {};
    /// A received pack whose body bytes outlive it (the buffer of the batch
    /// that holds the pack).
    SocketPack(BatchMember, std::int32_t cmd, std::int32_t sessionId, ByteView body);
    /// Points a received pack's body at bytes that outlive the pack.
    void SetReceivedBody(ByteView body);

    StreamBodyWriter& Writer();
    StreamBodyReader& Reader();
    /// Parses the body into a fresh message; throws SocketPackError.
    void ParseBody(google::protobuf::Message& into) const;

    // What only some packs need lives apart, so a received pack stays small:
    // owned body bytes, the Stream writer or reader, the script bytes.
    struct Extra {
        Bytes owned;
        std::unique_ptr<StreamBodyWriter> writer;
        std::unique_ptr<StreamBodyReader> reader;
        ScriptByteBuffer luapb;
    };
    Extra& extra();

    // Ordered so that a pack fills one 64-byte line (a batch holds dozens).
    bool m_hasData = false;
    bool m_isReadPack = false;
    ByteView m_data;  // the body (when m_hasData), viewing owned, luapb or batch storage
    std::shared_ptr<google::protobuf::Message> m_message;
    std::unique_ptr<Extra> m_extra;
};

/// Pack creation.
class SocketPackFactory {
public:
    /// Stream write pack (an empty body unless written to).
    static SocketPackPtr CreateWriter(std::int32_t cmd);
    /// LuaProto write pack.
    static SocketPackPtr CreateWriter(std::int32_t cmd, ScriptByteBuffer luabyte);
    /// Proto write pack holding a new, empty T, to fill through GetMessage<T>().
    template <class T>
    static SocketPackPtr CreateWriter(std::int32_t cmd) {
        static_assert(std::is_base_of_v<google::protobuf::Message, T>);
        return std::make_shared<SocketPack>(cmd, std::static_pointer_cast<google::protobuf::Message>(std::make_shared<T>()));
    }
    /// Received pack (the frame reassembler makes these).
    static SocketPackPtr CreateReader(std::int32_t cmd, std::int32_t sessionId, Bytes data);
    /// Error pack.
    static SocketPackPtr CreateError(std::int32_t cmd, std::int32_t errorCode);
};

// ---- templates -------------------------------------------------------------

template <class T>
std::shared_ptr<T> SocketPack::GetMessage() {
    static_assert(std::is_base_of_v<google::protobuf::Message, T>);
    if (m_isReadPack) {
        auto parsed = std::make_shared<T>();
        ParseBody(*parsed);
        m_message = parsed;
        return parsed;
    }
    return std::dynamic_pointer_cast<T>(m_message);
}

} // namespace VornEngine::Core
