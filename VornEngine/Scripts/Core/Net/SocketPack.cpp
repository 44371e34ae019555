/*
 * Builds outgoing and received packs and presents the body of either as one byte view. A received
 * pack has its view from construction, while an outgoing one builds it on the first data() call
 * and keeps it. Writer, reader, owned bytes and script buffer sit in an Extra block, which the
 * view may point into, so the two are dropped together.
 */
#include "Core/Net/SocketPack.h"

#include <limits>
#include <string>

#include "host/TypeName.h"
#include "protocol/Codec.h"

HOST_TYPE_NAME(VornEngine::Core::SocketPack, "VornEngine.Core.SocketPack");

namespace VornEngine::Core {

// Allocates the block on first need. Code that uses m_extra directly must know that it exists.
SocketPack::Extra& SocketPack::extra() {
    if (!m_extra) m_extra = std::make_unique<Extra>();
    return *m_extra;
}

SocketPack::SocketPack(std::int32_t command) : cmd(command), packType(SocketPackType::Stream) {
    extra().writer = std::make_unique<StreamBodyWriter>();
}

SocketPack::SocketPack(std::int32_t command, std::shared_ptr<google::protobuf::Message> message)
    : cmd(command), packType(SocketPackType::Proto), m_message(std::move(message)) {}

SocketPack::SocketPack(std::int32_t command, ScriptByteBuffer luabyte) : cmd(command), packType(SocketPackType::LuaProto) {
    extra().luapb = std::move(luabyte);
}

SocketPack::SocketPack(std::int32_t command, std::int32_t session, Bytes body)
    : cmd(command), sessionId(session), packType(UseProto ? SocketPackType::Proto : SocketPackType::Stream),
      m_isReadPack(true) {
    if (!body.empty()) {
        // The bytes move into the pack before the view is taken, because the view and the reader
        // must refer to their final storage.
        extra().owned = std::move(body);
        SetReceivedBody(ByteView(m_extra->owned));
    } else {
        // An empty body still counts as data: data() gives a view of size 0 and dataSize() returns
        // 0 instead of throwing.
        SetReceivedBody(ByteView());
    }
}

// Sets neither a view nor an Extra block, so data() returns null and dataSize() throws.
SocketPack::SocketPack(std::int32_t command, std::int32_t code)
    : cmd(command), packType(SocketPackType::Stream), errorCode(code), error(true) {}

// Keeps the given view without filling owned, so the bytes must stay alive elsewhere while the
// pack is read. With UseProto set, no Extra block is allocated.
SocketPack::SocketPack(BatchMember, std::int32_t command, std::int32_t session, ByteView body)
    : cmd(command), sessionId(session), packType(UseProto ? SocketPackType::Proto : SocketPackType::Stream),
      m_hasData(true), m_isReadPack(true), m_data(body) {
    if (!UseProto) extra().reader = std::make_unique<StreamBodyReader>(m_data.span());
}

void SocketPack::SetReceivedBody(ByteView body) {
    m_data = body;
    m_hasData = true;
    if (!UseProto) extra().reader = std::make_unique<StreamBodyReader>(m_data.span());
}

const ByteView* SocketPack::data() {
    // Once built, the body is fixed: changing the message after a dataSize() call does not change
    // what is sent.
    if (m_hasData) return &m_data;
    // Proto passes without a block because its block is made only after encoding; the other cases
    // dereference m_extra unchecked.
    if (m_isReadPack || (!m_extra && packType != SocketPackType::Proto)) return nullptr;  // released, or an error pack
    switch (packType) {
        case SocketPackType::Stream:
            if (m_extra->writer) {
                m_extra->owned = m_extra->writer->bytes();  // a snapshot: later writes are not in the body
                m_data = ByteView(m_extra->owned);
                m_hasData = true;
            }
            break;
        case SocketPackType::Proto:
            // A null message or a failed encoding leaves m_hasData false, so the caller gets null
            // and the next call tries again.
            if (m_message) {
                std::string encoded;
                if (TavikGame::PB::TryEncode(*m_message, encoded)) {
                    extra().owned.assign(encoded.begin(), encoded.end());
                    m_data = ByteView(m_extra->owned);
                    m_hasData = true;
                }
            }
            break;
        case SocketPackType::LuaProto:
            m_data = ByteView(m_extra->luapb.data(), m_extra->luapb.Length());
            m_hasData = true;
            break;
    }
    return m_hasData ? &m_data : nullptr;
}

std::int32_t SocketPack::dataSize() {
    const ByteView* body = data();
    if (!body) throw SocketPackError("SocketPack " + std::to_string(cmd) + ": the pack has no body");
    return static_cast<std::int32_t>(body->size());
}

// An outgoing pack returns its stored buffer, empty if it was not made from one; a received pack
// copies its body on each call.
ScriptByteBuffer SocketPack::luapb() {
    if (!m_isReadPack) return m_extra ? m_extra->luapb : ScriptByteBuffer();
    if (!m_hasData) return {};
    return ScriptByteBuffer(m_data.ToBytes());
}

// Also ends references obtained from Writer() or Reader(). The message is kept, so an outgoing
// Proto pack encodes afresh at the next data() call, while other packs return null from then on.
void SocketPack::Release() {
    m_extra.reset();
    m_data = ByteView();
    m_hasData = false;
}

StreamBodyWriter& SocketPack::Writer() {
    if (!m_extra || !m_extra->writer)
        throw SocketPackError("SocketPack " + std::to_string(cmd) + ": the pack has no Stream writer");
    return *m_extra->writer;
}

StreamBodyReader& SocketPack::Reader() {
    if (!m_extra || !m_extra->reader)
        throw SocketPackError("SocketPack " + std::to_string(cmd) + ": the pack has no Stream reader");
    return *m_extra->reader;
}

// Being const, it never builds a body: an outgoing pack not yet encoded, like a released one,
// hands the decoder zero bytes.
void SocketPack::ParseBody(google::protobuf::Message& into) const {
    const std::string_view bytes =
        m_hasData ? std::string_view(reinterpret_cast<const char*>(m_data.data()), m_data.size()) : std::string_view();
    if (!TavikGame::PB::TryDecode(bytes, cmd, into))
        throw SocketPackError("SocketPack " + std::to_string(cmd) + ": the body is not a valid " +
                              into.GetDescriptor()->full_name());
}

SocketPackPtr SocketPackFactory::CreateWriter(std::int32_t cmd) { return std::make_shared<SocketPack>(cmd); }

SocketPackPtr SocketPackFactory::CreateWriter(std::int32_t cmd, ScriptByteBuffer luabyte) {
    return std::make_shared<SocketPack>(cmd, std::move(luabyte));
}

SocketPackPtr SocketPackFactory::CreateReader(std::int32_t cmd, std::int32_t sessionId, Bytes data) {
    return std::make_shared<SocketPack>(cmd, sessionId, std::move(data));
}

SocketPackPtr SocketPackFactory::CreateError(std::int32_t cmd, std::int32_t errorCode) {
    return std::make_shared<SocketPack>(cmd, errorCode);
}

} // namespace VornEngine::Core
