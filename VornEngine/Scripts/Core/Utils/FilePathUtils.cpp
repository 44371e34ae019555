/*
 * Handles path text, folders and whole files. Path methods turn backslashes into "/" and then work
 * on the sections between slashes. Reading loads all bytes and decodes them by their byte order
 * mark into UTF-8; writing encodes the text, creates the parent folder and replaces the file
 * through the host's atomic write. The file read, write, copy and delete methods log a failure and
 * report it in their result, while the folder methods and FileSize let exceptions through to the
 * caller.
 */
#include "Core/Utils/FilePathUtils.h"

#include "host/Files.h"
#include "host/Log.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace VornEngine {

namespace {

// Makes a single pass from left to right and doesn't search inserted text again, so it ends even
// when the replacement contains the searched text. Replacing "//" by "/" turns "a///b" into
// "a//b". The searched text must not be empty, or the position would never advance.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string result;
    result.reserve(text.size());
    std::size_t pos = 0;
    while (true) {
        std::size_t hit = text.find(from, pos);
        if (hit == std::string_view::npos)
            break;
        result.append(text, pos, hit - pos);
        result.append(to);
        pos = hit + from.size();
    }
    result.append(text, pos);
    return result;
}

// Keeps empty sections: "/a/b" gives "", "a", "b", and "a/b/" ends with an empty one. The result
// has at least one section, even for an empty path.
std::vector<std::string> SplitSections(std::string_view path) {
    std::string normalized = FilePathUtils::ReplaceSeparator(path, "/");
    std::vector<std::string> sections;
    std::size_t start = 0;
    while (true) {
        std::size_t slash = normalized.find('/', start);
        if (slash == std::string::npos) {
            sections.push_back(normalized.substr(start));
            break;
        }
        sections.push_back(normalized.substr(start, slash - start));
        start = slash + 1;
    }
    return sections;
}

// --- text encodings ---------------------------------------------------------

void AppendUtf8(std::string& out, char32_t c) {
    // Picks the length by the size of the code point: U+20AC takes three bytes, E2 82 AC. It
    // doesn't check for surrogates or values above U+10FFFF, so the decoders replace those before
    // calling.
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

constexpr char32_t REPLACEMENT = 0xFFFD;

std::string FromUtf16(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    auto unit = [&](std::size_t i) -> char32_t {
        auto b0 = static_cast<unsigned char>(bytes[i]);
        auto b1 = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (b0 << 8 | b1) : (b1 << 8 | b0);
    };
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        char32_t c = unit(i);
        // A high surrogate needs a full second unit behind it; the bounds test keeps unit(i + 2)
        // inside the text.
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes.size()) {
            char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
                AppendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
                // Together with the loop's own step this passes over all four bytes of the pair.
                i += 2;
                continue;
            }
        }
        // A surrogate without its partner is replaced alone, and the unit after it is then read in
        // its own right.
        AppendUtf8(out, (c >= 0xD800 && c < 0xE000) ? REPLACEMENT : c);
    }
    // An odd byte at the end can't form a unit and becomes one replacement character.
    if (i < bytes.size())
        AppendUtf8(out, REPLACEMENT);
    return out;
}

std::string FromUtf32(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size() / 2);
    std::size_t i = 0;
    for (; i + 3 < bytes.size(); i += 4) {
        // The bytes are widened to char32_t first, so that shifting the top one by 24 stays
        // unsigned.
        char32_t b[4];
        for (int k = 0; k < 4; ++k)
            b[k] = static_cast<unsigned char>(bytes[i + k]);
        char32_t c = bigEndian ? (b[0] << 24 | b[1] << 16 | b[2] << 8 | b[3]) : (b[3] << 24 | b[2] << 16 | b[1] << 8 | b[0]);
        AppendUtf8(out, (c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) ? REPLACEMENT : c);
    }
    // One to three bytes left over become a single replacement character.
    if (i < bytes.size())
        AppendUtf8(out, REPLACEMENT);
    return out;
}

