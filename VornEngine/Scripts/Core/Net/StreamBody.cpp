/*
 * Encodes and decodes hand-written message bodies: little-endian integers, and counted byte arrays
 * that also carry floats and text. The writer appends to a growing byte vector, and the reader
 * walks a view with a position that only moves forward, so values must be read in the order and
 * with the types they were written. Text passes through the UTF-8 and UTF-16 helpers, which
 * replace malformed input with U+FFFD instead of failing.
 */
#include "Core/Net/StreamBody.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace VornEngine::Core {

namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

// Decodes one code point at bytes[i]. On an invalid sequence returns
// REPLACEMENT and consumes its maximal valid prefix (at least one byte), the
// usual replacement practice.
char32_t DecodeUtf8(std::string_view bytes, std::size_t& i) {
    // The caller guarantees i < bytes.size(). The cast matters because a plain char may be signed,
    // which would break the range tests.
    const auto b0 = static_cast<unsigned char>(bytes[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int need = 0;
    char32_t cp = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    // C0 and C1 could only start overlong forms of ASCII, and bytes above F4 would exceed
    // U+10FFFF, so they fall to the last branch together with stray continuation bytes.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        cp = b0 & 0x0F;
        // Some lead bytes narrow the range of the second byte: E0 and F0 to exclude overlong
        // forms, ED to exclude the surrogates D800..DFFF, F4 to stay within U+10FFFF.
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        ++i;
        return REPLACEMENT;
    }
    std::size_t j = i + 1;
    for (int k = 0; k < need; ++k, ++j) {
        if (j >= bytes.size()) {
            i = j;
            return REPLACEMENT;
        }
        const auto b = static_cast<unsigned char>(bytes[j]);
        if (b < lo || b > hi) {
            // The offending byte is not consumed, since it may start a character of its own: E2 82
            // 41 gives U+FFFD and then 'A'.
            i = j;
            return REPLACEMENT;
        }
        // Only the second byte has a narrowed range; later ones take the full 80..BF.
        lo = 0x80;
        hi = 0xBF;
        cp = (cp << 6) | (b & 0x3F);
    }
    i = j;
    return cp;
}

// Expects a code point that is no surrogate and at most 0x10FFFF, as it checks neither. U+20AC
// takes the three-byte branch and becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

void AppendUnit(Bytes& out, std::uint16_t unit) {
    out.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    out.push_back(static_cast<std::uint8_t>(unit >> 8));
}

} // namespace

namespace StreamText {

// Valid text comes back unchanged. The result can outgrow the reserved size, because one bad byte
// turns into the three bytes of U+FFFD.
std::string SanitizeUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) AppendUtf8(out, DecodeUtf8(bytes, i));
    return out;
}

Bytes Utf8ToUtf16Le(std::string_view text) {
    Bytes out;
    // Twice the input is an upper bound: an ASCII or invalid byte becomes one 2-byte unit, and
    // longer sequences need less per byte.
    out.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size();) {
        const char32_t cp = DecodeUtf8(text, i);
        if (cp >= 0x10000) {
            // Beyond the 16-bit range a surrogate pair is needed: U+1F600 gives v = 0xF600, units
            // D83D and DE00, bytes 3D D8 00 DE.
            const char32_t v = cp - 0x10000;
            AppendUnit(out, static_cast<std::uint16_t>(0xD800 + (v >> 10)));
            AppendUnit(out, static_cast<std::uint16_t>(0xDC00 + (v & 0x3FF)));
        } else {
            AppendUnit(out, static_cast<std::uint16_t>(cp));
        }
    }
    return out;
}

std::string Utf16LeToUtf8(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve(bytes.size());
    const std::size_t units = bytes.size() / 2;
    auto unit = [&](std::size_t k) { return static_cast<char16_t>(bytes[2 * k] | (bytes[2 * k + 1] << 8)); };
    for (std::size_t k = 0; k < units; ++k) {
        const char16_t u = unit(k);
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (k + 1 < units) {
                const char16_t v = unit(k + 1);
                // Only a matching low surrogate is consumed with the high one. Otherwise the high
                // one alone is replaced, and the following unit is examined on its own in the next
                // round.
                if (v >= 0xDC00 && v <= 0xDFFF) {
                    AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (v - 0xDC00));
                    ++k;
                    continue;
                }
            }
            AppendUtf8(out, REPLACEMENT);
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            AppendUtf8(out, REPLACEMENT);
        } else {
            AppendUtf8(out, u);
        }
    }
    // An odd trailing byte is half a unit and shows up as one replacement character.
    if (bytes.size() % 2 != 0) AppendUtf8(out, REPLACEMENT);
    return out;
}

} // namespace StreamText

// ---- writer ----------------------------------------------------------------

void StreamBodyWriter::WriteLittle(std::uint64_t value, int width) {
    // Shifting makes the byte order independent of the host: 0x1234 with width 2 is stored as 34
    // 12.
    for (int k = 0; k < width; ++k) m_bytes.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
}

