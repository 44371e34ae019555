/*
 * Builds data folder paths from the host's application paths and computes MD5 digests of text and
 * files. The path methods hold no state: each call asks the host again and joins the parts with
 * FilePathUtils::Combine. Text and file digests share the same helpers for setting up, finishing
 * and printing a digest. MD5Files reduces its list to distinct paths, hashes those in parallel
 * through MD5File and then spreads the digests back over the original positions.
 */
#include "Core/Utils/AppUtils.h"

#include "Core/Utils/FilePathUtils.h"
#include "Core/Utils/ParallelWork.h"
#include "Core/Utils/PlatformUtils.h"
#include "host/Application.h"
#include "host/PlatformBridge.h"

#include <openssl/evp.h>

#include <cerrno>
#include <memory>
#include <system_error>
#include <unordered_map>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace VornEngine {

namespace {

std::string Root() { return AppUtils::VornAssetsRootDirectory(); }

// Writes the high four bits of each byte first, so 0x0A becomes "0a". The 16 bytes of an MD5 fill
// the 32 digits exactly; the zero padding on the left acts only on a shorter digest.
std::string Hex(const unsigned char* digest, unsigned length) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string text;
    text.reserve(32);
    for (unsigned i = 0; i < length; ++i) {
        text += DIGITS[digest[i] >> 4];
        text += DIGITS[digest[i] & 0xF];
    }
    if (text.size() < 32)
        text.insert(0, 32 - text.size(), '0');
    return text;
}

// Frees the context on every way out, including the throws between NewMd5 and the final digest.
struct DigestDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using Digest = std::unique_ptr<EVP_MD_CTX, DigestDeleter>;

Digest NewMd5() {
    Digest context(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1)
        throw std::runtime_error("the MD5 digest is not available");
    return context;
}

// Ends the context's run: it takes no more data afterwards unless it is initialized again.
std::string FinishMd5(EVP_MD_CTX* context) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    if (EVP_DigestFinal_ex(context, digest, &length) != 1)
        throw std::runtime_error("the MD5 digest failed");
    return Hex(digest, length);
}

std::string ErrnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

} // namespace

std::string AppUtils::VornAssetsRootDirectory() { return FilePathUtils::Combine(Host::Application::dataPath(), "VornAssets"); }
std::string AppUtils::TableExcelDirectory() { return FilePathUtils::Combine(Root(), "Table", "Excel"); }
std::string AppUtils::TableDataDirectory() { return FilePathUtils::Combine(Root(), "Table", "Data"); }
std::string AppUtils::TableDataBundleRootDirectory() { return FilePathUtils::Combine("VornAssets", "Table", "Data"); }
std::string AppUtils::TableObjectDirectory() { return FilePathUtils::Combine(Root(), "Table", "TableObject"); }
std::string AppUtils::i18nExcelFilePath() { return FilePathUtils::Combine(Root(), "i18n", "Excel", "i18n.xlsx"); }
std::string AppUtils::i18nDataDirectory() { return FilePathUtils::Combine(Root(), "i18n", "Data"); }
std::string AppUtils::i18nIndexDirectory() { return FilePathUtils::Combine(Root(), "i18n", "Index"); }

std::string AppUtils::BundleRootDirectory() {
    const std::string& base = Host::Application::isPlaying() ? Host::Application::persistentDataPath()
                                                              : Host::Application::streamingAssetsPath();
    return FilePathUtils::Combine(base, PlatformUtils::PlatformId());
}

std::string AppUtils::ConfigDataDirectory() { return FilePathUtils::Combine(BundleRootDirectory(), "config"); }
std::string AppUtils::DBDataDirectory() { return FilePathUtils::Combine(BundleRootDirectory(), "database"); }

std::string AppUtils::AppRawPath() {
    if (Host::Application::platform() == Host::RuntimePlatform::IOS)
        return Host::Application::dataPath() + "/Raw/";
    // The slash is added by hand because Combine puts slashes only between parts and skips empty
    // ones.
    return Host::Application::streamingAssetsPath() + "/";
}

std::string AppUtils::ConfigRawDirectory() { return FilePathUtils::Combine(AppRawPath(), "config/"); }
std::string AppUtils::ConfigResourceDirectory() { return "Config"; }
std::string AppUtils::ConfigEditorDirectory() { return FilePathUtils::Combine(Root(), "Config"); }
std::string AppUtils::DBEditorDirectory() { return FilePathUtils::Combine(Root(), "DataBase"); }
std::string AppUtils::DataRootDirectory() { return Host::Application::persistentDataPath(); }

std::string AppUtils::EditorPersistentDataRootDirectory() {
    // GetTopDirectory drops the last section and keeps a trailing slash: a data path of
    // "/proj/Assets" gives "/proj/", and so "/proj/PersistentData".
    return FilePathUtils::Combine(FilePathUtils::GetTopDirectory(Host::Application::dataPath(), 1), "PersistentData");
}