std::string DecodeText(std::string bytes) {
    auto starts = [&](std::initializer_list<unsigned char> mark) {
        if (bytes.size() < mark.size())
            return false;
        std::size_t i = 0;
        for (unsigned char m : mark)
            if (static_cast<unsigned char>(bytes[i++]) != m)
                return false;
        return true;
    };
    std::string_view view(bytes);
    if (starts({0xEF, 0xBB, 0xBF}))
        return bytes.substr(3);
    // Must be tested before the UTF-16 marks: this mark begins with FF FE, which is the whole
    // UTF-16 little-endian mark.
    if (starts({0xFF, 0xFE, 0x00, 0x00}))
        return FromUtf32(view.substr(4), false);
    if (starts({0x00, 0x00, 0xFE, 0xFF}))
        return FromUtf32(view.substr(4), true);
    if (starts({0xFF, 0xFE}))
        return FromUtf16(view.substr(2), false);
    if (starts({0xFE, 0xFF}))
        return FromUtf16(view.substr(2), true);
    // Without a mark the bytes are returned unchanged and count as UTF-8.
    return bytes;
}

// Code points of UTF-8 text; a malformed sequence counts as one U+FFFD.
std::vector<char32_t> CodePoints(std::string_view text) {
    std::vector<char32_t> points;
    points.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        auto b = static_cast<unsigned char>(text[i]);
        // The lead byte's top bits tell the length. Zero marks a byte that can't start a sequence,
        // such as a continuation byte.
        int length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        char32_t c = length == 1 ? b : length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
        bool valid = length > 0 && i + length <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                valid = false;
            else
                c = (c << 6) | (next & 0x3F);
        }
        // Only one byte is passed over, so the next one is tried as a new start: E2 41 gives
        // U+FFFD and then "A".
        if (!valid) {
            points.push_back(REPLACEMENT);
            ++i;
            continue;
        }
        points.push_back(c);
        i += length;
    }
    return points;
}

std::string EncodeText(std::string_view text, TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::UTF8:
        return std::string(text);
    case TextEncoding::UTF8WithBOM:
        return "\xEF\xBB\xBF" + std::string(text);
    case TextEncoding::UTF16LE:
    case TextEncoding::UTF16BE: {
        bool big = encoding == TextEncoding::UTF16BE;
        std::string out;
        auto put = [&](char32_t unit) {
            char hi = static_cast<char>((unit >> 8) & 0xFF), lo = static_cast<char>(unit & 0xFF);
            out += big ? hi : lo;
            out += big ? lo : hi;
        };
        // The mark goes through the same byte order as the text, as FF FE or FE FF, which is how
        // DecodeText recognizes the encoding when the file is read back.
        put(0xFEFF);
        for (char32_t c : CodePoints(text)) {
            if (c >= 0x10000) {
                // Splits the 20 bits above 0x10000 into two halves: U+1F600 leaves 0xF600, which
                // gives D83D and DE00.
                put(0xD800 + ((c - 0x10000) >> 10));
                put(0xDC00 + ((c - 0x10000) & 0x3FF));
            } else {
                put(c);
            }
        }
        return out;
    }
    case TextEncoding::ASCII: {
        std::string out;
        // Works on code points, not bytes, so a two-byte letter such as "é" becomes one question
        // mark.
        for (char32_t c : CodePoints(text))
            out += c < 0x80 ? static_cast<char>(c) : '?';
        return out;
    }
    }
    return std::string(text);
}

std::string ReadAllBytes(const std::string& path) {
    Host::Files::IoError error;
    std::optional<std::string> bytes = Host::Files::ReadAllBytes(path, &error);
    // Turns the host's error result into an exception, which the public methods catch and log.
    if (!bytes)
        throw std::runtime_error(error.message);
    return std::move(*bytes);
}

// Replaces the file through the host's crash-safe write.
void WriteAtomic(const std::string& path, std::string_view bytes) {
    Host::Files::IoError error;
    if (!Host::Files::WriteAllBytesAtomic(path, bytes, &error))
        throw std::runtime_error(error.message);
}

void CreateParentOf(const std::string& path) {
    fs::path parent = fs::path(path).parent_path();
    // A bare file name has an empty parent, meaning the current folder, so there is nothing to
    // create.
    if (!parent.empty() && !fs::is_directory(parent))
        fs::create_directories(parent);
}

} // namespace

