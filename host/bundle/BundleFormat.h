#pragma once
// The bundle container format (docs/bundle-format.md): header, table of
// contents, payloads. Pure functions over bytes; safe on any thread.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/bundle/Asset.h"

namespace Host::BundleFormat {

inline constexpr char MAGIC[8] = {'V', 'O', 'R', 'N', 'B', 'N', 'D', 'L'};
inline constexpr std::uint16_t VERSION_MAJOR = 1;
inline constexpr std::uint16_t VERSION_MINOR = 0;
inline constexpr std::size_t HEADER_SIZE = 40;
/// Bundle files carry no extension: a bundle's file name is its bundle name
/// ("Android", "ui/wait", "lua/lua_ui_main").
inline constexpr const char* FILE_EXTENSION = "";

/// One asset as listed in the table of contents.
struct Entry {
    std::string name;
    AssetKind kind = AssetKind::Bytes;
    std::uint64_t offset = 0;  // from the start of the file
    std::uint64_t size = 0;
    std::uint32_t crc32 = 0;
};

/// A parsed, verified bundle: names and payload locations. Offsets index the
/// bytes that were parsed.
struct Contents {
    std::string bundleName;
    std::vector<std::string> dependencies;  // direct dependency bundle names
    std::vector<Entry> entries;             // table-of-contents order
};

/// Parses and verifies a whole bundle file: header, every length and offset,
/// the table-of-contents CRC and every payload CRC. On failure returns none and
/// sets error to one sentence naming what is wrong (without the file name).
std::optional<Contents> Parse(std::span<const std::uint8_t> bytes, std::string& error);

/// One asset to write.
struct InputAsset {
    std::string name;
    AssetKind kind = AssetKind::Bytes;
    std::vector<std::uint8_t> payload;
};

/// Serializes a bundle. Names are written as given (the caller checks them).
std::vector<std::uint8_t> Write(const std::string& bundleName, const std::vector<std::string>& dependencies,
                                const std::vector<InputAsset>& assets);

/// zlib CRC-32 of bytes.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes);

} // namespace Host::BundleFormat
