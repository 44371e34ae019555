#pragma once
// Fixtures of the hot-update tests: a minimal zip writer of its own (stored
// entries, any entry names, so hostile names can be written too), a data-set
// builder, and md5sum as the peer that checks the final data tree.
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace HotfixTest {

struct ZipItem {
    std::string name;     // as stored; folders end with "/"
    std::string content;  // empty for folders
    bool deflate = false;          // deflated instead of stored
    std::int64_t statedSize = -1;  // the uncompressed size the headers state; -1: the content's (a lie otherwise)
};

/// The content deflated raw, as a zip entry holds it.
inline std::string Deflate(const std::string& content) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, static_cast<uLong>(content.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
    z.avail_in = static_cast<uInt>(content.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.erase(out.size() - z.avail_out);  // erase, not resize: no fill the compiler must prove safe
    deflateEnd(&z);
    return out;
}

/// A zip archive of the entries, in the given order (sizes below 4 GiB).
inline std::string MakeZip(const std::vector<ZipItem>& items) {
    std::string out, central;
    auto u16 = [](std::string& s, std::uint16_t v) {
        s += static_cast<char>(v & 0xFF);
        s += static_cast<char>(v >> 8);
    };
    auto u32 = [](std::string& s, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    for (const ZipItem& item : items) {
        const bool folder = !item.name.empty() && item.name.back() == '/';
        const std::uint32_t crc = static_cast<std::uint32_t>(
            crc32(0L, reinterpret_cast<const Bytef*>(item.content.data()), static_cast<uInt>(item.content.size())));
        const std::string data = item.deflate ? Deflate(item.content) : item.content;
        const auto method = static_cast<std::uint16_t>(item.deflate ? 8 : 0);
        const auto packed = static_cast<std::uint32_t>(data.size());
        const auto size = static_cast<std::uint32_t>(item.statedSize >= 0 ? item.statedSize
                                                                          : static_cast<std::int64_t>(item.content.size()));
        const auto offset = static_cast<std::uint32_t>(out.size());
        u32(out, 0x04034b50);
        u16(out, 20), u16(out, 0), u16(out, method), u16(out, 0), u16(out, 0x21);
        u32(out, crc), u32(out, packed), u32(out, size);
        u16(out, static_cast<std::uint16_t>(item.name.size())), u16(out, 0);
        out += item.name;
        out += data;
        u32(central, 0x02014b50);
        u16(central, 20), u16(central, 20), u16(central, 0), u16(central, method), u16(central, 0), u16(central, 0x21);
        u32(central, crc), u32(central, packed), u32(central, size);
        u16(central, static_cast<std::uint16_t>(item.name.size())), u16(central, 0), u16(central, 0);
        u16(central, 0), u16(central, 0), u32(central, folder ? 0x10 : 0), u32(central, offset);
        central += item.name;
    }
    const auto centralOffset = static_cast<std::uint32_t>(out.size());
    out += central;
    u32(out, 0x06054b50);
    u16(out, 0), u16(out, 0), u16(out, static_cast<std::uint16_t>(items.size())),
        u16(out, static_cast<std::uint16_t>(items.size()));
    u32(out, static_cast<std::uint32_t>(central.size())), u32(out, centralOffset), u16(out, 0);
    return out;
}

/// Files (paths relative to the bundle root) as a package: every entry under
/// "Android/", each folder listed before what it holds.
inline std::vector<ZipItem> PackageItems(const std::map<std::string, std::string>& files) {
    std::vector<ZipItem> items{{"Android/", ""}};
    std::map<std::string, bool> folders;
    for (const auto& [path, content] : files) {
        std::string folder;
        for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
            folder = path.substr(0, slash + 1);
            if (!folders[folder]) {
                folders[folder] = true;
                items.push_back({"Android/" + folder, ""});
            }
        }
        items.push_back({"Android/" + path, content});
    }
    return items;
}

inline std::string MakePackage(const std::map<std::string, std::string>& files) { return MakeZip(PackageItems(files)); }

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/// md5sum's digest of each file ("" for a file md5sum cannot read), by path.
inline std::map<std::string, std::string> Md5sum(const std::vector<std::string>& files) {
    std::map<std::string, std::string> out;
    for (const std::string& f : files) out[f] = "";
    if (files.empty()) return out;
    std::string command = "md5sum";
    for (const std::string& f : files) command += " '" + f + "'";
    command += " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    std::array<char, 4096> line{};
    while (fgets(line.data(), static_cast<int>(line.size()), pipe)) {
        std::string text(line.data());
        if (text.size() < 35) continue;
        std::string path = text.substr(34);
        while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
        out[path] = text.substr(0, 32);
    }
    pclose(pipe);
    return out;
}

} // namespace HotfixTest