std::string FilePathUtils::DecodeFileText(std::string bytes) { return DecodeText(std::move(bytes)); }

std::string FilePathUtils::EncodeFileText(std::string_view text, TextEncoding encoding) {
    return EncodeText(text, encoding);
}

std::string FilePathUtils::CombineList(std::initializer_list<std::string_view> parts) {
    std::string result;
    for (std::string_view part : parts) {
        if (part.empty())
            continue;
        // A part with a leading slash starts the path over: "a", "/b", "c" gives "/b/c".
        if (part.front() == '/') {
            result.assign(part);
            continue;
        }
        if (!result.empty() && result.back() != '/')
            result += '/';
        result.append(part);
    }
    // Separators are cleaned up only after joining, so a part with a leading backslash doesn't
    // start over: "a" and "\b" join as "a/\b" and end as "a/b".
    return ReplaceSeparator(result, "/");
}

// Follows the same joining rules as CombineList; a change to one must be made in the other.
std::string FilePathUtils::Combine(const std::vector<std::string>& parts) {
    std::string result;
    for (const std::string& part : parts) {
        if (part.empty())
            continue;
        if (part.front() == '/') {
            result = part;
            continue;
        }
        if (!result.empty() && result.back() != '/')
            result += '/';
        result += part;
    }
    return ReplaceSeparator(result, "/");
}

std::string FilePathUtils::ReplaceSeparator(std::string_view path, std::string_view separator) {
    if (separator.empty())
        separator = "/";
    // Backslashes go first, so that a mixed pair such as "/\" has become "//" by the time doubled
    // slashes are replaced.
    std::string step = ReplaceAll(path, "\\", separator);
    return ReplaceAll(step, "//", separator);
}

std::string FilePathUtils::GetPathSection(std::string_view path, int index) {
    if (index == 0)
        return "";
    std::vector<std::string> sections = SplitSections(path);
    const auto count = static_cast<long long>(sections.size());
    // Positive indexes count from 1 at the front, negative ones from the end: in "a/b/c", 1 is "a"
    // and -1 is "c". Zero and indexes out of range give an empty string. A leading slash makes
    // section 1 empty.
    long long position = index > 0 ? index - 1LL : count + index;
    if (position < 0 || position >= count)
        return "";
    return sections[static_cast<std::size_t>(position)];
}

// The index is the number of sections to drop from the end: "/a/b/c" with 1 gives "/a/b/". A
// trailing slash counts as an empty last section, so "/a/b/" with 1 gives "/a/b/" again. Dropping
// exactly all sections gives an empty string; asking for more gives the whole path back with its
// separators replaced.
std::string FilePathUtils::GetTopDirectory(std::string_view directory, int index) {
    if (index < 0)
        throw std::invalid_argument("GetTopDirectory: negative index " + std::to_string(index));
    std::vector<std::string> sections = SplitSections(directory);
    const auto count = sections.size();
    const auto wanted = static_cast<std::size_t>(index);
    if (count < wanted)
        return ReplaceSeparator(directory, "/");
    if (count == wanted)
        return "";
    std::string result;
    for (std::size_t i = 0; i < count - wanted; ++i) {
        result += sections[i];
        result += '/';
    }
    return result;
}

std::string FilePathUtils::GetFileName(std::string_view filePath, bool extension) {
    std::size_t slash = filePath.rfind('/');
    std::string_view name = slash == std::string_view::npos ? filePath : filePath.substr(slash + 1);
    if (!extension) {
        // Cuts at the last dot only: "a.tar.gz" becomes "a.tar", and a name whose only dot comes
        // first, such as ".profile", becomes empty.
        std::size_t dot = name.rfind('.');
        if (dot != std::string_view::npos)
            name = name.substr(0, dot);
    }
    return std::string(name);
}

std::string FilePathUtils::GetFileName(const fs::directory_entry& file, bool extension) {
    return GetFileName(file.path().string(), extension);
}

void FilePathUtils::DirectoryCreate(const std::string& directory) {
    if (!fs::is_directory(directory))
        fs::create_directories(directory);
}

