#include "Core/Net/SocketReceiver.h"

#include <cstring>
#include <limits>
#include <string>

#include "Core/Net/ByteCache.h"

namespace VornEngine::Core {

namespace {
constexpr std::int64_t MIN_LENGTH = SocketPackHeader::HEADER_SIZE - SocketPackHeader::SPLIT_SIZE;  // 12
// The longest length field the buffer can hold with a 4096-byte read behind it.
constexpr std::int64_t LENGTH_CEILING = std::numeric_limits<std::int32_t>::max() / 2;
} // namespace

SocketReceiver::SocketReceiver(std::int64_t maxFrameLength)
    : m_maxFrameLength(maxFrameLength < MIN_LENGTH ? MIN_LENGTH
                       : maxFrameLength > LENGTH_CEILING ? LENGTH_CEILING
                                                         : maxFrameLength) {}

void SocketReceiver::Push(const std::uint8_t* data, std::int32_t dataSize) {
    if (dataSize <= 0) return;
    const auto n = static_cast<std::size_t>(dataSize);
    if (m_cache.size() - static_cast<std::size_t>(m_cursor) < n && m_readCursor > 0) {
        const std::int32_t keep = held();
        if (keep > 0) std::memmove(m_cache.data(), m_cache.data() + m_readCursor, static_cast<std::size_t>(keep));
        m_readCursor = 0;
        m_cursor = keep;
    }
    const std::size_t grown = ByteCache::GrownCapacity(m_cache.size(), static_cast<std::size_t>(m_cursor), n);
    if (grown > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw SocketReceiveError("receive buffer would exceed 2 GiB");
    if (grown != m_cache.size()) m_cache.resize(grown);
    std::memcpy(m_cache.data() + m_cursor, data, n);
    m_cursor += dataSize;
}

SocketPackPtr SocketReceiver::TryGetPack() {
    if (!m_isProcessing) {
        const std::int32_t available = held();
        if (available < SocketPackHeader::HEADER_SIZE) return nullptr;
        if (!m_header.Readed)
            m_header.Read(std::span<const std::uint8_t>(m_cache.data() + m_readCursor,
                                                        static_cast<std::size_t>(SocketPackHeader::HEADER_SIZE)));
        // Checked on every call, so a bad frame keeps failing until Clear.
        const std::int64_t length = m_header.packSize;
        if (length < MIN_LENGTH || length > m_maxFrameLength)
            throw SocketReceiveError("frame length " + std::to_string(length) + " outside " +
                                     std::to_string(MIN_LENGTH) + ".." + std::to_string(m_maxFrameLength));
        const std::int64_t frameSize = static_cast<std::int64_t>(m_header.packSize) + SocketPackHeader::SPLIT_SIZE;
        if (available < frameSize) return nullptr;
        m_isProcessing = true;
    }
    const std::int32_t frameSize = m_header.packSize + SocketPackHeader::SPLIT_SIZE;
    const std::uint8_t* frame = m_cache.data() + m_readCursor;
    Bytes body(frame + SocketPackHeader::HEADER_SIZE, frame + frameSize);
    m_readCursor += frameSize;
    if (m_readCursor == m_cursor) m_readCursor = m_cursor = 0;
    m_isProcessing = false;
    SocketPackPtr pack = SocketPackFactory::CreateReader(m_header.cmd, m_header.sessionId, std::move(body));
    m_header.Reset();
    return pack;
}

void SocketReceiver::Clear() {
    m_cache.clear();
    m_cache.shrink_to_fit();
    m_cursor = 0;
    m_readCursor = 0;
    m_isProcessing = false;
    m_header.Reset();
}

} // namespace VornEngine::Core
