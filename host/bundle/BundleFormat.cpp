/*
 * Turns a bundle into one block of bytes and back: Write serializes names, dependencies and
 * payloads, and Parse checks such a block and returns where its payloads lie. Both rely on the
 * same layout of little-endian integers and length-prefixed strings: a 40-byte header, the table
 * of contents, then the payloads. The Read, Put and Set helpers hold the byte order, and Cursor
 * walks the table for Parse, testing the remaining length before it reads. A change to a field
 * must be made in Write and Parse together. No state is kept between calls.
 */
#include "host/bundle/BundleFormat.h"

#include <algorithm>
#include <cstring>
#include <set>

#include <fmt/format.h>
#include <zlib.h>

namespace Host::BundleFormat {

namespace {

// Smallest possible table-of-contents entry: empty name length, kind, padding,
// offset, size, CRC. Used to refuse counts that cannot fit before allocating.
constexpr std::size_t MIN_ENTRY_SIZE = 4 + 1 + 3 + 8 + 8 + 4;

// Bytes are joined one at a time, so p needs no alignment and the result does not depend on the
// host's byte order. The caller must have checked that enough bytes are there.
std::uint16_t ReadU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t ReadU32(const std::uint8_t* p) {
    // Widened before the shift: p[3] would promote to a signed int, and a value of 0x80 or more
    // shifted by 24 does not fit in one.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint64_t ReadU64(const std::uint8_t* p) {
    return static_cast<std::uint64_t>(ReadU32(p)) | (static_cast<std::uint64_t>(ReadU32(p + 4)) << 32);
}

// Low byte first: 0x01020304 is appended as 04 03 02 01.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutU64(std::vector<std::uint8_t>& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// Overwrites four bytes that must already exist; unlike PutU32 it does not grow the vector, nor
// does it check the position.
void SetU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}
// Counterpart of Cursor::String: "ui" becomes 02 00 00 00 75 69, with no terminator.
void PutString(std::vector<std::uint8_t>& out, const std::string& s) {
    PutU32(out, static_cast<std::uint32_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}
void SetU64(std::vector<std::uint8_t>& out, std::size_t at, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Bounds-checked reader over the table of contents.
class Cursor {
public:
    // Keeps a view, not a copy, so the bytes must outlive the cursor.
    explicit Cursor(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    std::size_t remaining() const { return m_bytes.size() - m_pos; }
    bool U8(std::uint8_t& v) {
        if (remaining() < 1) return false;
        v = m_bytes[m_pos++];
        return true;
    }
    bool U32(std::uint32_t& v) {
        if (remaining() < 4) return false;
        v = ReadU32(m_bytes.data() + m_pos);
        m_pos += 4;
        return true;
    }
    bool U64(std::uint64_t& v) {
        if (remaining() < 8) return false;
        v = ReadU64(m_bytes.data() + m_pos);
        m_pos += 8;
        return true;
    }
    bool Skip(std::size_t n) {
        if (remaining() < n) return false;
        m_pos += n;
        return true;
    }
    // Leaves s untouched on failure, but the four length bytes may be consumed by then, so a
    // caller has to give up after a failed read, as Parse does.
    bool String(std::string& s) {
        std::uint32_t len = 0;
        if (!U32(len) || remaining() < len) return false;
        s.assign(reinterpret_cast<const char*>(m_bytes.data() + m_pos), len);
        m_pos += len;
        return true;
    }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_pos = 0;
};

std::string Quoted(const std::string& s) {
    // Names come from the file: keep log lines readable and single-line.
    std::string out = "'";
    for (char c : s.substr(0, 200)) {
        // Goes through unsigned char because a signed char of 0x80 or more is negative and would
        // pass the test for control characters. UTF-8 bytes are thus kept, while a newline becomes
        // \x0a.
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) out += fmt::format("\\x{:02x}", u);
        else out += c;
    }
    if (s.size() > 200) out += "...";
    return out + "'";
}

} // namespace

std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
    // crc32_z takes the length as a size_t, so a large payload needs no splitting. An empty span
    // gives 0.
    return static_cast<std::uint32_t>(crc32_z(0L, bytes.data(), bytes.size()));
}

std::optional<Contents> Parse(std::span<const std::uint8_t> bytes, std::string& error) {
    const std::size_t size = bytes.size();
    const std::size_t magicLen = sizeof(MAGIC);
    if (size == 0) {
        error = "file is empty";
        return std::nullopt;
    }
    // Compares no more bytes than there are: a file cut off inside the magic passes here and is
    // reported as a truncated header below, while other short content is refused as no bundle.
    if (std::memcmp(bytes.data(), MAGIC, std::min(size, magicLen)) != 0) {
        error = "bad magic (not a bundle file)";
        return std::nullopt;
    }
    if (size < HEADER_SIZE) {
        error = fmt::format("truncated header: file is {} bytes, the header needs {}", size, HEADER_SIZE);
        return std::nullopt;
    }
    // The fields lie at fixed offsets after the 8-byte magic; the last one starts at 36 and takes
    // 4 bytes, which ends the header at 40, HEADER_SIZE.
    const std::uint8_t* h = bytes.data();
    std::uint16_t major = ReadU16(h + 8);
    std::uint16_t minor = ReadU16(h + 10);
    std::uint32_t flags = ReadU32(h + 12);
    std::uint64_t fileSize = ReadU64(h + 16);
    std::uint64_t tocOffset = ReadU64(h + 24);
    std::uint32_t tocSize = ReadU32(h + 32);
    std::uint32_t tocCrc = ReadU32(h + 36);
    // The minor version is not compared, so a file with another minor number is still read.
    if (major != VERSION_MAJOR) {
        error = fmt::format("unsupported format version {}.{} (this reader reads {}.x)", major, minor, VERSION_MAJOR);
        return std::nullopt;
    }
    if (flags != 0) {
        error = fmt::format("unknown header flags 0x{:08x}", flags);
        return std::nullopt;
    }
    if (fileSize != size) {
        error = fileSize > size
                    ? fmt::format("truncated: the header gives {} bytes, the file has {}", fileSize, size)
                    : fmt::format("file has {} bytes, the header gives {} (trailing data)", size, fileSize);
        return std::nullopt;
    }
    // The order matters: once tocOffset <= size is known, the subtraction cannot wrap. In a
    // 100-byte file with the table at 60, a size of 40 passes and 41 is refused.
    if (tocOffset < HEADER_SIZE || tocOffset > size || tocSize > size - tocOffset) {
        error = fmt::format("table of contents (offset {}, size {}) lies outside the file ({} bytes)", tocOffset,
                            tocSize, size);
        return std::nullopt;
    }
    auto toc = bytes.subspan(static_cast<std::size_t>(tocOffset), tocSize);
    std::uint32_t actualTocCrc = Crc32(toc);
    // A match shows that the table is as it was written, not that its contents make sense, so the
    // lengths and counts in it are still checked one by one.
    if (actualTocCrc != tocCrc) {
        error = fmt::format("table of contents CRC mismatch (stored 0x{:08x}, computed 0x{:08x})", tocCrc,
                            actualTocCrc);
        return std::nullopt;
    }

    Contents out;
    Cursor c(toc);
    auto bad = [&](const std::string& what) {
        error = "damaged table of contents: " + what;
        return std::nullopt;
    };
    if (!c.String(out.bundleName)) return bad("bundle name runs past its end");
    if (out.bundleName.empty()) return bad("empty bundle name");

    std::uint32_t depCount = 0;
    if (!c.U32(depCount)) return bad("dependency count missing");
    // A dependency takes at least its 4-byte length. With 10 bytes left, a count of 3 exceeds 10 /
    // 4 = 2 and is refused before the loop starts.
    if (depCount > c.remaining() / 4) return bad(fmt::format("dependency count {} does not fit", depCount));
    std::set<std::string> seenDeps;
    for (std::uint32_t i = 0; i < depCount; ++i) {
        std::string dep;
        if (!c.String(dep)) return bad(fmt::format("dependency {} runs past its end", i));
        if (dep.empty()) return bad(fmt::format("dependency {} has an empty name", i));
        if (dep == out.bundleName) return bad("the bundle lists itself as a dependency");
        if (!seenDeps.insert(dep).second) return bad("dependency " + Quoted(dep) + " listed twice");
        out.dependencies.push_back(std::move(dep));
    }

    std::uint32_t assetCount = 0;
    if (!c.U32(assetCount)) return bad("asset count missing");
    // This also bounds the reserve below: an entry takes at least 28 bytes, so 60 remaining bytes
    // allow a count of 2 at most.
    if (assetCount > c.remaining() / MIN_ENTRY_SIZE) return bad(fmt::format("asset count {} does not fit", assetCount));
    out.entries.reserve(assetCount);
    std::set<std::string> seenNames;
    const std::uint64_t tocEnd = tocOffset + tocSize;
    for (std::uint32_t i = 0; i < assetCount; ++i) {
        Entry e;
        std::uint8_t kind = 0;
        if (!c.String(e.name) || !c.U8(kind) || !c.Skip(3) || !c.U64(e.offset) || !c.U64(e.size) || !c.U32(e.crc32))
            return bad(fmt::format("entry {} runs past its end", i));
        if (e.name.empty()) return bad(fmt::format("entry {} has an empty name", i));
        if (!seenNames.insert(e.name).second) return bad("asset " + Quoted(e.name) + " listed twice");
        if (!IsKnownAssetKind(kind)) return bad(fmt::format("asset {} has unknown kind {}", Quoted(e.name), kind));
        e.kind = static_cast<AssetKind>(kind);
        if (e.offset > size || e.size > size - e.offset) {
            // The table could be read here and the fault is in the data it points to, so the
            // message does not go through bad and its prefix.
            error = fmt::format("asset {}: data (offset {}, size {}) runs past the end of the file ({} bytes)",
                                Quoted(e.name), e.offset, e.size, size);
            return std::nullopt;
        }
        const std::uint64_t end = e.offset + e.size;
        // Ranges are half-open: with a table from 40 to 100, data at 90 of size 20 overlaps it,
        // and data that starts at 100 does not. An empty payload occupies no bytes, so these two
        // tests pass it.
        bool overlapsHeader = e.size > 0 && e.offset < HEADER_SIZE;
        bool overlapsToc = e.size > 0 && e.offset < tocEnd && end > tocOffset;
        if (overlapsHeader || overlapsToc) {
            error = fmt::format("asset {}: data (offset {}, size {}) overlaps the header or table of contents",
                                Quoted(e.name), e.offset, e.size);
            return std::nullopt;
        }
        std::uint32_t crc = Crc32(bytes.subspan(static_cast<std::size_t>(e.offset), static_cast<std::size_t>(e.size)));
        if (crc != e.crc32) {
            error = fmt::format("asset {}: CRC mismatch (stored 0x{:08x}, computed 0x{:08x})", Quoted(e.name), e.crc32,
                                crc);
            return std::nullopt;
        }
        out.entries.push_back(std::move(e));
    }
    if (c.remaining() != 0) return bad(fmt::format("{} unread bytes at its end", c.remaining()));
    return out;
}

std::vector<std::uint8_t> Write(const std::string& bundleName, const std::vector<std::string>& dependencies,
                                const std::vector<InputAsset>& assets) {
    std::vector<std::uint8_t> toc;
    PutString(toc, bundleName);
    PutU32(toc, static_cast<std::uint32_t>(dependencies.size()));
    for (const auto& d : dependencies) PutString(toc, d);
    PutU32(toc, static_cast<std::uint32_t>(assets.size()));
    // Payload offsets depend on the final size of the table, so zeros are written first and their
    // positions are kept here for patching.
    std::vector<std::size_t> offsetAt;
    for (const auto& a : assets) {
        PutString(toc, a.name);
        toc.push_back(static_cast<std::uint8_t>(a.kind));
        toc.insert(toc.end(), 3, 0);
        offsetAt.push_back(toc.size());
        PutU64(toc, 0);  // offset, filled below
        PutU64(toc, a.payload.size());
        PutU32(toc, Crc32(a.payload));
    }
    // With a 60-byte table and payloads of 10 and 5 bytes, the offsets become 100 and 110, and pos
    // ends at 115, the file size stored in the header.
    std::uint64_t pos = HEADER_SIZE + toc.size();
    for (std::size_t i = 0; i < assets.size(); ++i) {
        SetU64(toc, offsetAt[i], pos);
        pos += assets[i].payload.size();
    }

    std::vector<std::uint8_t> out(HEADER_SIZE, 0);
    std::memcpy(out.data(), MAGIC, sizeof(MAGIC));
    out[8] = static_cast<std::uint8_t>(VERSION_MAJOR);
    out[9] = static_cast<std::uint8_t>(VERSION_MAJOR >> 8);
    out[10] = static_cast<std::uint8_t>(VERSION_MINOR);
    out[11] = static_cast<std::uint8_t>(VERSION_MINOR >> 8);
    // 12..15: flags, zero
    SetU64(out, 16, pos);  // file size
    SetU64(out, 24, HEADER_SIZE);
    SetU32(out, 32, static_cast<std::uint32_t>(toc.size()));
    // Has to come after the offsets are patched, since the checksum covers them.
    SetU32(out, 36, Crc32(toc));
    out.reserve(static_cast<std::size_t>(pos));
    out.insert(out.end(), toc.begin(), toc.end());
    for (const auto& a : assets) out.insert(out.end(), a.payload.begin(), a.payload.end());
    return out;
}

} // namespace Host::BundleFormat
