#pragma once
// The hand-written Stream body of a game-server frame: the concatenation of
// typed writes, with no tags, no alignment and no header. Integers are
// little-endian; floats and doubles travel big-endian behind an int32 count
// (4 or 8); byte arrays and texts behind an int32 count.
//
// | write                         | bytes appended                                   |
// |-------------------------------|--------------------------------------------------|
// | WriteByte / WriteBoolean      | 1 byte (true = 1, false = 0)                     |
// | WriteShort / WriteUshort      | 2 bytes LE                                       |
// | WriteInt / WriteUint          | 4 bytes LE                                       |
// | WriteLong / WriteUlong        | 8 bytes LE                                       |
// | WriteBytes(data, alone=true)  | alone: int32 count + bytes; else the bytes only  |
// | WriteFloat                    | 04 00 00 00 + IEEE single, most significant first|
// | WriteDouble                   | 08 00 00 00 + IEEE double, most significant first|
// | WriteString                   | int32 byte count + UTF-8                         |
// | WriteUnicodeString            | int32 byte count + UTF-16LE code units           |
//
// Reading consumes the same layout. A read past the end throws
// StreamBodyError, except that a byte-array count larger than what remains
// yields the remaining bytes; a negative count throws; a float or double
// whose count is smaller than its width throws. The reader never allocates
// more than the body holds.
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "Core/Net/Bytes.h"

namespace VornEngine::Core {

class StreamBodyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class StreamBodyWriter {
public:
    void WriteByte(std::uint8_t data) { m_bytes.push_back(data); }
    void WriteBoolean(bool data) { m_bytes.push_back(data ? 1 : 0); }
    void WriteShort(std::int16_t data) { WriteLittle(static_cast<std::uint16_t>(data), 2); }
    void WriteUshort(std::uint16_t data) { WriteLittle(data, 2); }
    void WriteInt(std::int32_t data) { WriteLittle(static_cast<std::uint32_t>(data), 4); }
    void WriteUint(std::uint32_t data) { WriteLittle(data, 4); }
    void WriteLong(std::int64_t data) { WriteLittle(static_cast<std::uint64_t>(data), 8); }
    void WriteUlong(std::uint64_t data) { WriteLittle(data, 8); }
    /// With `alone`, an int32 count first. Throws StreamBodyError above 2 GiB.
    void WriteBytes(std::span<const std::uint8_t> data, bool alone = true);
    void WriteFloat(float data);
    void WriteDouble(double data);
    /// `data` is UTF-8 text; its bytes are written as they are.
    void WriteString(std::string_view data);
    /// `data` is UTF-8 text, written as UTF-16LE (invalid sequences as U+FFFD).
    void WriteUnicodeString(std::string_view data);

    const Bytes& bytes() const { return m_bytes; }
    std::size_t size() const { return m_bytes.size(); }

private:
    void WriteLittle(std::uint64_t value, int width);
    void WriteCount(std::size_t count);

    Bytes m_bytes;
};

/// Reads a body it does not own: the bytes must outlive the reader.
class StreamBodyReader {
public:
    explicit StreamBodyReader(std::span<const std::uint8_t> body) : m_body(body) {}

    std::uint8_t ReadByte();
    /// Any non-zero byte is true.
    bool ReadBoolean();
    std::int16_t ReadShort();
    std::uint16_t ReadUshort();
    std::int32_t ReadInt();
    std::uint32_t ReadUint();
    std::int64_t ReadLong();
    std::uint64_t ReadUlong();
    /// int32 count n, then n bytes (fewer when the body ends first).
    Bytes ReadBytes();
    /// A byte array as ReadBytes, reversed, the single taken from its first four bytes.
    float ReadFloat();
    /// The same with eight bytes.
    double ReadDouble();
    /// A byte array decoded as UTF-8 (invalid sequences become U+FFFD).
    std::string ReadString();
    /// A byte array decoded as UTF-16LE, returned as UTF-8 (unpaired
    /// surrogates and an odd last byte become U+FFFD).
    std::string ReadUnicodeString();

    std::size_t position() const { return m_position; }
    std::size_t remaining() const { return m_body.size() - m_position; }

private:
    std::uint64_t ReadLittle(int width);

    std::span<const std::uint8_t> m_body;
    std::size_t m_position = 0;
};

/// UTF-8 checks and conversions used by the Stream body (exposed for tests).
namespace StreamText {
/// The text with every invalid UTF-8 sequence replaced by U+FFFD.
std::string SanitizeUtf8(std::string_view bytes);
/// UTF-8 -> UTF-16LE bytes (invalid sequences as U+FFFD).
Bytes Utf8ToUtf16Le(std::string_view text);
/// UTF-16LE bytes -> UTF-8.
std::string Utf16LeToUtf8(std::span<const std::uint8_t> bytes);
} // namespace StreamText

} // namespace VornEngine::Core
