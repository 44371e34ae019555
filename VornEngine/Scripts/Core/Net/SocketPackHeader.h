#pragma once
// The 16-byte header of a game-server frame; every integer little-endian:
//
//   offset 0   int32  length      frame size - 4 (12 + body length)
//   offset 4   4 B    magic       "TVKG" when written; never compared when read
//   offset 8   int32  cmd         command id
//   offset 12  int32  sessionId   written: the next value of the process-wide counter
//   offset 16  ...    body        length - 12 bytes
//
// One header frames every outgoing pack (the socket client's); another one
// inside the frame reassembler parses incoming headers.
#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

#include "Core/Net/Bytes.h"

namespace VornEngine::Core {

class SocketPackHeader {
public:
    /// Bytes of the header.
    static constexpr std::int32_t HEADER_SIZE = 16;
    /// Bytes of the length field.
    static constexpr std::int32_t SPLIT_SIZE = 4;
    /// The magic bytes written into every frame.
    static constexpr std::array<std::uint8_t, 4> MAGIC{'T', 'V', 'K', 'G'};

    /// Hands out the next session id: the first call of the process gives 1,
    /// then 2, and so on; never reset; after 2147483647 it wraps to
    /// -2147483648 like any int32. Called once per frame written.
    static std::int32_t SendSessionId();
    /// The last session id handed out (0 before the first frame).
    static std::int32_t sendSessionId();
    /// The id that follows `last`, with the int32 wrap.
    static constexpr std::int32_t NextSessionId(std::int32_t last) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(last) + 1u);
    }

    /// The little-endian 32-bit field at `in` (any alignment), as every
    /// field of the header is kept.
    static std::int32_t ReadInt32(const std::uint8_t* in) {
        std::uint32_t bits;
        std::memcpy(&bits, in, 4);
        if constexpr (std::endian::native == std::endian::big) bits = __builtin_bswap32(bits);
        return static_cast<std::int32_t>(bits);
    }
    /// Writes `value` as such a field.
    static void WriteInt32(std::uint8_t* out, std::int32_t value) {
        auto bits = static_cast<std::uint32_t>(value);
        if constexpr (std::endian::native == std::endian::big) bits = __builtin_bswap32(bits);
        std::memcpy(out, &bits, 4);
    }

    /// After Write: the whole frame's size (body + 16). After Read: the length
    /// field (frame size - 4).
    std::int32_t packSize = 0;
    std::int32_t cmd = 0;
    std::int32_t sessionId = 0;
    /// The magic bytes as read; none on the writing side.
    std::optional<std::array<std::uint8_t, 4>> reserved;
    /// Set by Read, cleared by Reset: the header of the frame being collected
    /// has been parsed.
    bool Readed = false;

    /// One whole frame: header + body. Takes a new session id (also stored in
    /// `sessionId`). Throws std::length_error for a body the length field
    /// cannot express.
    Bytes Write(std::int32_t cmd, std::span<const std::uint8_t> data);
    /// Parses the first 16 bytes of data; nothing is validated. Throws
    /// std::out_of_range when fewer than 16 bytes are given.
    void Read(std::span<const std::uint8_t> data);
    void Reset();

private:
    static std::atomic<std::uint32_t> s_sendSessionId;
};

} // namespace VornEngine::Core
