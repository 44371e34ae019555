#include "Core/Net/SocketPack.h"

#include <limits>
#include <string>

#include "host/TypeName.h"
#include "protocol/Codec.h"

HOST_TYPE_NAME(VornEngine::Core::SocketPack, "VornEngine.Core.SocketPack");

namespace VornEngine::Core {

const bool SocketPack::UseProto = true;

SocketPack::SocketPack(std::int32_t command)
    : cmd(command), packType(SocketPackType::Stream), m_writer(std::make_unique<StreamBodyWriter>()) {}

SocketPack::SocketPack(std::int32_t command, std::shared_ptr<google::protobuf::Message> message)
    : cmd(command), packType(SocketPackType::Proto), m_message(std::move(message)) {}

SocketPack::SocketPack(std::int32_t command, ScriptByteBuffer luabyte)
    : cmd(command), packType(SocketPackType::LuaProto), m_luapb(std::move(luabyte)) {}

SocketPack::SocketPack(std::int32_t command, std::int32_t session, Bytes body)
    : cmd(command), sessionId(session), m_data(std::move(body)), m_isReadPack(true) {
    if (UseProto) {
        packType = SocketPackType::Proto;
    } else {
        packType = SocketPackType::Stream;
        m_reader = std::make_unique<StreamBodyReader>(std::span<const std::uint8_t>(*m_data));
    }
}

SocketPack::SocketPack(std::int32_t command, std::int32_t code)
    : cmd(command), packType(SocketPackType::Stream), error(true), errorCode(code) {}

const Bytes* SocketPack::data() {
    if (m_data) return &*m_data;
    if (m_isReadPack) return nullptr;  // released
    switch (packType) {
        case SocketPackType::Stream:
            if (m_writer) m_data = m_writer->bytes();
            break;
        case SocketPackType::Proto:
            if (m_message) {
                std::string encoded;
                if (TavikGame::PB::TryEncode(*m_message, encoded)) m_data = Bytes(encoded.begin(), encoded.end());
            }
            break;
        case SocketPackType::LuaProto:
            m_data = m_luapb.ToBytes();
            break;
    }
    return m_data ? &*m_data : nullptr;
}

std::int32_t SocketPack::dataSize() {
    const Bytes* body = data();
    if (!body) throw SocketPackError("SocketPack " + std::to_string(cmd) + ": the pack has no body");
    return static_cast<std::int32_t>(body->size());
}

ScriptByteBuffer SocketPack::luapb() {
    if (!m_isReadPack) return m_luapb;
    if (!m_data) return {};
    // A view kept alive by the pack itself; the pack does not store it, which
    // would make the pack own itself.
    if (auto self = weak_from_this().lock())
        return ScriptByteBuffer(std::shared_ptr<const void>(self, m_data->data()), m_data->data(), m_data->size());
    return ScriptByteBuffer(*m_data);
}

void SocketPack::Release() {
    m_reader.reset();
    m_writer.reset();
    m_data.reset();
}

StreamBodyWriter& SocketPack::Writer() {
    if (!m_writer) throw SocketPackError("SocketPack " + std::to_string(cmd) + ": the pack has no Stream writer");
    return *m_writer;
}

StreamBodyReader& SocketPack::Reader() {
    if (!m_reader) throw SocketPackError("SocketPack " + std::to_string(cmd) + ": the pack has no Stream reader");
    return *m_reader;
}

void SocketPack::ParseBody(google::protobuf::Message& into) const {
    const std::string_view bytes = m_data ? std::string_view(reinterpret_cast<const char*>(m_data->data()), m_data->size())
                                          : std::string_view();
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
