// The container format: a written bundle reads back; damaged files are refused
// with one logged error naming the file and the reason; an independent reader
// (python3 with zlib) agrees with the documented layout.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "BundleTestUtil.h"
#include "host/bundle/AssetBundle.h"
#include "host/bundle/BundleFormat.h"
#include "support/TempDir.h"

namespace {

using namespace Host;
using BundleTest::LogCapture;

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Bundle "b" with no dependency and one text asset "a.txt" = "hello".
// Layout (docs/bundle-format.md): header 0..39, then the table of contents:
//   40 name length, 44 "b", 45 dependency count, 49 asset count,
//   53 entry name length, 57 "a.txt", 62 kind, 63 padding, 66 offset,
//   74 size, 82 CRC; 86 payload.
std::vector<std::uint8_t> SmallBundle() {
    // The asset's five payload bytes follow the table of contents at 86, so the whole bundle is 91
    // bytes long. The damage table relies on that number in its expected messages.
    return BundleFormat::Write("b", {}, {{"a.txt", AssetKind::Text, Bytes("hello")}});
}
// These offsets hold only for SmallBundle(), because every field after the bundle name moves with
// the lengths of the names and the dependency list. ENTRY_OFFSET + 8 is the asset's size field.
constexpr std::size_t TOC = 40, ENTRY_OFFSET = 66, PAYLOAD = 86;

void PutU64(std::vector<std::uint8_t>& b, std::size_t at, std::uint64_t v) {
    // The format stores integers low byte first, so each byte is shifted out by hand and the
    // result doesn't depend on the host's byte order.
    for (int i = 0; i < 8; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void PutU32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint32_t GetU32(const std::vector<std::uint8_t>& b, std::size_t at) {
    // The top byte is widened to unsigned before the shift. As a promoted int, a value of 0x80 or
    // more shifted by 24 would land in the sign bit.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
// Cuts a file to its first n bytes (a copy: shrinking resize() trips a
// false stringop warning in g++ 12 at -O1).
void KeepFirst(std::vector<std::uint8_t>& b, std::size_t n) {
    // The count is clamped to the current size, so asking for more bytes than exist keeps the
    // whole buffer instead of forming an iterator past its end.
    b = std::vector<std::uint8_t>(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(std::min(n, b.size())));
}
// After editing the table of contents, make its CRC right again so the
// reader gets as far as the edited field.
void FixTocCrc(std::vector<std::uint8_t>& b) {
    // Header bytes 32..35 hold the table's size and 36..39 its CRC. The size must still be intact
    // here, since subspan() requires a range inside the buffer; rows that damage the header
    // therefore don't call this.
    std::uint32_t size = GetU32(b, 32);
    PutU32(b, 36, BundleFormat::Crc32(std::span(b).subspan(TOC, size)));
}

TEST(BundleFormat, WrittenBundleReadsBack) {
    // The second asset has no payload, which checks that a zero-length entry keeps its place, name
    // and kind between two entries that do have data.
    std::vector<BundleFormat::InputAsset> assets{
        {"one.txt", AssetKind::Text, Bytes("first")},
        {"empty", AssetKind::Bytes, {}},
        {"Army", AssetKind::Text, Bytes("id,name\n1,x\n")},
    };
    auto file = BundleFormat::Write("ui/wait", {"ui/common", "shader/shader"}, assets);
    std::string error;
    auto c = BundleFormat::Parse(file, error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->bundleName, "ui/wait");
    EXPECT_EQ(c->dependencies, (std::vector<std::string>{"ui/common", "shader/shader"}));
    ASSERT_EQ(c->entries.size(), 3u);
    for (std::size_t i = 0; i < assets.size(); ++i) {
        const auto& e = c->entries[i];
        EXPECT_EQ(e.name, assets[i].name);
        EXPECT_EQ(e.kind, assets[i].kind);
        // The sizes must match before the bytes are compared, because std::equal reads as many
        // bytes from the file as the input payload holds. Offsets count from the start of the
        // file, not from the end of the table.
        ASSERT_EQ(e.size, assets[i].payload.size());
        EXPECT_TRUE(std::equal(assets[i].payload.begin(), assets[i].payload.end(), file.begin() + e.offset));
    }
}

TEST(BundleFormat, SmallBundleMatchesTheDocumentedLayout) {
    auto b = SmallBundle();
    ASSERT_EQ(b.size(), PAYLOAD + 5);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 8), "VORNBNDL");
    EXPECT_EQ(b[44], 'b');
    EXPECT_EQ(std::string(b.begin() + 57, b.begin() + 62), "a.txt");
    EXPECT_EQ(b[62], static_cast<std::uint8_t>(AssetKind::Text));
    // The offset field is 64 bits wide. Reading its low half is enough for a value as small as 86.
    EXPECT_EQ(GetU32(b, ENTRY_OFFSET), PAYLOAD);
    EXPECT_EQ(std::string(b.begin() + PAYLOAD, b.end()), "hello");
}

// One way to spoil a good bundle. The edit works in place on a fresh SmallBundle() and may also
// shorten, extend or replace it.
struct Damage {
    const char* label;
    std::function<void(std::vector<std::uint8_t>&)> apply;
    const char* reason;  // expected in the logged error
};

class BundleDamage : public BundleTest::HostFixture, public ::testing::WithParamInterface<Damage> {};

TEST_P(BundleDamage, RefusedWithOneErrorNamingFileAndReason) {
    TestSupport::TempDir dir;
    auto bytes = SmallBundle();
    GetParam().apply(bytes);
    auto path = (dir / "damaged").string();
    BundleTest::WriteBytes(path, bytes);

    // Capture starts after the damaged file is written, so the count of one error covers the load
    // alone.
    LogCapture log;
    EXPECT_EQ(AssetBundle::LoadFromFile(path), nullptr);
    std::string line = log.SingleError();
    EXPECT_NE(line.find(path), std::string::npos) << line;
    EXPECT_NE(line.find(GetParam().reason), std::string::npos) << line;

    // Without this the first load's error would still be counted and SingleError() would see two
    // lines. The second load takes the same bytes with no path, so the message has to name
    // "<memory>" instead.
    log.Clear();
    EXPECT_EQ(AssetBundle::LoadFromMemory(bytes), nullptr);
    line = log.SingleError();
    EXPECT_NE(line.find("<memory>"), std::string::npos) << line;
    EXPECT_NE(line.find(GetParam().reason), std::string::npos) << line;
    // A refused bundle must not stay registered as loaded. The fixture unloads everything in
    // SetUp, so anything found here would come from the two loads above.
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
}

// Rows that edit the header leave the table's CRC alone, as it covers only the table. Rows that
// edit a table field must call FixTocCrc, or the reader would stop at the CRC mismatch that
// TocCrcMismatch provokes on purpose. The numbers in the messages follow from the 91-byte file:
// TocOffsetPastEnd gives 91 + 100 = 191, and TruncatedPayload leaves 89 bytes under a header that
// still says 91.
INSTANTIATE_TEST_SUITE_P(
    Table, BundleDamage,
    ::testing::Values(
        Damage{"EmptyFile", [](auto& b) { b.clear(); }, "file is empty"},
        Damage{"WrongMagic", [](auto& b) { b[0] = 'X'; }, "bad magic"},
        Damage{"NotABundle", [](auto& b) { b = Bytes("PK\x03\x04 zip file"); }, "bad magic"},
        Damage{"TruncatedHeader", [](auto& b) { KeepFirst(b, 20); }, "truncated header"},
        Damage{"TruncatedPayload", [](auto& b) { KeepFirst(b, b.size() - 2); }, "truncated: the header gives 91 bytes"},
        Damage{"TrailingData", [](auto& b) { b.push_back(0); }, "trailing data"},
        Damage{"UnsupportedVersion", [](auto& b) { b[8] = 2; }, "unsupported format version 2.0"},
        Damage{"TocOffsetPastEnd", [](auto& b) { PutU64(b, 24, b.size() + 100); }, "table of contents (offset 191"},
        Damage{"TocSizePastEnd", [](auto& b) { PutU32(b, 32, 0xFFFFFF00u); }, "lies outside the file"},
        Damage{"TocCrcMismatch", [](auto& b) { b[44] = 'c'; }, "table of contents CRC mismatch"},
        Damage{"PayloadCrcMismatch", [](auto& b) { b.back() ^= 0x20; }, "asset 'a.txt': CRC mismatch"},
        Damage{"AssetOffsetPastEnd",
               [](auto& b) {
                   PutU64(b, ENTRY_OFFSET, 1000);
                   FixTocCrc(b);
               },
               "asset 'a.txt': data (offset 1000, size 5) runs past the end"},
        Damage{"AssetSizeOverflows",
               [](auto& b) {
                   // The largest 64-bit size makes offset + size wrap: 86 + (2^64 - 1) comes out
                   // as 85, which looks as if it were inside the file. The bounds check has to
                   // hold without trusting that sum.
                   PutU64(b, ENTRY_OFFSET + 8, ~0ull);
                   FixTocCrc(b);
               },
               "runs past the end of the file"},
        Damage{"AssetOverlapsToc",
               [](auto& b) {
                   // Offset 40 with size 5 ends at 45, well inside the file, so a check against
                   // the file's end can't catch it. Only the rule that payloads stay clear of the
                   // header and table does.
                   PutU64(b, ENTRY_OFFSET, TOC);
                   FixTocCrc(b);
               },
               "overlaps the header or table of contents"},
        Damage{"HugeAssetCount",
               [](auto& b) {
                   // The count has to be checked against the room left in the 46-byte table before
                   // entries are read or storage is reserved for them.
                   PutU32(b, 49, 0x7FFFFFFFu);
                   FixTocCrc(b);
               },
               "asset count 2147483647 does not fit"},
        Damage{"NameLengthPastToc",
               [](auto& b) {
                   // A name length of 65536 would carry the read far beyond the 46-byte table.
                   PutU32(b, 53, 0x10000u);
                   FixTocCrc(b);
               },
               "entry 0 runs past its end"},
        Damage{"UnknownKind",
               [](auto& b) {
                   b[62] = 77;
                   FixTocCrc(b);
               },
               "unknown kind 77"}),
    [](const auto& info) { return std::string(info.param.label); });

class BundleFile : public BundleTest::HostFixture {};

TEST_F(BundleFile, MissingFileIsALoggedError) {
    TestSupport::TempDir dir;
    LogCapture log;
    // The parent folders don't exist either, and the load must still report this as a missing
    // file.
    auto path = (dir / "no/such/bundle").string();
    EXPECT_EQ(AssetBundle::LoadFromFile(path), nullptr);
    std::string line = log.SingleError();
    EXPECT_NE(line.find(path), std::string::npos);
    EXPECT_NE(line.find("file not found"), std::string::npos);
}

// An independent reader written from the format document: catches a writer
// and reader that agree with each other but not with the document.
constexpr const char* PEER_READER = R"PY(
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
assert data[:8] == b'VORNBNDL', 'magic'
major, minor, flags, size, toc_off, toc_size, toc_crc = struct.unpack_from('<HHIQQII', data, 8)
assert (major, flags, size) == (1, 0, len(data)), 'header'
toc = data[toc_off:toc_off + toc_size]
assert zlib.crc32(toc) == toc_crc, 'toc crc'
pos = 0
def u32():
    global pos
    v = struct.unpack_from('<I', toc, pos)[0]; pos += 4; return v
def text():
    global pos
    n = u32(); v = toc[pos:pos + n].decode('utf-8'); pos += n; return v
print('bundle', text())
for _ in range(u32()):
    print('dep', text())
for _ in range(u32()):
    name = text()
    kind = toc[pos]; pos += 4
    off, n, crc = struct.unpack_from('<QQI', toc, pos); pos += 20
    print('asset', name, kind, n, 'crc-ok' if zlib.crc32(data[off:off + n]) == crc else 'crc-BAD')
assert pos == len(toc), 'toc length'
)PY";

TEST_F(BundleFile, IndependentReaderAgrees) {
    TestSupport::TempDir dir;
    BundleTest::WriteFile(dir / "peer.py", PEER_READER);
    // In the reader's output each asset line gives name, kind number, payload size and CRC result,
    // so the expected text also pins the stored numbers: 1 for Text and 2 for Bytes.
    auto bytes = BundleFormat::Write("ui/wait", {"ui/common"},
                                     {{"0.txt", AssetKind::Text, Bytes("zero")},
                                      {"login.lua.bytes", AssetKind::Bytes, Bytes("return 1")}});
    BundleTest::WriteBytes(dir / "wait", bytes);
    // Standard error goes into the same file as the output, so a Python traceback or failed assert
    // ends up in out.txt.
    std::string cmd = std::string(TAVIK_PYTHON) + " " + (dir / "peer.py").string() + " " + (dir / "wait").string() +
                      " > " + (dir / "out.txt").string() + " 2>&1";
    int status = std::system(cmd.c_str());
    // The output is read before the status is checked so that the failure message can show what
    // the script printed.
    auto out = BundleTest::ReadBytes(dir / "out.txt");
    ASSERT_EQ(status, 0) << std::string(out.begin(), out.end());
    EXPECT_EQ(std::string(out.begin(), out.end()),
              "bundle ui/wait\n"
              "dep ui/common\n"
              "asset 0.txt 1 4 crc-ok\n"
              "asset login.lua.bytes 2 8 crc-ok\n");
}

} // namespace
