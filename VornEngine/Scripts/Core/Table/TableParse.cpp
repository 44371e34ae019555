#include "Core/Table/TableParse.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <system_error>
#include <thread>
#include <vector>

#include "Core/Config/AppSettings.h"
#include "Core/Res/BundleTextLoader.h"
#include "Core/Utils/AppUtils.h"
#include "Core/Utils/FilePathUtils.h"
#include "host/Files.h"

namespace VornEngine::Core::Excel2Table {

namespace {

// Files at least this large are read on several threads.
constexpr std::size_t PARALLEL_READ_BYTES = std::size_t(4) << 20;
constexpr std::size_t MAX_READ_THREADS = 8;

// Reads bytes [from, to) of the file; false on an error or an early end.
bool ReadRange(int fd, char* buffer, std::size_t from, std::size_t to) {
    while (from < to) {
        const ssize_t n = ::pread(fd, buffer + from, to - from, static_cast<off_t>(from));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;  // the file shrank while it was read
        from += static_cast<std::size_t>(n);
    }
    return true;
}

bool StartsWith(std::string_view text, std::string_view mark) { return text.substr(0, mark.size()) == mark; }

} // namespace

void detail::UnmapBytes::operator()(char* bytes) const {
    if (bytes) ::munmap(bytes, size);
}

// A regular file's bytes, read on several threads when it is large. The
// buffer is fresh, uninitialised memory of its own: its pages are first
// touched by the reads themselves, spread over the threads, and the bytes are
// copied once (the ordinary read fills a growing string through a small
// buffer). False for anything this fast path does not handle (no such file,
// not a regular file, a read error, a file that changes size while it is
// read); the caller then reads the file the ordinary way, which reports the
// failure.
bool TableParse::ReadWholeFile(const std::string& path, FileBytes& bytes, std::size_t& size) {
    Host::Files::Fd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) return false;
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) return false;
    size = static_cast<std::size_t>(info.st_size);
    void* memory = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return false;
    bytes = FileBytes(static_cast<char*>(memory), detail::UnmapBytes{size});
    const std::size_t hardware = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t parts = size < PARALLEL_READ_BYTES ? 1 : std::min(hardware, MAX_READ_THREADS);
    std::atomic<bool> ok{true};
    auto readPart = [&](std::size_t part) {
        const std::size_t from = size / parts * part;
        const std::size_t to = part + 1 == parts ? size : size / parts * (part + 1);
        if (!ReadRange(file.get(), bytes.get(), from, to)) ok.store(false, std::memory_order_relaxed);
    };
    {
        std::vector<std::jthread> threads;
        threads.reserve(parts - 1);
        for (std::size_t part = 1; part < parts; ++part) {
            try {
                threads.emplace_back(readPart, part);
            } catch (const std::system_error&) {
                readPart(part);  // no thread to spare: read it here
            }
        }
        readPart(0);
    }
    // Bytes beyond the size first seen mean the file grew during the read.
    char extra = 0;
    if (ok.load() && ::pread(file.get(), &extra, 1, static_cast<off_t>(size)) != 0) ok = false;
    if (!ok.load()) bytes.reset();
    return ok.load();
}

void TableParse::LoadAsset() {
    if (!content().empty()) return;
    if (AppSettings::runModel == AppRunModel::Develop) {
        const std::string path = FilePathUtils::Combine(AppUtils::TableDataDirectory(), m_tableName + ".csv");
        std::size_t size = 0;
        if (ReadWholeFile(path, m_fileBytes, size)) {
            std::string_view text(m_fileBytes.get(), size);
            // Texts marked as UTF-16 or UTF-32 (marks FF FE, FE FF, 00 00 FE FF)
            // are decoded by the ordinary read below.
            const bool wide = StartsWith(text, "\xFF\xFE") || StartsWith(text, "\xFE\xFF") ||
                              StartsWith(text, std::string_view("\0\0\xFE\xFF", 4));
            if (!wide) {
                if (StartsWith(text, "\xEF\xBB\xBF")) text.remove_prefix(3);
                m_fileText = text;
                if (m_fileText.empty()) m_fileBytes.reset();
                return;
            }
            m_fileBytes.reset();
        }
        // A missing file is the empty text; a read failure is logged by FileReadAllText.
        bool succeed = false;
        m_content = FilePathUtils::FileReadAllText(path, succeed);
        return;
    }
    const std::string resPath = FilePathUtils::Combine(AppUtils::TableDataBundleRootDirectory(), m_tableName);
    std::unique_ptr<BundleTextLoader> loader;
    try {
        loader = BundleTextLoader::Allocate(resPath);
    } catch (const BundleTextLoaderError& e) {
        throw TableParseError("[" + m_tableName + "] " + e.what());
    }
    // The loader is released on every path, also when the asset does not load.
    BundleTextLoaderGuard release(loader.get());
    loader->LoadSync();
    const auto asset = loader->textAsset();
    if (!asset || !asset->isValid())
        throw TableParseError("[" + m_tableName + "] the text asset of '" + resPath + "' did not load or is not text");
    m_content = asset->text();  // a leading byte-order mark is skipped
}

} // namespace VornEngine::Core::Excel2Table
