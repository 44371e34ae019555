/*
 * Frames outgoing messages and parses the fixed header of incoming ones. Write draws the next id
 * from the process-wide counter and lays header and body into one new buffer, while Read only
 * fills the fields from the first 16 bytes. Both overwrite the same fields, and Reset clears them
 * between frames.
 */
#include "Core/Net/SocketPackHeader.h"

#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

namespace VornEngine::Core {

// Frames are written on the main thread only; the counter is atomic so that
// a stray reader on another thread is still well defined.
std::atomic<std::uint32_t> SocketPackHeader::s_sendSessionId{0};

std::int32_t SocketPackHeader::SendSessionId() {
    // fetch_add returns the old value, hence the + 1: from 0 the caller gets 1, which
    // sendSessionId() then reports too. Unsigned addition keeps the wrap well defined.
    return static_cast<std::int32_t>(s_sendSessionId.fetch_add(1, std::memory_order_relaxed) + 1u);
}

std::int32_t SocketPackHeader::sendSessionId() {
    return static_cast<std::int32_t>(s_sendSessionId.load(std::memory_order_relaxed));
}

Bytes SocketPackHeader::Write(std::int32_t command, std::span<const std::uint8_t> data) {
    constexpr auto limit = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() - HEADER_SIZE);
    // Checked before the narrowing cast, so packSize cannot overflow and a refused body uses up no
    // session id.
    if (data.size() > limit)
        throw std::length_error("SocketPackHeader: a body of " + std::to_string(data.size()) + " bytes is too long");
    packSize = static_cast<std::int32_t>(data.size()) + HEADER_SIZE;
    cmd = command;
    sessionId = SendSessionId();
    Bytes frame(static_cast<std::size_t>(packSize));
    std::uint8_t* out = frame.data();
    // The length field does not count itself: a 10-byte body gives packSize 26 and a field of 22.
    WriteInt32(out, packSize - SPLIT_SIZE);
    std::memcpy(out + 4, MAGIC.data(), 4);
    WriteInt32(out + 8, cmd);
    WriteInt32(out + 12, sessionId);
    if (!data.empty()) std::memcpy(out + HEADER_SIZE, data.data(), data.size());
    return frame;
}

void SocketPackHeader::Read(std::span<const std::uint8_t> data) {
    if (data.size() < static_cast<std::size_t>(HEADER_SIZE))
        throw std::out_of_range("SocketPackHeader: a header needs 16 bytes, " + std::to_string(data.size()) + " given");
    Readed = true;
    packSize = ReadInt32(data.data());
    std::array<std::uint8_t, 4> magic{};
    std::memcpy(magic.data(), data.data() + 4, 4);
    reserved = magic;
    cmd = ReadInt32(data.data() + 8);
    sessionId = ReadInt32(data.data() + 12);
}

void SocketPackHeader::Reset() {
    Readed = false;
    packSize = 0;
    cmd = 0;
    sessionId = 0;
    reserved.reset();
}

} // namespace VornEngine::Core