std::string AppUtils::EditorResourceConfigRootDirectory() {
    return FilePathUtils::Combine(Host::Application::dataPath(), "Resources", "Config");
}

std::string AppUtils::BuildRootDirectory() {
    return FilePathUtils::Combine(FilePathUtils::GetTopDirectory(Host::Application::dataPath(), 1), "Build",
                                  PlatformUtils::PlatformId());
}

std::string AppUtils::CombinePath(const std::string& a, const std::string& b) { return FilePathUtils::Combine(a, b); }

// Hashes by length, so zero bytes inside the text count. A digest failure here is a plain
// std::runtime_error, not an MD5FileError.
std::string AppUtils::MD5(std::string_view source) {
    Digest context = NewMd5();
    if (EVP_DigestUpdate(context.get(), source.data(), source.size()) != 1)
        throw std::runtime_error("the MD5 digest failed");
    return FinishMd5(context.get());
}

namespace {

// Each thread reads through one block that lives as long as the thread: a
// fresh block per file would be a fresh mapping, faulted in page by page on
// every call. 128 KiB stays in the core's cache while it is hashed.
constexpr std::size_t MD5_BLOCK_SIZE = 128 * 1024;

// The block starts uninitialized and is shared by all calls on one thread, so its contents must be
// used up before another call on that thread fills it.
unsigned char* Md5Block() {
    thread_local std::unique_ptr<unsigned char[]> block(new unsigned char[MD5_BLOCK_SIZE]);
    return block.get();
}

} // namespace

// The whole body sits in one try, so opening, reading and digest failures all leave as
// MD5FileError with the same prefix. The descriptor is a bare int with no owner, so every path
// that leaves the read loop has to close it.
std::string AppUtils::MD5File(const std::string& file) {
    try {
        Digest context = NewMd5();
        int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            throw std::runtime_error("cannot open '" + file + "': " + ErrnoText(errno));
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
        unsigned char* const buffer = Md5Block();
        while (true) {
            ssize_t n = ::read(fd, buffer, MD5_BLOCK_SIZE);
            if (n < 0) {
                // A signal arrived before any data was read; nothing is lost, so the read is
                // simply repeated.
                if (errno == EINTR)
                    continue;
                // Saved before close, which may overwrite errno.
                int error = errno;
                ::close(fd);
                throw std::runtime_error("cannot read '" + file + "': " + ErrnoText(error));
            }
            if (n == 0)
                break;
            // A read may return less than a full block. Only the first n bytes are new; the rest
            // of the block may hold data from an earlier read.
            if (EVP_DigestUpdate(context.get(), buffer, static_cast<std::size_t>(n)) != 1) {
                ::close(fd);
                throw std::runtime_error("the MD5 digest failed");
            }
        }
        ::close(fd);
        return FinishMd5(context.get());
    } catch (const std::exception& e) {
        throw MD5FileError(std::string("md5file() fail, error:") + e.what());
    }
}

std::vector<AppUtils::FileDigest> AppUtils::MD5Files(const std::vector<std::string>& files) {
    // Every distinct path once, in the order first listed.
    std::unordered_map<std::string_view, std::size_t> slotOf;
    // Maps each input position to its place in the distinct list: files {a, b, a} give slots {0,
    // 1, 0} and distinct {a, b}.
    std::vector<std::size_t> slots(files.size());
    std::vector<const std::string*> distinct;
    for (std::size_t i = 0; i < files.size(); ++i) {
        // The current size is the index the path gets if it is new. The map's keys are views into
        // files and distinct points into it, so the list must stay unchanged until the hashing is
        // done.
        auto [it, added] = slotOf.try_emplace(files[i], distinct.size());
        if (added) distinct.push_back(&files[i]);
        slots[i] = it->second;
    }
    std::vector<FileDigest> digests(distinct.size());
    // The digests are sized beforehand and each task writes only its own element, so no lock is
    // needed. Errors are caught inside the task and stored as text, so that one bad file doesn't
    // stop the others.
    ParallelWork::For(distinct.size(), [&](std::size_t i) {
        try {
            digests[i].md5 = MD5File(*distinct[i]);
        } catch (const MD5FileError& e) {
            digests[i].error = e.what();
        } catch (const std::exception& e) {
            // Adds the prefix that MD5File would have added, so the error text has one form
            // whatever was thrown.
            digests[i].error = std::string("md5file() fail, error:") + e.what();
        }
    });
    std::vector<FileDigest> results(files.size());
    // Copied rather than moved, since several positions may share one digest.
    for (std::size_t i = 0; i < files.size(); ++i) results[i] = digests[slots[i]];
    return results;
}

void AppUtils::OpenGooglePlayStore() {
    Host::PlatformBridge::StartViewIntent("market://details?id=" + Host::Application::identifier());
}

void AppUtils::OpenAppStore() {}

} // namespace VornEngine
