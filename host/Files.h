#pragma once
// File helpers of the host: whole-file reads and crash-safe whole-file writes.
//
// WriteAllBytesAtomic writes "<path>.tmp", flushes it to disk (fsync), renames
// it over <path> and flushes the folder, so after a crash or power loss at any
// point the file holds either the old or the new bytes, never a mix or a
// truncated file. A leftover "<path>.tmp" from an interrupted write is
// harmless: readers never look at it and the next write replaces it.
//
// Threads: any. Atomic writes are serialised process-wide (two writers of one
// file would otherwise share the temporary file).
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace Host::Files {

/// An open file descriptor, closed when the object goes.
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd();
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    /// Closes now and reports the result (a deferred write error shows up here).
    int Close();

private:
    int m_fd;
};

/// Why a file operation failed: the system error and a text naming the step
/// and the path, e.g. "could not rename '/d/prefs.json.tmp' to '/d/prefs.json': No space left on device".
struct IoError {
    std::error_code code;
    std::string message;
};

/// Writes every byte to the descriptor, going on after short writes and
/// interruptions. False on a write error, with errno set.
bool WriteFully(int fd, std::string_view bytes);

/// The whole file; nullopt when it is missing (code no_such_file_or_directory)
/// or cannot be read.
std::optional<std::string> ReadAllBytes(const std::filesystem::path& path, IoError* error = nullptr);
/// The same, without a leading UTF-8 byte-order mark.
std::optional<std::string> ReadAllText(const std::filesystem::path& path, IoError* error = nullptr);

/// Replaces the file's content atomically (see above); creates missing parent
/// folders. False on failure, with the old content left in place.
bool WriteAllBytesAtomic(const std::filesystem::path& path, std::string_view bytes, IoError* error = nullptr);
/// The same for text, written as given (UTF-8, no byte-order mark).
bool WriteAllTextAtomic(const std::filesystem::path& path, std::string_view text, IoError* error = nullptr);

/// The temporary file an atomic write of path uses.
std::filesystem::path TempPathFor(const std::filesystem::path& path);

/// Creates the folder and its parents; true when it exists afterwards.
bool EnsureDirectory(const std::filesystem::path& dir, IoError* error = nullptr);
bool FileExists(const std::filesystem::path& path);
bool DirectoryExists(const std::filesystem::path& path);
/// True when an existing file was deleted; false when there was none or on failure.
bool DeleteFile(const std::filesystem::path& path, IoError* error = nullptr);

/// Test seam: runs after the temporary file is complete and flushed and just
/// before the rename. A hook that throws stands in for a crash at that point:
/// the exception propagates and the temporary file stays, as a crash would
/// leave it. An empty function removes the hook. Tests only.
using BeforeRenameHook = std::function<void(const std::filesystem::path& temp, const std::filesystem::path& target)>;
void SetBeforeRenameHookForTests(BeforeRenameHook hook);

} // namespace Host::Files
