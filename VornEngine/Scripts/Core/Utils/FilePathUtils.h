#pragma once
// Path text with "/" as the separator, and single-file operations that log and
// report failure instead of throwing. Folder operations and FileSize let their
// errors (std::filesystem::filesystem_error) escape.
//
// Stateless: every operation may run on any thread (the worker thread unzips
// and hashes through them).
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace VornEngine {

/// Text encodings for FileWriteAllText.
enum class TextEncoding {
    UTF8,          ///< UTF-8 without a byte-order mark (the default).
    UTF8WithBOM,   ///< UTF-8 preceded by EF BB BF.
    UTF16LE,       ///< UTF-16 little endian with its byte-order mark.
    UTF16BE,       ///< UTF-16 big endian with its byte-order mark.
    ASCII,         ///< Seven-bit text; every other character is written as "?".
};

class FilePathUtils {
public:
    /// Joins the parts with "/" (an empty part is skipped; a part that begins
    /// with "/" replaces everything before it), then ReplaceSeparator(…, "/").
    template <class... Parts>
        requires(std::is_convertible_v<const Parts&, std::string_view> && ...)
    static std::string Combine(const Parts&... parts) {
        return CombineList({std::string_view(parts)...});
    }
    static std::string Combine(const std::vector<std::string>& parts);
    static std::string CombineList(std::initializer_list<std::string_view> parts);

    /// Every "\" by `separator`, then every "//" by `separator` (one pass, left
    /// to right: three slashes become two). An empty separator means "/".
    static std::string ReplaceSeparator(std::string_view path, std::string_view separator);

    /// Section `index` of the normalized path split at "/", counted from 1; a
    /// negative index counts from the end. Index 0 or beyond the sections: "".
    static std::string GetPathSection(std::string_view path, int index);

    /// The path without its last `index` sections, each kept section followed
    /// by "/". Exactly `index` sections: ""; fewer: the normalized path.
    /// Throws std::invalid_argument for a negative index.
    static std::string GetTopDirectory(std::string_view directory, int index);

    /// The last component after "/", with or without its extension (the text
    /// from its last "."; "archive.tar.gz" without extension is "archive.tar").
    static std::string GetFileName(std::string_view filePath, bool extension);
    static std::string GetFileName(const std::filesystem::directory_entry& file, bool extension);

    /// Creates the folder with its missing parents.
    static void DirectoryCreate(const std::string& directory);
    /// Deletes the folder with its content when it exists.
    static void DirectoryDelete(const std::string& directory);
    /// DirectoryDelete, then DirectoryCreate.
    static void DirectoryClean(const std::string& directory);
    /// Copies every file of `source` to the same name under `dest` (an existing
    /// target file is an error), then each sub-folder recursively (always
    /// cleaning its target). `clean` cleans `dest` first.
    static void DirectoryCopy(const std::string& source, const std::string& dest, bool clean);

    /// The text of a file's bytes as FileReadAllText gives it: a UTF-8
    /// byte-order mark dropped, UTF-16/32 with a mark decoded to UTF-8
    /// (malformed units as U+FFFD), anything else as it is.
    static std::string DecodeFileText(std::string bytes);
    /// The bytes FileWriteAllText writes for `text` in `encoding`.
    static std::string EncodeFileText(std::string_view text, TextEncoding encoding);
    /// The whole text of the file: UTF-8, or UTF-16/32 when a byte-order mark
    /// says so (converted to UTF-8; a UTF-8 mark is dropped). A missing file
    /// gives "" and false without a log; a read error is logged
    /// "FileReadAllText Exception: " + the error and gives "" and false.
    static std::string FileReadAllText(const std::string& path, bool& succeed);
    static std::string FileReadAllText(const std::string& path);

    /// Creates the file's folder when missing and replaces the file with the
    /// text. The new content goes to a temporary file that is flushed to disk
    /// and then renamed over the old one, so a failure or a crash leaves
    /// either the old or the new content, never neither. Errors are logged
    /// "FileWriteAllText Exception: " + the error and give false.
    static bool FileWriteAllText(const std::string& path, std::string_view context);
    static bool FileWriteAllText(const std::string& path, std::string_view context, TextEncoding encoding);

    /// Whether a file (not a folder) exists at the path.
    static bool FileExists(const std::string& path);

    /// Creates the target's folder when missing and replaces the target with a
    /// copy of the source (atomically, as FileWriteAllText). Errors are logged
    /// "FileCopy Exception: " + the error and give false.
    static bool FileCopy(const std::string& source, const std::string& dest);

    /// The file's length in bytes; throws when the file does not exist.
    static std::int64_t FileSize(const std::string& path);

    /// True when the file existed and was deleted; false when there was none.
    /// Errors are logged "DeleteFile Exception: " + the error and give false.
    static bool DeleteFile(const std::string& path);
};

} // namespace VornEngine
