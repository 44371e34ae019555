/*
 * Packs files and folders into a zip archive through minizip. Both Zip overloads check their
 * arguments and hand Pack a function that adds the entries; Pack opens an ArchiveWriter, runs the
 * function, closes the archive only if it returned true, and reports the result to the callback.
 * Single files go through ZipFile, which loads the whole file into memory, and folders through
 * ZipDirectory, which recurses. Failures travel as exceptions to whichever of ZipFile,
 * ZipDirectory or Pack catches them first, which logs them and returns or reports false.
 */
#include "Core/Utils/ZipUtils.h"

#include "Core/Utils/FilePathUtils.h"
#include "Core/Utils/ZipUtilsDetail.h"
#include "host/Files.h"
#include "host/Log.h"

#include <minizip/zip.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <optional>
#include <random>

#include <unistd.h>

namespace fs = std::filesystem;

namespace VornEngine {

bool ZipUtils::ZipCallback::OnPreZip(const ZipEntry&) { return true; }
void ZipUtils::ZipCallback::OnPostZip(const ZipEntry&) {}
void ZipUtils::ZipCallback::OnFinished(bool) {}

namespace {

using namespace ZipDetail;

constexpr const char* ZIP_PREFIX = "[ZipUtility.Zip]: ";
constexpr const char* ZIP_FILE_PREFIX = "[ZipUtility.ZipFile]: ";
constexpr const char* ZIP_DIRECTORY_PREFIX = "[ZipUtility.ZipDirectory]: ";

using ZipEntry = ZipUtils::ZipEntry;

// The file's bytes; the failure reads "cannot open '<path>': <reason>" or
// "cannot read '<path>': <reason>".
std::string ReadWholeFile(const std::string& path) {
    Host::Files::IoError error;
    std::optional<std::string> data = Host::Files::ReadAllBytes(path, &error);
    if (!data) {
        // Rewords the host's message to match the other failures here: "could not open 'a'" loses
        // its first 10 characters and becomes "cannot open 'a'". Other texts pass unchanged.
        std::string text = error.message;
        if (text.rfind("could not ", 0) == 0)
            text = "cannot " + text.substr(10);
        throw Failure(text);
    }
    return std::move(*data);
}

bool IsAscii(const std::string& text) {
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would otherwise be negative
    // and pass as smaller than 0x80.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Extension with its dot, as the ignore set lists them; "" when there is none.
std::string ExtensionOf(const std::string& fileName) {
    // Only the last dot counts: "a.tar.gz" gives ".gz", "name." gives "", and ".meta" gives
    // ".meta" as a whole. The ignore set is then matched exactly, so case matters.
    std::size_t dot = fileName.rfind('.');
    if (dot == std::string::npos || dot + 1 == fileName.size())
        return "";
    return fileName.substr(dot);
}

// Owns one archive while it is being written. Call Open first, then AddFile and AddDirectory in
// the order the entries shall be stored, then Close. A writer destroyed without a successful Close
// removes its temporary file, so leaving the scope early is enough to give up.
class ArchiveWriter {
public:
    ArchiveWriter(const std::string& outputFile, const std::string& password)
        : m_outputFile(outputFile), m_tempFile(outputFile + ".tmp"), m_password(password) {}
    ~ArchiveWriter() { Abort(); }

    void Open() {
        fs::path parent = fs::path(m_outputFile).parent_path();
        if (!parent.empty() && !fs::is_directory(parent))
            fs::create_directories(parent);
        m_zip = zipOpen64(m_tempFile.c_str(), APPEND_STATUS_CREATE);
        if (!m_zip)
            throw Failure("cannot create '" + m_outputFile + "': " + ErrnoText(errno));
    }

    void AddFile(const ZipEntry& entry, const std::string& data) {
        // The checksum covers the plain bytes, before compression and encryption. zlib takes
        // 32-bit lengths, hence blocks of at most 1 GiB: 2.5 GiB is passed as 1, 1 and 0.5 GiB. An
        // empty file skips the loop and keeps the initial value 0.
        uLong crc = crc32(0L, Z_NULL, 0);
        for (std::size_t offset = 0; offset < data.size();) {
            auto chunk = static_cast<uInt>(std::min<std::size_t>(data.size() - offset, 1u << 30));
            crc = crc32(crc, reinterpret_cast<const Bytef*>(data.data() + offset), chunk);
            offset += chunk;
        }
        // Classic size fields have 32 bits, and 0xFFFFFFFF itself marks a size held in the zip64
        // extra field, so that exact size already needs zip64.
        const bool zip64 = data.size() >= 0xFFFFFFFFull;
        if (!m_password.empty()) {
            AddEncryptedFile(entry, data, crc, zip64);
            return;
        }
        Begin(entry, Z_DEFLATED, ZipUtils::COMPRESSION_LEVEL, 0100644, false, zip64);
        Write(entry, data.data(), data.size());
        End(entry);
    }

    void AddDirectory(const ZipEntry& entry) {
        // A folder entry has no data, so it is stored with method 0 and stays unencrypted even
        // when a password is set.
        Begin(entry, 0, 0, 040755, false, false);
        End(entry);
    }

    void Close() {
        int result = zipClose(m_zip, nullptr);
        // zipClose releases the handle even when it reports an error. Clearing it first keeps
        // Abort from closing it a second time when the throw below unwinds.
        m_zip = nullptr;
        if (result != ZIP_OK)
            throw Failure("cannot finish '" + m_outputFile + "'");
        // The rename must follow zipClose, which writes the central directory. Both names are in
        // the same folder, so an older archive is replaced in one step and stays intact if
        // anything failed before.
        if (::rename(m_tempFile.c_str(), m_outputFile.c_str()) != 0)
            throw Failure("cannot create '" + m_outputFile + "': " + ErrnoText(errno));
        m_closed = true;
    }

    // Runs from the destructor, also after a successful Close; m_closed then keeps it from
    // unlinking. The handle is closed before the temporary file is removed.
    void Abort() {
        if (m_zip) {
            zipClose(m_zip, nullptr);
            m_zip = nullptr;
        }
        if (!m_closed)
            ::unlink(m_tempFile.c_str());
        m_closed = true;
    }

private:
    void Begin(const ZipEntry& entry, int method, int level, unsigned mode, bool raw, bool zip64) {
        zip_fileinfo info{};
        using namespace std::chrono;
        // Splits the stamp into a day and the time within it. minizip counts months from 0, so
        // March becomes 2, and accepts the full year. Zip times have steps of two seconds, so an
        // odd second is rounded down.
        const local_days day = floor<days>(entry.dateTime);
        const year_month_day date{day};
        const hh_mm_ss<seconds> time{entry.dateTime - day};
        info.tmz_date.tm_sec = static_cast<uInt>(time.seconds().count());
        info.tmz_date.tm_min = static_cast<uInt>(time.minutes().count());
        info.tmz_date.tm_hour = static_cast<uInt>(time.hours().count());
        info.tmz_date.tm_mday = static_cast<unsigned>(date.day());
        info.tmz_date.tm_mon = static_cast<unsigned>(date.month()) - 1;
        info.tmz_date.tm_year = static_cast<uInt>(static_cast<int>(date.year()));
        // The upper 16 bits carry the Unix mode, the low byte the DOS attributes, where 0x10 means
        // folder. A file with mode 0100644 (0x81A4) gets 0x81A40000, a folder with 040755 gets
        // 0x41ED0010.
        info.external_fa = (static_cast<uLong>(mode) << 16) | (entry.isDirectory ? 0x10 : 0);
        const uLong versionMadeBy = (3u << 8) | 20u; // made on a Unix host, zip 2.0
        uLong flags = IsAscii(entry.name) ? 0 : 0x800; // names are UTF-8
        if (raw && !entry.isDirectory)
            flags |= 1; // raw entries are the encrypted ones
        // With raw set, minizip stores the bytes as given and expects them deflated already. The
        // negative window size selects deflate data without a zlib header, as zip entries require.
        // No password goes to minizip, because AddEncryptedFile does that work.
        int result = zipOpenNewFileInZip4_64(m_zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                             level, raw ? 1 : 0, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0,
                                             versionMadeBy, flags, zip64 ? 1 : 0);
        if (result != ZIP_OK)
            throw Failure("cannot add entry '" + entry.name + "' to '" + m_outputFile + "'");
    }

    void Write(const ZipEntry& entry, const char* data, std::size_t size) {
        for (std::size_t offset = 0; offset < size;) {
            auto chunk = static_cast<unsigned>(std::min<std::size_t>(size - offset, 1u << 30));
            if (zipWriteInFileInZip(m_zip, data + offset, chunk) != ZIP_OK)
                throw Failure("cannot write entry '" + entry.name + "' to '" + m_outputFile + "'");
            offset += chunk;
        }
    }

    // Deflates the data, prefixes the encryption header and writes it raw.
    void AddEncryptedFile(const ZipEntry& entry, const std::string& data, uLong crc, bool zip64) {
        // The whole entry is deflated in one call whose counters are 32 bits wide; the limit keeps
        // the input, and the slightly larger output bound, within them.
        if (data.size() >= 0x7FFFFFFFull)
            throw Failure("entry '" + entry.name + "' is too large to encrypt");
        z_stream deflater{};
        if (deflateInit2(&deflater, ZipUtils::COMPRESSION_LEVEL, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw Failure("cannot compress entry '" + entry.name + "'");
        std::string packed(CRYPT_HEADER_SIZE, '\0');
        std::random_device random;
        // Eleven random bytes make equal files encrypt differently. The twelfth is the top byte of
        // the checksum, by which a reader can detect most wrong passwords before inflating: for
        // 0xCBF43926 it is 0xCB.
        for (std::size_t i = 0; i + 1 < CRYPT_HEADER_SIZE; ++i)
            packed[i] = static_cast<char>(random() & 0xFF);
        packed[CRYPT_HEADER_SIZE - 1] = static_cast<char>((crc >> 24) & 0xFF);
        // deflateBound leaves room for the worst case, so a single call with Z_FINISH can complete
        // the stream.
        packed.resize(CRYPT_HEADER_SIZE + deflateBound(&deflater, static_cast<uLong>(data.size())));
        deflater.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        deflater.avail_in = static_cast<uInt>(data.size());
        deflater.next_out = reinterpret_cast<Bytef*>(packed.data() + CRYPT_HEADER_SIZE);
        deflater.avail_out = static_cast<uInt>(packed.size() - CRYPT_HEADER_SIZE);
        int status = deflate(&deflater, Z_FINISH);
        // Cuts off the unused room: with a bound of 100 and 60 bytes produced, avail_out is 40,
        // and 112 - 40 leaves the 12 header bytes plus 60. The status is tested only after
        // deflateEnd, so a failure releases the deflater too.
        packed.resize(packed.size() - deflater.avail_out);
        deflateEnd(&deflater);
        if (status != Z_STREAM_END)
            throw Failure("cannot compress entry '" + entry.name + "'");
        // Encryption comes after compression, since encrypted bytes hardly compress. The header
        // must go through the same keys first: each byte changes their state, and a reader
        // decrypts in the same order.
        ZipCryptoKeys keys(m_password);
        for (char& c : packed)
            c = static_cast<char>(keys.Encrypt(static_cast<std::uint8_t>(c)));
        Begin(entry, Z_DEFLATED, ZipUtils::COMPRESSION_LEVEL, 0100644, true, zip64);
        Write(entry, packed.data(), packed.size());
        // For a raw entry minizip cannot know the original size and checksum, so both are supplied
        // here. End would not pass them.
        if (zipCloseFileInZipRaw64(m_zip, static_cast<ZPOS64_T>(data.size()), crc) != ZIP_OK)
            throw Failure("cannot add entry '" + entry.name + "' to '" + m_outputFile + "'");
    }

    void End(const ZipEntry& entry) {
        if (zipCloseFileInZip(m_zip) != ZIP_OK)
            throw Failure("cannot add entry '" + entry.name + "' to '" + m_outputFile + "'");
    }

    std::string m_outputFile;
    std::string m_tempFile;
    std::string m_password;
    zipFile m_zip = nullptr;
    bool m_closed = false;
};

// The local wall-clock time now, as zip time stamps store it.
std::chrono::local_seconds LocalNow() {
    using namespace std::chrono;
    const std::time_t now = system_clock::to_time_t(system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    // std::tm counts years from 1900 and months from 0, while the chrono types take the real
    // numbers.
    const year_month_day day{year{local.tm_year + 1900}, month{static_cast<unsigned>(local.tm_mon) + 1},
                             std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
    return local_days{day} + hours{local.tm_hour} + minutes{local.tm_min} + seconds{local.tm_sec};
}

ZipEntry NewEntry(std::string name, bool isDirectory) {
    ZipEntry entry;
    entry.name = std::move(name);
    entry.isDirectory = isDirectory;
    entry.dateTime = LocalNow();
    return entry;
}

// Adds one file under `parentPath`; logs and reports false on failure.
bool ZipFile(ArchiveWriter& writer, const std::string& file, const std::string& parentPath,
             ZipUtils::ZipCallback* callback) {
    try {
        const std::string fileName = FilePathUtils::GetFileName(file, true);
        ZipEntry entry = NewEntry(parentPath.empty() ? fileName : parentPath + "/" + fileName, false);
        // Asked before the file is read, so size is still 0 here. A refused file counts as success
        // and gets no OnPostZip.
        if (callback && !callback->OnPreZip(entry))
            return true;
        std::string data = ReadWholeFile(file);
        entry.size = static_cast<std::int64_t>(data.size());
        writer.AddFile(entry, data);
        if (callback)
            callback->OnPostZip(entry);
        return true;
    } catch (const std::exception& e) {
        Host::Debug::LogError(std::string(ZIP_FILE_PREFIX) + "Failled File: " + file);
        Host::Debug::LogError(std::string(ZIP_FILE_PREFIX) + e.what());
        return false;
    }
}

std::string FolderName(const std::string& folder) {
    std::string trimmed = FilePathUtils::ReplaceSeparator(folder, "/");
    // Without this, "assets/ui/" would end in an empty component; trimmed, its last part is "ui".
    // A lone "/" is kept.
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    return FilePathUtils::GetFileName(trimmed, true);
}

// Adds a folder entry, the folder's files, then its sub-folders.
bool ZipDirectory(ArchiveWriter& writer, const std::string& folder, const std::string& parentPath,
                  const std::unordered_set<std::string>& ignoreExtensions, ZipUtils::ZipCallback* callback) {
    const std::string name = FolderName(folder);
    const std::string relative = parentPath.empty() ? name : parentPath + "/" + name;
    // Declared outside the try block because sub-folders are visited after it, once the folder's
    // own files are in.
    std::vector<std::string> subFolders;
    ZipEntry entry;
    try {
        entry = NewEntry(relative + "/", true);
        if (callback && !callback->OnPreZip(entry))
            return true;
        writer.AddDirectory(entry);
        std::vector<std::string> files;
        for (const auto& item : fs::directory_iterator(folder)) {
            if (item.is_directory()) {
                if (!item.is_symlink()) // a linked folder could lead back into itself
                    subFolders.push_back(item.path().string());
            } else {
                files.push_back(item.path().string());
            }
        }
        // A directory iterator promises no order; sorting makes the entry order repeatable. A
        // folder "data" holding b, a and the folder sub yields "data/", "data/a", "data/b",
        // "data/sub/".
        std::sort(files.begin(), files.end());
        std::sort(subFolders.begin(), subFolders.end());
        for (const std::string& file : files) {
            if (ignoreExtensions.count(ExtensionOf(FilePathUtils::GetFileName(file, true))))
                continue;
            ZipFile(writer, file, relative, callback); // a failed file is logged and left out
        }
    } catch (const std::exception& e) {
        Host::Debug::LogError(std::string(ZIP_DIRECTORY_PREFIX) + e.what());
        return false;
    }
    // Unlike a failed file, a failed sub-folder ends the whole packing: false passes up through
    // every level to Pack.
    for (const std::string& subFolder : subFolders)
        if (!ZipDirectory(writer, subFolder, relative, ignoreExtensions, callback))
            return false;
    if (callback)
        callback->OnPostZip(entry);
    return true;
}

bool FinishZip(ZipUtils::ZipCallback* callback, bool result) {
    if (callback)
        callback->OnFinished(result);
    return result;
}

template <class AddAll>
bool Pack(const std::string& outputFile, const std::string& password, ZipUtils::ZipCallback* callback,
          AddAll&& addAll) {
    bool added = false;
    {
        // The inner scope destroys the writer before OnFinished is called, so the callback finds
        // either the finished archive in place or the temporary file already removed.
        ArchiveWriter writer(outputFile, password);
        try {
            writer.Open();
            added = addAll(writer);
            if (added)
                writer.Close();
        } catch (const std::exception& e) {
            Host::Debug::LogError(std::string(ZIP_PREFIX) + e.what());
            added = false;
        }
    }
    return FinishZip(callback, added);
}

} // namespace

bool ZipUtils::Zip(const std::vector<std::string>& files, const std::vector<std::string>& parentPaths,
                   const std::string& outputFile, const std::string& password, ZipCallback* callback) {
    // Refused before a writer exists, so nothing on disk is touched, yet the callback still gets
    // its OnFinished. Two empty lists are accepted and produce an archive without entries.
    if (outputFile.empty() || files.size() != parentPaths.size())
        return FinishZip(callback, false);
    return Pack(outputFile, password, callback, [&](ArchiveWriter& writer) {
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (!FilePathUtils::FileExists(files[i])) {
                Host::Debug::LogError(std::string(ZIP_PREFIX) + "no file at '" + files[i] + "'");
                return false;
            }
            // Here one failed file fails the whole archive, whereas a file that fails inside a
            // folder is skipped.
            if (!ZipFile(writer, files[i], parentPaths[i], callback))
                return false;
        }
        return true;
    });
}

bool ZipUtils::Zip(const std::vector<std::string>& fileOrDirectoryArray, const std::string& outputFile,
                   const std::unordered_set<std::string>& ignoreExtensions, const std::string& password,
                   ZipCallback* callback) {
    if (outputFile.empty())
        return FinishZip(callback, false);
    return Pack(outputFile, password, callback, [&](ArchiveWriter& writer) {
        for (const std::string& path : fileOrDirectoryArray) {
            if (fs::is_directory(path)) {
                if (!ZipDirectory(writer, path, "", ignoreExtensions, callback))
                    return false;
            } else if (FilePathUtils::FileExists(path)) {
                // The ignore set applies to files only; a folder named "x.meta" is packed even
                // when ".meta" is listed.
                if (ignoreExtensions.count(ExtensionOf(FilePathUtils::GetFileName(path, true))))
                    continue;
                if (!ZipFile(writer, path, "", callback))
                    return false;
            } else {
                Host::Debug::LogError(std::string(ZIP_PREFIX) + "no file or folder at '" + path + "'");
                return false;
            }
        }
        return true;
    });
}

} // namespace VornEngine
