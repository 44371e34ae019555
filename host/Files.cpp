#include "host/Files.h"

#include <cerrno>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Host::Files {

namespace {

std::mutex& WriteMutex() {
    static std::mutex* mutex = new std::mutex();  // never destroyed: writes may run during teardown
    return *mutex;
}

BeforeRenameHook& Hook() {
    static BeforeRenameHook* hook = new BeforeRenameHook();
    return *hook;
}

bool SetError(IoError* error, int err, const std::string& what) {
    if (error) {
        error->code = std::error_code(err, std::generic_category());
        error->message = what + ": " + std::strerror(err);
    }
    return false;
}

std::string Quote(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

} // namespace

bool WriteFully(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

Fd::~Fd() {
    if (m_fd >= 0) ::close(m_fd);
}

int Fd::Close() {
    const int fd = m_fd;
    m_fd = -1;
    return ::close(fd);
}

std::filesystem::path TempPathFor(const std::filesystem::path& path) {
    std::filesystem::path temp = path;
    temp += ".tmp";
    return temp;
}

std::optional<std::string> ReadAllBytes(const std::filesystem::path& path, IoError* error) {
    int raw = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (raw < 0) {
        SetError(error, errno, "could not open " + Quote(path));
        return std::nullopt;
    }
    Fd fd(raw);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        SetError(error, errno, "could not read " + Quote(path));
        return std::nullopt;
    }
    if (S_ISDIR(st.st_mode)) {
        SetError(error, EISDIR, "could not read " + Quote(path));
        return std::nullopt;
    }
    std::string bytes;
    if (st.st_size > 0) bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            SetError(error, errno, "could not read " + Quote(path));
            return std::nullopt;
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}

std::optional<std::string> ReadAllText(const std::filesystem::path& path, IoError* error) {
    auto bytes = ReadAllBytes(path, error);
    if (bytes && bytes->size() >= 3 && bytes->compare(0, 3, "\xEF\xBB\xBF") == 0) bytes->erase(0, 3);
    return bytes;
}

bool WriteAllBytesAtomic(const std::filesystem::path& path, std::string_view bytes, IoError* error) {
    std::lock_guard lock(WriteMutex());
    std::filesystem::path folder = path.parent_path();
    if (!folder.empty() && !EnsureDirectory(folder, error)) return false;
    const std::filesystem::path temp = TempPathFor(path);

    {
        int raw = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (raw < 0) return SetError(error, errno, "could not create " + Quote(temp));
        Fd fd(raw);
        if (!WriteFully(fd.get(), bytes) || ::fsync(fd.get()) != 0 || fd.Close() != 0) {
            int err = errno;
            ::unlink(temp.c_str());
            return SetError(error, err, "could not write " + Quote(temp));
        }
    }

    if (Hook()) Hook()(temp, path);

    if (::rename(temp.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        return SetError(error, err, "could not rename " + Quote(temp) + " to " + Quote(path));
    }

    // The rename lives in the folder: flush it too, or a power loss may bring the old name back.
    const std::filesystem::path dir = folder.empty() ? std::filesystem::path(".") : folder;
    int raw = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (raw < 0) return SetError(error, errno, "could not open the folder " + Quote(dir));
    Fd dirFd(raw);
    if (::fsync(dirFd.get()) != 0 && errno != EINVAL)  // some file systems cannot flush folders
        return SetError(error, errno, "could not flush the folder " + Quote(dir));
    return true;
}

bool WriteAllTextAtomic(const std::filesystem::path& path, std::string_view text, IoError* error) {
    return WriteAllBytesAtomic(path, text, error);
}

bool EnsureDirectory(const std::filesystem::path& dir, IoError* error) {
    std::error_code ec;
    if (std::filesystem::is_directory(dir, ec)) return true;
    std::filesystem::create_directories(dir, ec);
    if (std::filesystem::is_directory(dir)) return true;
    if (error) {
        error->code = ec ? ec : std::make_error_code(std::errc::not_a_directory);
        error->message = "could not create the folder " + Quote(dir) + ": " + error->code.message();
    }
    return false;
}

bool FileExists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool DirectoryExists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

bool DeleteFile(const std::filesystem::path& path, IoError* error) {
    if (::unlink(path.c_str()) == 0) return true;
    if (errno == ENOENT) {
        if (error) *error = IoError{};
        return false;
    }
    return SetError(error, errno, "could not delete " + Quote(path));
}

void SetBeforeRenameHookForTests(BeforeRenameHook hook) {
    std::lock_guard lock(WriteMutex());
    Hook() = std::move(hook);
}

} // namespace Host::Files