void StreamBodyWriter::WriteCount(std::size_t count) {
    // The count travels as an int32, so a larger size would turn negative in the cast and be
    // refused by ReadBytes.
    if (count > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw StreamBodyError("Stream body: a byte array of " + std::to_string(count) + " bytes is too long");
    WriteInt(static_cast<std::int32_t>(count));
}

void StreamBodyWriter::WriteBytes(std::span<const std::uint8_t> data, bool alone) {
    // Without the count, ReadBytes cannot delimit the data; the receiving side has to know its
    // length by other means.
    if (alone) WriteCount(data.size());
    m_bytes.insert(m_bytes.end(), data.begin(), data.end());
}

void StreamBodyWriter::WriteFloat(float data) {
    // A float travels as a counted array of 4 bytes, most significant first, unlike the integers:
    // 1.0f is 04 00 00 00 3F 80 00 00.
    WriteInt(4);
    const auto bits = std::bit_cast<std::uint32_t>(data);
    for (int k = 3; k >= 0; --k) m_bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * k)));
}

void StreamBodyWriter::WriteDouble(double data) {
    WriteInt(8);
    const auto bits = std::bit_cast<std::uint64_t>(data);
    for (int k = 7; k >= 0; --k) m_bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * k)));
}

void StreamBodyWriter::WriteString(std::string_view data) {
    // The bytes go out as given, without a UTF-8 check; malformed sequences are replaced only in
    // ReadString.
    WriteCount(data.size());
    m_bytes.insert(m_bytes.end(), data.begin(), data.end());
}

void StreamBodyWriter::WriteUnicodeString(std::string_view data) {
    const Bytes units = StreamText::Utf8ToUtf16Le(data);
    // The count is in bytes, not UTF-16 units: "A" is written with count 2.
    WriteCount(units.size());
    m_bytes.insert(m_bytes.end(), units.begin(), units.end());
}

// ---- reader ----------------------------------------------------------------

std::uint64_t StreamBodyReader::ReadLittle(int width) {
    // Tested before anything is consumed, so a failed read leaves the position where it was.
    if (remaining() < static_cast<std::size_t>(width))
        throw StreamBodyError("Stream body: read of " + std::to_string(width) + " bytes past the end (at " +
                              std::to_string(m_position) + " of " + std::to_string(m_body.size()) + ")");
    std::uint64_t value = 0;
    for (int k = 0; k < width; ++k) value |= static_cast<std::uint64_t>(m_body[m_position + k]) << (8 * k);
    m_position += static_cast<std::size_t>(width);
    return value;
}

std::uint8_t StreamBodyReader::ReadByte() { return static_cast<std::uint8_t>(ReadLittle(1)); }
bool StreamBodyReader::ReadBoolean() { return ReadLittle(1) != 0; }
std::int16_t StreamBodyReader::ReadShort() { return static_cast<std::int16_t>(ReadLittle(2)); }
std::uint16_t StreamBodyReader::ReadUshort() { return static_cast<std::uint16_t>(ReadLittle(2)); }
std::int32_t StreamBodyReader::ReadInt() { return static_cast<std::int32_t>(ReadLittle(4)); }
std::uint32_t StreamBodyReader::ReadUint() { return static_cast<std::uint32_t>(ReadLittle(4)); }
std::int64_t StreamBodyReader::ReadLong() { return static_cast<std::int64_t>(ReadLittle(8)); }
std::uint64_t StreamBodyReader::ReadUlong() { return ReadLittle(8); }

Bytes StreamBodyReader::ReadBytes() {
    const std::int32_t count = ReadInt();
    if (count < 0) throw StreamBodyError("Stream body: negative byte-array count " + std::to_string(count));
    // A count beyond the end is clipped, not refused: count 10 with 3 bytes left returns those 3
    // and leaves the reader at the end. A caller needing an exact length must check the size of
    // the result, as ReadFloat and ReadDouble do.
    const std::size_t n = std::min(static_cast<std::size_t>(count), remaining());
    Bytes out(m_body.begin() + static_cast<std::ptrdiff_t>(m_position),
              m_body.begin() + static_cast<std::ptrdiff_t>(m_position + n));
    m_position += n;
    return out;
}

float StreamBodyReader::ReadFloat() {
    Bytes bytes = ReadBytes();
    if (bytes.size() < 4)
        throw StreamBodyError("Stream body: a float needs 4 bytes, the count gave " + std::to_string(bytes.size()));
    // Undoes the big-endian order of WriteFloat: 3F 80 00 00 becomes 00 00 80 3F, which the
    // little-endian loop assembles to 0x3F800000, or 1.0f.
    std::reverse(bytes.begin(), bytes.end());
    std::uint32_t bits = 0;
    for (int k = 0; k < 4; ++k) bits |= static_cast<std::uint32_t>(bytes[static_cast<std::size_t>(k)]) << (8 * k);
    return std::bit_cast<float>(bits);
}

double StreamBodyReader::ReadDouble() {
    Bytes bytes = ReadBytes();
    if (bytes.size() < 8)
        throw StreamBodyError("Stream body: a double needs 8 bytes, the count gave " + std::to_string(bytes.size()));
    // Same reversal as in ReadFloat, over the 8 bytes of WriteDouble.
    std::reverse(bytes.begin(), bytes.end());
    std::uint64_t bits = 0;
    for (int k = 0; k < 8; ++k) bits |= static_cast<std::uint64_t>(bytes[static_cast<std::size_t>(k)]) << (8 * k);
    return std::bit_cast<double>(bits);
}

std::string StreamBodyReader::ReadString() {
    const Bytes bytes = ReadBytes();
    // Sanitizing ensures that callers get valid UTF-8, even when a clipped count cut a character
    // in half.
    return StreamText::SanitizeUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string StreamBodyReader::ReadUnicodeString() {
    const Bytes bytes = ReadBytes();
    return StreamText::Utf16LeToUtf8(bytes);
}

} // namespace VornEngine::Core