void FilePathUtils::DirectoryDelete(const std::string& directory) {
    // Anything that is not a folder, a plain file included, is left alone.
    if (fs::is_directory(directory))
        fs::remove_all(directory);
}

void FilePathUtils::DirectoryClean(const std::string& directory) {
    DirectoryDelete(directory);
    DirectoryCreate(directory);
}

// With clean off, files already in dest stay, but copy_file throws when a top-level target exists.
// Subfolders are always copied with clean on, so what their targets held before is removed. An
// exception midway leaves a partial copy.
void FilePathUtils::DirectoryCopy(const std::string& source, const std::string& dest, bool clean) {
    if (clean)
        DirectoryClean(dest);
    else
        DirectoryCreate(dest);
    // The listing is finished before anything is copied, so no folder iterator stays open during
    // the recursion.
    std::vector<fs::path> files, folders;
    for (const auto& item : fs::directory_iterator(source)) {
        if (item.is_directory())
            folders.push_back(item.path());
        else
            files.push_back(item.path());
    }
    // The target of a file is its name under dest (not a text substitution of
    // source in the whole path, which would also rewrite matching names).
    for (const fs::path& file : files)
        fs::copy_file(file, fs::path(dest) / file.filename(), fs::copy_options::none);
    for (const fs::path& folder : folders)
        DirectoryCopy(folder.string(), Combine(dest, folder.filename().string()), true);
}

// The flag tells an empty file from a failed read, as both return an empty string. A missing file
// is not logged; a read error is.
std::string FilePathUtils::FileReadAllText(const std::string& path, bool& succeed) {
    succeed = false;
    if (!FileExists(path))
        return "";
    try {
        std::string text = DecodeText(ReadAllBytes(path));
        // Set only once reading and decoding are done, so an exception leaves it false.
        succeed = true;
        return text;
    } catch (const std::exception& e) {
        Host::Debug::LogError(std::string("FileReadAllText Exception: ") + e.what());
        return "";
    }
}

std::string FilePathUtils::FileReadAllText(const std::string& path) {
    bool succeed = false;
    return FileReadAllText(path, succeed);
}

bool FilePathUtils::FileWriteAllText(const std::string& path, std::string_view context) {
    return FileWriteAllText(path, context, TextEncoding::UTF8);
}

bool FilePathUtils::FileWriteAllText(const std::string& path, std::string_view context, TextEncoding encoding) {
    try {
        // Comes before the write, which needs the folder; a folder created here stays even if the
        // write then fails.
        CreateParentOf(path);
        WriteAtomic(path, EncodeText(context, encoding));
        return true;
    } catch (const std::exception& e) {
        Host::Debug::LogError(std::string("FileWriteAllText Exception: ") + e.what());
        return false;
    }
}

bool FilePathUtils::FileExists(const std::string& path) {
    struct stat info {};
    // Any path that stat can reach and that isn't a folder counts as a file. A failing stat gives
    // false whatever the cause, so false doesn't prove that the path is absent.
    return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool FilePathUtils::FileCopy(const std::string& source, const std::string& dest) {
    try {
        CreateParentOf(dest);
        // Copies the raw bytes without decoding, so a byte order mark survives. The whole source
        // is held in memory meanwhile.
        WriteAtomic(dest, ReadAllBytes(source));
        return true;
    } catch (const std::exception& e) {
        Host::Debug::LogError(std::string("FileCopy Exception: ") + e.what());
        return false;
    }
}

std::int64_t FilePathUtils::FileSize(const std::string& path) {
    // Throws for a missing path; unlike its neighbours it neither logs nor returns a failure
    // value.
    return static_cast<std::int64_t>(fs::file_size(path));
}

// False means either that there was no such file, which is not logged, or that the deletion
// failed, which is.
bool FilePathUtils::DeleteFile(const std::string& path) {
    if (!FileExists(path))
        return false;
    if (::unlink(path.c_str()) != 0) {
        // Takes errno before building the message, as later calls could change it.
        std::error_code error(errno, std::generic_category());
        Host::Debug::LogError("DeleteFile Exception: cannot delete '" + path + "': " + error.message());
        return false;
    }
    return true;
}

} // namespace VornEngine
