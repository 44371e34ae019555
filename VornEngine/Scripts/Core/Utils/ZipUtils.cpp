/*
 * Unpacks zip archives from a stream, a path or a byte range into a folder, and packs files and
 * folders into a new archive, with optional password encryption. The three UnzipFile forms differ
 * in how they open the archive and meet in Unzip, which checks the whole entry list before
 * extracting through a sink into temporary files. Both Zip forms meet in Pack, which drives one
 * ArchiveWriter. Inner steps throw Failure; outer ones catch it, log it and return false.
 * OnFinished hears the result after the archive is closed.
 */
#include "Core/Utils/ZipUtils.h"

#include "Core/Utils/FilePathUtils.h"
#include "host/Log.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace VornEngine {

// The defaults accept every entry and ignore the other events. A false from OnPreUnzip or OnPreZip
// skips the entry without its post event, and the run can still succeed.
bool ZipUtils::UnzipCallback::OnPreUnzip(const ZipEntry&) { return true; }
void ZipUtils::UnzipCallback::OnPostUnzip(const ZipEntry&) {}
void ZipUtils::UnzipCallback::OnFinished(bool) {}
bool ZipUtils::ZipCallback::OnPreZip(const ZipEntry&) { return true; }
void ZipUtils::ZipCallback::OnPostZip(const ZipEntry&) {}
void ZipUtils::ZipCallback::OnFinished(bool) {}

namespace {

constexpr const char* UNZIP_PREFIX = "[ZipUtility.UnzipFile]: ";
constexpr const char* ZIP_PREFIX = "[ZipUtility.Zip]: ";
constexpr const char* ZIP_FILE_PREFIX = "[ZipUtility.ZipFile]: ";
constexpr const char* ZIP_DIRECTORY_PREFIX = "[ZipUtility.ZipDirectory]: ";

using ZipEntry = ZipUtils::ZipEntry;

// Takes the number as an argument instead of reading errno, so that a caller can save it before a
// close() that may overwrite it.
std::string ErrnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

// One switch serves both libraries: minizip passes zlib's small negative codes through and keeps
// its own at -100 and below, so they do not collide. Call it for failures alone, since UNZ_EOF has
// the same value 0 as UNZ_OK and a success would read as an unexpected end.
std::string MinizipErrorText(int code) {
    switch (code) {
    case UNZ_ERRNO: return "input/output error";
    case UNZ_EOF: return "unexpected end of data";
    case UNZ_PARAMERROR: return "invalid parameter";
    case UNZ_BADZIPFILE: return "not a valid zip archive";
    case UNZ_INTERNALERROR: return "internal error";
    case UNZ_CRCERROR: return "CRC mismatch";
    case Z_DATA_ERROR: return "damaged compressed data";
    case Z_MEM_ERROR: return "out of memory";
    case Z_BUF_ERROR: return "truncated compressed data";
    case Z_STREAM_ERROR: return "unsupported compression";
    default: return "error " + std::to_string(code);
    }
}

// --- stream and memory access for minizip ------------------------------------

voidpf ZCALLBACK OpenOpaque(voidpf opaque, const void*, int) { return opaque; }
// Reading an archive needs no writes, so this reports zero bytes written to fill the slot in
// minizip's function table.
uLong ZCALLBACK WriteNothing(voidpf, voidpf, const void*, uLong) { return 0; }
// The stream or memory block belongs to the caller of UnzipFile, so closing the archive leaves it
// open.
int ZCALLBACK CloseNothing(voidpf, voidpf) { return 0; }

// A short count tells minizip that the data ended. Such a read also sets eofbit and failbit, which
// StreamTell and StreamSeek clear.
uLong ZCALLBACK StreamRead(voidpf, voidpf stream, void* buffer, uLong size) {
    auto* input = static_cast<std::istream*>(stream);
    input->read(static_cast<char*>(buffer), static_cast<std::streamsize>(size));
    return static_cast<uLong>(input->gcount());
}

ZPOS64_T ZCALLBACK StreamTell(voidpf, voidpf stream) {
    auto* input = static_cast<std::istream*>(stream);
    // tellg() returns -1 while failbit is set, so a read that ran into the end would make the
    // position unknown. badbit is kept, because it marks a real error that StreamError has to
    // report.
    input->clear(input->rdstate() & ~std::ios::eofbit & ~std::ios::failbit);
    std::streamoff position = input->tellg();
    return position < 0 ? static_cast<ZPOS64_T>(-1) : static_cast<ZPOS64_T>(position);
}

long ZCALLBACK StreamSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* input = static_cast<std::istream*>(stream);
    // Cleared for the same reason as in StreamTell: seekg() does nothing on a stream with failbit
    // set, and minizip seeks again after reading up to the end.
    input->clear(input->rdstate() & ~std::ios::eofbit & ~std::ios::failbit);
    std::ios::seekdir direction = origin == ZLIB_FILEFUNC_SEEK_SET   ? std::ios::beg
                                  : origin == ZLIB_FILEFUNC_SEEK_CUR ? std::ios::cur
                                                                     : std::ios::end;
    input->seekg(static_cast<std::streamoff>(offset), direction);
    return input->fail() ? -1 : 0;
}

// Looks at badbit alone, because reaching the end also sets failbit and is no device error.
int ZCALLBACK StreamError(voidpf, voidpf stream) { return static_cast<std::istream*>(stream)->bad() ? 1 : 0; }

// A read cursor over bytes owned by the caller. It must outlive the minizip handle, which holds a
// pointer to it.
struct MemoryArchive {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t position = 0;
};

uLong ZCALLBACK MemoryRead(voidpf, voidpf stream, void* buffer, uLong size) {
    auto* memory = static_cast<MemoryArchive*>(stream);
    // The inner min keeps the subtraction from wrapping below zero. With size 100 and position 90,
    // a request for 20 bytes yields 10 and moves the position to 100; the next request yields 0.
    std::size_t count = std::min<std::size_t>(size, memory->size - std::min(memory->position, memory->size));
    // An empty archive may come with a null data pointer, which memcpy must not be given even for
    // zero bytes.
    if (count > 0)
        std::memcpy(buffer, memory->data + memory->position, count);
    memory->position += count;
    return static_cast<uLong>(count);
}

ZPOS64_T ZCALLBACK MemoryTell(voidpf, voidpf stream) { return static_cast<MemoryArchive*>(stream)->position; }

long ZCALLBACK MemorySeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* memory = static_cast<MemoryArchive*>(stream);
    ZPOS64_T base = origin == ZLIB_FILEFUNC_SEEK_SET ? 0 : origin == ZLIB_FILEFUNC_SEEK_CUR ? memory->position : memory->size;
    // A target equal to the size is allowed, since seeking to the end and asking for the position
    // is how the length is found. A refused seek leaves the position as it was.
    if (base + offset > memory->size)
        return -1;
    memory->position = static_cast<std::size_t>(base + offset);
    return 0;
}

int ZCALLBACK MemoryError(voidpf, voidpf) { return 0; }

// --- entries -----------------------------------------------------------------

struct RawEntry {
    // The stored name byte for byte, unresolved and possibly with NUL characters inside. Pass it
    // through ConfinedPath before using it as a path.
    std::string name;
    unz_file_info64 info{};
};

// Asks twice: the first call yields the length of the name, the second fills a buffer of that size
// plus one for the terminator. The entry is assigned only after both succeeded, so a failed call
// leaves it unchanged.
int ReadCurrentEntry(unzFile zip, RawEntry& entry) {
    unz_file_info64 info{};
    int result = unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0);
    if (result != UNZ_OK)
        return result;
    std::vector<char> name(info.size_filename + 1, '\0');
    result = unzGetCurrentFileInfo64(zip, &info, name.data(), static_cast<uLong>(name.size()), nullptr, 0, nullptr, 0);
    if (result != UNZ_OK)
        return result;
    // The explicit length keeps any NUL inside the name, so that ConfinedPath can see and refuse
    // it; assigning up to the first NUL would hide the rest.
    entry.name.assign(name.data(), info.size_filename);
    entry.info = info;
    return UNZ_OK;
}

bool IsDirectoryEntry(const RawEntry& raw) {
    // A trailing backslash counts as well, because ConfinedPath treats it as a separator.
    if (!raw.name.empty() && (raw.name.back() == '/' || raw.name.back() == '\\'))
        return true;
    // Archives made on MS-DOS or NTFS hosts may mark folders by attribute alone.
    const uLong host = raw.info.version >> 8;
    // The upper byte of the version tells which host made the entry, and the attribute bit is
    // trusted for these hosts alone. For other hosts a folder has to end in a separator, as the
    // ones written by ZipDirectory do.
    return (host == 0 || host == 10 || host == 14) && (raw.info.external_fa & 0x10) != 0;
}

// The stored wall-clock time, taken as it is (zip time stamps carry no zone).
std::chrono::local_seconds EntryTime(const tm_unz& date) {
    using namespace std::chrono;
    // minizip gives the full year but counts months from 0, hence the + 1 for chrono: tm_mon 4
    // becomes May.
    const year_month_day day{year{static_cast<int>(date.tm_year)}, month{static_cast<unsigned>(date.tm_mon) + 1},
                             std::chrono::day{static_cast<unsigned>(date.tm_mday)}};
    // An impossible date, such as day 0 from an empty time stamp, gives the clock's epoch instead
    // of a meaningless sum.
    if (!day.ok())
        return local_seconds{};
    return local_days{day} + hours{date.tm_hour} + minutes{date.tm_min} + seconds{date.tm_sec};
}

// Builds what the callbacks get to see. The name is the stored one, so it may differ from the path
// that ConfinedPath resolves for writing.
ZipEntry MakeEntry(const RawEntry& raw) {
    ZipEntry entry;
    entry.name = raw.name;
    entry.isDirectory = IsDirectoryEntry(raw);
    entry.size = static_cast<std::int64_t>(raw.info.uncompressed_size);
    entry.dateTime = EntryTime(raw.info.tmu_date);
    return entry;
}

// The entry's path below the output folder with "." and ".." resolved, or
// none (with the reason) when the name would place it anywhere else.
std::optional<std::string> ConfinedPath(const RawEntry& raw, std::string& reason) {
    const std::string& name = raw.name;
    // System calls end a path at the first NUL, so the file created would not be the one whose
    // name was checked.
    if (name.find('\0') != std::string::npos) {
        reason = "entry name '" + std::string(name.c_str()) + "' contains a NUL character";
        return std::nullopt;
    }
    std::string path = name;
    // Done before the checks below, so that "..\x" is split and judged just like "../x".
    std::replace(path.begin(), path.end(), '\\', '/');
    if (!path.empty() && path.front() == '/') {
        reason = "entry '" + name + "' is an absolute path";
        return std::nullopt;
    }
    // "C:" or "c:/x" is refused here, because such a name has no leading slash and would pass the
    // test above.
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
        reason = "entry '" + name + "' names a drive";
        return std::nullopt;
    }
    // Holds the resolved folders so far. For "a/./b/../c.txt" it goes [a], [a, b], [a], [a, c.txt]
    // and yields "a/c.txt". For "a/../../x" the second ".." finds it empty, and the entry is
    // refused.
    std::vector<std::string> sections;
    std::size_t start = 0;
    // The <= admits start == size after a trailing slash; substr() then gives an empty section,
    // which is ignored, and the loop ends.
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string section = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (section == "..") {
            if (sections.empty()) {
                reason = "entry '" + name + "' leaves the output folder";
                return std::nullopt;
            }
            sections.pop_back();
        } else if (!section.empty() && section != ".") {
            sections.push_back(std::move(section));
        }
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    std::string confined;
    for (const std::string& section : sections) {
        if (!confined.empty())
            confined += '/';
        confined += section;
    }
    // An empty result stands for the output folder itself. That is fine for a folder entry such as
    // "./", but a file needs a name.
    if (confined.empty() && !IsDirectoryEntry(raw)) {
        reason = "entry '" + name + "' names no file";
        return std::nullopt;
    }
    return confined;
}

// Carries a finished message for the log. Deriving from runtime_error lets the outer catch blocks
// handle it together with the exceptions of std::filesystem and of memory allocation.
class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Every way out of the UnzipFile methods that returns a result passes through here, so a caller
// waiting for OnFinished is told about refused arguments too.
bool Finish(ZipUtils::UnzipCallback* callback, bool result) {
    if (callback)
        callback->OnFinished(result);
    return result;
}

bool FailUnzip(ZipUtils::UnzipCallback* callback, const std::string& reason) {
    Host::Debug::LogError(UNZIP_PREFIX + reason);
    return Finish(callback, false);
}

// Ties the handle to its scope, so that the archive is closed as well when an exception passes
// through Unzip. unique_ptr does not call this for a null handle.
struct UnzCloser {
    void operator()(void* zip) const { unzClose(zip); }
};
using UnzHandle = std::unique_ptr<void, UnzCloser>;

void WriteAll(int fd, const char* data, std::size_t size, const std::string& target) {
    // write() may take less than it was given, so the rest is offered again: if 4 of 10 bytes are
    // taken, the next turn starts at byte 4 with 6 left. EINTR means a signal came before anything
    // was written, and the same call is repeated.
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw Failure("cannot write '" + target + "': " + ErrnoText(errno));
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

// Traditional zip encryption (the only kind the zip tools write by default).
// The system's zip library is built without it, so the client does it here:
// encrypted entries are read and written raw and passed through these keys.
class ZipCryptoKeys {
public:
    // Running the password through Update puts the three keys in their starting state. The state
    // then depends on every byte processed, so a new object is needed for each entry, starting at
    // the first header byte.
    explicit ZipCryptoKeys(const std::string& password) {
        for (char c : password)
            Update(static_cast<std::uint8_t>(c));
    }
    std::uint8_t Decrypt(std::uint8_t c) {
        c = static_cast<std::uint8_t>(c ^ StreamByte());
        // Both directions feed the plain byte into the keys: here after decoding, in Encrypt from
        // the argument. Feeding the encrypted byte would make the two sides drift apart after the
        // first byte.
        Update(c);
        return c;
    }
    std::uint8_t Encrypt(std::uint8_t plain) {
        auto c = static_cast<std::uint8_t>(plain ^ StreamByte());
        Update(plain);
        return c;
    }

private:
    // A bare table step without the inversion that zlib's crc32() applies before and after, which
    // is why that function cannot replace it.
    static std::uint32_t Crc(std::uint32_t crc, std::uint8_t b) {
        return static_cast<std::uint32_t>(get_crc_table()[(crc ^ b) & 0xFF]) ^ (crc >> 8);
    }
    std::uint8_t StreamByte() const {
        // Masking to 16 bits keeps the product within 32 bits: the largest value, 0xFFFF * 0xFFFE,
        // is still below 2^32.
        const std::uint32_t t = (m_k2 & 0xFFFF) | 2;
        return static_cast<std::uint8_t>(((t * (t ^ 1)) >> 8) & 0xFF);
    }
    void Update(std::uint8_t c) {
        // The order matters: the second key takes the low byte of the new first key, and the third
        // takes the top byte of the new second key.
        m_k0 = Crc(m_k0, c);
        m_k1 = (m_k1 + (m_k0 & 0xFF)) * 134775813u + 1;
        m_k2 = Crc(m_k2, static_cast<std::uint8_t>(m_k1 >> 24));
    }
    std::uint32_t m_k0 = 0x12345678u, m_k1 = 0x23456789u, m_k2 = 0x34567890u;
};

// These bytes stand before the data of an encrypted entry. They are part of its compressed size
// but not of its uncompressed size or its CRC.
constexpr std::size_t CRYPT_HEADER_SIZE = 12;

using Sink = std::function<void(const char*, std::size_t)>;

// Streams a plain entry through the zip library.
void ReadPlainEntry(unzFile zip, const RawEntry& raw, std::vector<char>& buffer, const Sink& sink) {
    int result = unzOpenCurrentFile(zip);
    if (result != UNZ_OK)
        throw Failure("cannot read entry '" + raw.name + "': " + MinizipErrorText(result));
    try {
        // Reads until a count of 0, which marks the end of the entry; a negative count is an error
        // code.
        while (true) {
            int count = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()));
            if (count < 0)
                throw Failure("cannot read entry '" + raw.name + "': " + MinizipErrorText(count));
            if (count == 0)
                break;
            sink(buffer.data(), static_cast<std::size_t>(count));
        }
    } catch (...) {
        unzCloseCurrentFile(zip);
        throw;
    }
    // minizip compares the CRC on closing, so damage may show up only after all data went to the
    // sink. Throwing here keeps ExtractFile from renaming the temporary file over the target.
    result = unzCloseCurrentFile(zip);
    if (result != UNZ_OK)
        throw Failure("cannot read entry '" + raw.name + "': " + MinizipErrorText(result));
}

// Reads an encrypted entry raw, decrypts, inflates and checks its CRC.
void ReadEncryptedEntry(unzFile zip, const RawEntry& raw, const std::string& password, std::vector<char>& buffer,
                        const Sink& sink) {
    if (password.empty())
        throw Failure("entry '" + raw.name + "' is encrypted and no password was given");
    int method = 0, level = 0;
    // The last argument asks for raw reading: minizip returns the stored bytes without inflating
    // them or checking their CRC, so both are done below.
    int result = unzOpenCurrentFile2(zip, &method, &level, 1);
    if (result != UNZ_OK)
        throw Failure("cannot read entry '" + raw.name + "': " + MinizipErrorText(result));
    // The try block has not begun yet, so this path has to close the entry itself.
    if (method != 0 && method != Z_DEFLATED) {
        unzCloseCurrentFile(zip);
        throw Failure("entry '" + raw.name + "' uses compression method " + std::to_string(method) +
                      ", which is not supported");
    }
    z_stream inflater{};
    bool inflating = false;
    // Run once, on success or from the catch block. The flag keeps inflateEnd() away from a stream
    // that was never set up, as with stored entries.
    auto cleanup = [&] {
        if (inflating)
            inflateEnd(&inflater);
        inflating = false;
        unzCloseCurrentFile(zip);
    };
    try {
        ZipCryptoKeys keys(password);
        std::size_t header = 0;
        std::uint8_t check = 0;
        uLong crc = crc32(0L, Z_NULL, 0);
        // A stored entry has no end marker of its own, so it counts as ended from the start and is
        // judged by its CRC.
        bool ended = method == 0;
        if (method == Z_DEFLATED) {
            // Negative window bits select bare deflate data without a zlib header, which is how
            // zip stores it.
            if (inflateInit2(&inflater, -MAX_WBITS) != Z_OK)
                throw Failure("cannot read entry '" + raw.name + "': " + MinizipErrorText(Z_MEM_ERROR));
            inflating = true;
        }
        // The inflater still reads from buffer while it writes, so its output needs a second one.
        std::vector<char> plain(buffer.size());
        while (true) {
            int count = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()));
            if (count < 0)
                throw Failure("cannot read entry '" + raw.name + "': " + MinizipErrorText(count));
            if (count == 0)
                break;
            auto* bytes = reinterpret_cast<std::uint8_t*>(buffer.data());
            // Index of the first data byte in this block. The header may end inside a block or
            // span several: with blocks of 5 bytes, the first two are all header and the third has
            // begin 2, leaving 3 bytes of data.
            std::size_t begin = 0;
            for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
                bytes[i] = keys.Decrypt(bytes[i]);
                if (header < CRYPT_HEADER_SIZE) {
                    // Overwritten until the header is complete, so it ends up holding the last
                    // header byte, the one that is compared.
                    check = bytes[i];
                    begin = i + 1;
                    if (++header == CRYPT_HEADER_SIZE) {
                        // Data descriptors (bit 3) check against the time instead of the CRC.
                        const std::uint8_t expected = (raw.info.flag & 8) ? static_cast<std::uint8_t>((raw.info.dosDate >> 8) & 0xFF)
                                                                          : static_cast<std::uint8_t>(raw.info.crc >> 24);
                        // A single byte is compared, so about one wrong password in 256 gets past
                        // this point. The inflater or the final CRC then reports the entry as
                        // damaged instead.
                        if (check != expected)
                            throw Failure("wrong password for entry '" + raw.name + "'");
                    }
                }
            }
            const std::size_t length = static_cast<std::size_t>(count) - begin;
            // This block held nothing but header bytes. inflate() must not be called without
            // input.
            if (length == 0)
                continue;
            if (method == 0) {
                crc = crc32(crc, bytes + begin, static_cast<uInt>(length));
                sink(buffer.data() + begin, length);
                continue;
            }
            inflater.next_in = bytes + begin;
            inflater.avail_in = static_cast<uInt>(length);
            // Each turn hands on at most one plain buffer of output, so a small block can expand
            // to a large one without growing memory. Bytes after the end of the deflate stream are
            // ignored.
            while (inflater.avail_in > 0 && !ended) {
                inflater.next_out = reinterpret_cast<Bytef*>(plain.data());
                inflater.avail_out = static_cast<uInt>(plain.size());
                int status = inflate(&inflater, Z_NO_FLUSH);
                // A request for a preset dictionary is a positive status, not an error code, and
                // zip data has none, so it is reported as damaged data.
                if (status != Z_OK && status != Z_STREAM_END)
                    throw Failure("cannot read entry '" + raw.name + "': " + MinizipErrorText(status == Z_NEED_DICT ? Z_DATA_ERROR : status));
                const std::size_t produced = plain.size() - inflater.avail_out;
                crc = crc32(crc, reinterpret_cast<const Bytef*>(plain.data()), static_cast<uInt>(produced));
                sink(plain.data(), produced);
                ended = status == Z_STREAM_END;
            }
        }
        // The order of these checks picks the clearest message: a missing header first, then a
        // deflate stream without its end, then a wrong checksum.
        if (header < CRYPT_HEADER_SIZE)
            throw Failure("cannot read entry '" + raw.name + "': " + MinizipErrorText(UNZ_EOF));
        if (!ended)
            throw Failure("cannot read entry '" + raw.name + "': " + MinizipErrorText(Z_BUF_ERROR));
        if (crc != raw.info.crc)
            throw Failure("cannot read entry '" + raw.name + "': " + MinizipErrorText(UNZ_CRCERROR));
    } catch (...) {
        cleanup();
        throw;
    }
    cleanup();
}

// Writes the current entry's data to `target` through a temporary file that
// is renamed over the target only when the entry was read completely.
void ExtractFile(unzFile zip, const RawEntry& raw, const std::string& target, const std::string& password,
                 std::vector<char>& buffer) {
    // Placed beside the target, so that rename() stays within one file system and replaces the
    // target in one step. Until then an existing target keeps its old content.
    const std::string temp = target + ".unzip-tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw Failure("cannot create '" + target + "': " + ErrnoText(errno));
    try {
        Sink sink = [&](const char* data, std::size_t size) { WriteAll(fd, data, size, target); };
        // Bit 0 of the flags marks an encrypted entry. The choice is made per entry, so an archive
        // may mix both kinds, and a password given for plain entries is not used.
        if (raw.info.flag & 1)
            ReadEncryptedEntry(zip, raw, password, buffer, sink);
        else
            ReadPlainEntry(zip, raw, buffer, sink);
        // close() can report a write error that was held back, so its result counts. fd is set to
        // -1 first, so that the catch block does not close the same number again.
        int closed = ::close(fd);
        fd = -1;
        if (closed != 0)
            throw Failure("cannot write '" + target + "': " + ErrnoText(errno));
        if (::rename(temp.c_str(), target.c_str()) != 0)
            throw Failure("cannot create '" + target + "': " + ErrnoText(errno));
    } catch (...) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temp.c_str());
        throw;
    }
}

// Checks every entry name before anything is written.
bool CheckEntries(unzFile zip, std::string& reason) {
    // Walks the entire list in advance, so that a bad name in the last entry stops the run before
    // the first file is written.
    int result = unzGoToFirstFile(zip);
    while (result == UNZ_OK) {
        RawEntry raw;
        result = ReadCurrentEntry(zip, raw);
        if (result != UNZ_OK)
            break;
        // Entries without a name are passed over here and in ExtractEntries alike; the two loops
        // have to agree on what they skip.
        if (!raw.name.empty() && !ConfinedPath(raw, reason))
            return false;
        result = unzGoToNextFile(zip);
    }
    // The end-of-list code is the normal way out of the loop. Anything else, from reading an entry
    // or from moving on, means a damaged list.
    if (result != UNZ_END_OF_LIST_OF_FILE) {
        reason = "cannot read the archive's entry list: " + MinizipErrorText(result);
        return false;
    }
    return true;
}

void ExtractEntries(unzFile zip, const std::string& outputPath, const std::string& password,
                    ZipUtils::UnzipCallback* callback) {
    // One buffer is shared by all entries instead of being allocated anew for each.
    std::vector<char> buffer(ZipUtils::COPY_BUFFER_SIZE);
    int result = unzGoToFirstFile(zip);
    while (result == UNZ_OK) {
        RawEntry raw;
        result = ReadCurrentEntry(zip, raw);
        if (result != UNZ_OK)
            break;
        if (!raw.name.empty()) {
            ZipEntry entry = MakeEntry(raw);
            // Asked before the path is worked out, so a refused entry touches nothing on disk.
            if (!callback || callback->OnPreUnzip(entry)) {
                std::string reason;
                std::optional<std::string> relative = ConfinedPath(raw, reason);
                if (!relative)
                    throw Failure(reason);
                std::string target = FilePathUtils::Combine(outputPath, *relative);
                // Folder entries get OnPreUnzip but no OnPostUnzip. An existing folder is no error
                // for create_directories().
                if (entry.isDirectory) {
                    fs::create_directories(target);
                } else {
                    ExtractFile(zip, raw, target, password, buffer);
                    if (callback)
                        callback->OnPostUnzip(entry);
                }
            }
        }
        result = unzGoToNextFile(zip);
    }
    if (result != UNZ_END_OF_LIST_OF_FILE)
        throw Failure("cannot read the archive's entry list: " + MinizipErrorText(result));
}

template <class Open>
bool Unzip(Open&& open, const std::string& outputPath, const std::string& password,
           ZipUtils::UnzipCallback* callback) {
    // Remembers the reason past the end of the try block, where the handle is already gone. Files
    // extracted before a failure stay in the output folder.
    std::optional<std::string> failure;
    try {
        if (!fs::is_directory(outputPath))
            fs::create_directories(outputPath);
    } catch (const std::exception& e) {
        return FailUnzip(callback, "cannot create the output folder '" + outputPath + "': " + e.what());
    }
    try {
        std::string reason;
        // Needs a callable that returns a minizip handle, or null with the reason filled in.
        UnzHandle zip(open(reason));
        if (!zip)
            failure = reason;
        else if (!CheckEntries(zip.get(), reason))
            failure = reason;
        else
            ExtractEntries(zip.get(), outputPath, password, callback);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    // The archive is closed before the callback hears the result.
    if (failure)
        return FailUnzip(callback, *failure);
    return Finish(callback, true);
}

// --- packing -----------------------------------------------------------------

std::string ReadWholeFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw Failure("cannot open '" + path + "': " + ErrnoText(errno));
    std::string data;
    struct stat info {};
    // The size is a hint that saves reallocations. The loop reads until 0, so a file that grows,
    // or one that reports size 0, is still read to its end.
    if (::fstat(fd, &info) == 0 && info.st_size > 0)
        data.reserve(static_cast<std::size_t>(info.st_size));
    std::vector<char> buffer(ZipUtils::COPY_BUFFER_SIZE);
    while (true) {
        ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Saved because the close() below may change errno before the message is built.
            int error = errno;
            ::close(fd);
            throw Failure("cannot read '" + path + "': " + ErrnoText(error));
        }
        if (n == 0)
            break;
        data.append(buffer.data(), static_cast<std::size_t>(n));
    }
    ::close(fd);
    return data;
}

bool IsAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Extension with its dot, as the ignore set lists them; "" when there is none.
std::string ExtensionOf(const std::string& fileName) {
    // "a.tar.gz" gives ".gz", ".cfg" gives ".cfg", and "name." gives an empty text. Case is kept,
    // so ".PNG" does not match ".png" in the ignore set.
    std::size_t dot = fileName.rfind('.');
    if (dot == std::string::npos || dot + 1 == fileName.size())
        return "";
    return fileName.substr(dot);
}

// Builds the archive in a temporary file and puts it in place in Close. Call Open first, then add
// entries, then Close; without a successful Close the destructor removes the temporary file and an
// existing output file keeps its content.
class ArchiveWriter {
public:
    ArchiveWriter(const std::string& outputFile, const std::string& password)
        : m_outputFile(outputFile), m_tempFile(outputFile + ".tmp"), m_password(password) {}
    ~ArchiveWriter() { Abort(); }

    void Open() {
        fs::path parent = fs::path(m_outputFile).parent_path();
        // A bare file name such as "out.zip" has no parent part, and there is no folder to create
        // for it.
        if (!parent.empty() && !fs::is_directory(parent))
            fs::create_directories(parent);
        m_zip = zipOpen64(m_tempFile.c_str(), APPEND_STATUS_CREATE);
        if (!m_zip)
            throw Failure("cannot create '" + m_outputFile + "': " + ErrnoText(errno));
    }

    // Takes the whole content in memory, because the encrypted path needs the CRC before its first
    // byte: the header carries part of it.
    void AddFile(const ZipEntry& entry, const std::string& data) {
        uLong crc = crc32(0L, Z_NULL, 0);
        for (std::size_t offset = 0; offset < data.size();) {
            // zlib takes 32-bit lengths, so large data goes in pieces of at most 1 GiB: 2.5 GiB
            // becomes 1, 1 and 0.5.
            auto chunk = static_cast<uInt>(std::min<std::size_t>(data.size() - offset, 1u << 30));
            crc = crc32(crc, reinterpret_cast<const Bytef*>(data.data() + offset), chunk);
            offset += chunk;
        }
        // Sizes of 0xFFFFFFFF and up do not fit the classic 32-bit field, where that very value is
        // the mark for a zip64 size.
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
        // Folders carry no data and stay unencrypted even when a password is set.
        Begin(entry, 0, 0, 040755, false, false);
        End(entry);
    }

    void Close() {
        int result = zipClose(m_zip, nullptr);
        // Cleared before the result is checked, since zipClose() frees the handle in any case and
        // Abort would otherwise close it again.
        m_zip = nullptr;
        if (result != ZIP_OK)
            throw Failure("cannot finish '" + m_outputFile + "'");
        if (::rename(m_tempFile.c_str(), m_outputFile.c_str()) != 0)
            throw Failure("cannot create '" + m_outputFile + "': " + ErrnoText(errno));
        // Set after the rename succeeded; if anything above throws, the destructor still removes
        // the temporary file.
        m_closed = true;
    }

    // Does nothing after a successful Close or an earlier Abort. The handle is closed before the
    // unlink, and the result is ignored because the file is thrown away.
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
    // Starts an entry. With raw set, minizip stores the bytes as they come, so the caller must
    // deflate them first and finish with the raw close call.
    void Begin(const ZipEntry& entry, int method, int level, unsigned mode, bool raw, bool zip64) {
        zip_fileinfo info{};
        using namespace std::chrono;
        // Splits the time into its day and the rest: 2024-05-06 13:45:10 gives the day 2024-05-06
        // and 13 h 45 min 10 s.
        const local_days day = floor<days>(entry.dateTime);
        const year_month_day date{day};
        const hh_mm_ss<seconds> time{entry.dateTime - day};
        info.tmz_date.tm_sec = static_cast<uInt>(time.seconds().count());
        info.tmz_date.tm_min = static_cast<uInt>(time.minutes().count());
        info.tmz_date.tm_hour = static_cast<uInt>(time.hours().count());
        info.tmz_date.tm_mday = static_cast<unsigned>(date.day());
        // minizip counts months from 0, the reverse of the step in EntryTime.
        info.tmz_date.tm_mon = static_cast<unsigned>(date.month()) - 1;
        info.tmz_date.tm_year = static_cast<uInt>(static_cast<int>(date.year()));
        // The upper 16 bits hold the Unix mode and the low byte the MS-DOS attributes: a file gets
        // 0x81A40000, a folder 0x41ED0010.
        info.external_fa = (static_cast<uLong>(mode) << 16) | (entry.isDirectory ? 0x10 : 0);
        const uLong versionMadeBy = (3u << 8) | 20u; // made on a Unix host, zip 2.0
        uLong flags = IsAscii(entry.name) ? 0 : 0x800; // names are UTF-8
        // minizip is given no password and so would not set the encryption bit itself. ExtractFile
        // relies on this bit to choose the decrypting path.
        if (raw && !entry.isDirectory)
            flags |= 1; // raw entries are the encrypted ones
        int result = zipOpenNewFileInZip4_64(m_zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                             level, raw ? 1 : 0, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0,
                                             versionMadeBy, flags, zip64 ? 1 : 0);
        if (result != ZIP_OK)
            throw Failure("cannot add entry '" + entry.name + "' to '" + m_outputFile + "'");
    }

    void Write(const ZipEntry& entry, const char* data, std::size_t size) {
        for (std::size_t offset = 0; offset < size;) {
            // The length argument is 32 bits wide, so larger data goes in pieces. Empty data skips
            // the loop and leaves a valid empty entry.
            auto chunk = static_cast<unsigned>(std::min<std::size_t>(size - offset, 1u << 30));
            if (zipWriteInFileInZip(m_zip, data + offset, chunk) != ZIP_OK)
                throw Failure("cannot write entry '" + entry.name + "' to '" + m_outputFile + "'");
            offset += chunk;
        }
    }

    // Deflates the data, prefixes the encryption header and writes it raw.
    void AddEncryptedFile(const ZipEntry& entry, const std::string& data, uLong crc, bool zip64) {
        // Below 2 GiB the input and the slightly larger output bound both fit zlib's 32-bit
        // counters, so one deflate() call can do it all.
        if (data.size() >= 0x7FFFFFFFull)
            throw Failure("entry '" + entry.name + "' is too large to encrypt");
        z_stream deflater{};
        if (deflateInit2(&deflater, ZipUtils::COMPRESSION_LEVEL, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw Failure("cannot compress entry '" + entry.name + "'");
        std::string packed(CRYPT_HEADER_SIZE, '\0');
        std::random_device random;
        // Eleven random bytes make equal files encrypt differently under the same password. The
        // twelfth is the top byte of the CRC, which ReadEncryptedEntry compares to recognise a
        // wrong password.
        for (std::size_t i = 0; i + 1 < CRYPT_HEADER_SIZE; ++i)
            packed[i] = static_cast<char>(random() & 0xFF);
        packed[CRYPT_HEADER_SIZE - 1] = static_cast<char>((crc >> 24) & 0xFF);
        // Resizing keeps the header already written at the front. The output pointer is taken
        // afterwards, because the resize may move the text.
        packed.resize(CRYPT_HEADER_SIZE + deflateBound(&deflater, static_cast<uLong>(data.size())));
        deflater.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        deflater.avail_in = static_cast<uInt>(data.size());
        deflater.next_out = reinterpret_cast<Bytef*>(packed.data() + CRYPT_HEADER_SIZE);
        deflater.avail_out = static_cast<uInt>(packed.size() - CRYPT_HEADER_SIZE);
        int status = deflate(&deflater, Z_FINISH);
        // Cuts off the unused part of the bound. If 20 of 112 bytes stay free, 92 remain: the
        // header and 80 bytes of deflated data.
        packed.resize(packed.size() - deflater.avail_out);
        deflateEnd(&deflater);
        if (status != Z_STREAM_END)
            throw Failure("cannot compress entry '" + entry.name + "'");
        // The header must go through the keys first and the data right after it with the same
        // object, in the order in which it will be decrypted.
        ZipCryptoKeys keys(m_password);
        for (char& c : packed)
            c = static_cast<char>(keys.Encrypt(static_cast<std::uint8_t>(c)));
        Begin(entry, Z_DEFLATED, ZipUtils::COMPRESSION_LEVEL, 0100644, true, zip64);
        Write(entry, packed.data(), packed.size());
        // minizip saw nothing but encrypted bytes, so the original size and the CRC of the plain
        // data have to be handed over here.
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
    // std::tm counts years from 1900 and months from 0: 124 and 4 stand for May 2024.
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
        // A refused file counts as handled, so the run goes on.
        if (callback && !callback->OnPreZip(entry))
            return true;
        std::string data = ReadWholeFile(file);
        // Known only now, so OnPostZip sees the size while OnPreZip was called before it was set.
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
    // Trailing slashes would leave no last part to take as the name: "/data/ui//" becomes
    // "/data/ui". A lone "/" is kept.
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    return FilePathUtils::GetFileName(trimmed, true);
}

// Adds a folder entry, the folder's files, then its sub-folders.
bool ZipDirectory(ArchiveWriter& writer, const std::string& folder, const std::string& parentPath,
                  const std::unordered_set<std::string>& ignoreExtensions, ZipUtils::ZipCallback* callback) {
    const std::string name = FolderName(folder);
    const std::string relative = parentPath.empty() ? name : parentPath + "/" + name;
    std::vector<std::string> subFolders;
    ZipEntry entry;
    try {
        entry = NewEntry(relative + "/", true);
        // Refusing a folder leaves out everything below it, since neither its files nor its
        // sub-folders are visited.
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
        // The order of a directory_iterator is unspecified; sorting gives the same folder the same
        // entry order on each run.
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
    // Unlike a failed file, a folder that cannot be listed or added ends the whole run. With
    // parent "ui", a sub-folder "icons" is stored as "ui/icons/".
    for (const std::string& subFolder : subFolders)
        if (!ZipDirectory(writer, subFolder, relative, ignoreExtensions, callback))
            return false;
    // Comes after everything below the folder, so its pre and post events enclose those of its
    // content.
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
        // The inner scope destroys the writer, and with it any unfinished temporary file, before
        // OnFinished is called.
        ArchiveWriter writer(outputFile, password);
        try {
            writer.Open();
            added = addAll(writer);
            // When addAll returns false, Close is skipped and the destructor discards what was
            // written so far.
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

bool ZipUtils::UnzipFile(std::istream* inputStream, const std::string& outputPath, const std::string& password,
                         UnzipCallback* callback) {
    // Refused arguments are reported through the callback and the return value, without a log
    // line.
    if (!inputStream || outputPath.empty())
        return Finish(callback, false);
    auto open = [inputStream](std::string& reason) -> unzFile {
        zlib_filefunc64_def functions{};
        functions.zopen64_file = OpenOpaque;
        functions.zread_file = StreamRead;
        functions.zwrite_file = WriteNothing;
        functions.ztell64_file = StreamTell;
        functions.zseek64_file = StreamSeek;
        functions.zclose_file = CloseNothing;
        functions.zerror_file = StreamError;
        functions.opaque = inputStream;
        // The name is a mere label: OpenOpaque ignores it and returns the stream pointer. minizip
        // copies the function table, so the local one may go out of scope here.
        unzFile zip = unzOpen2_64("stream", &functions);
        if (!zip)
            reason = "the stream does not hold a readable zip archive";
        return zip;
    };
    return Unzip(open, outputPath, password, callback);
}

bool ZipUtils::UnzipFile(const std::string& filePathName, const std::string& outputPath, const std::string& password,
                         UnzipCallback* callback) {
    if (filePathName.empty() || outputPath.empty())
        return Finish(callback, false);
    auto open = [&filePathName](std::string& reason) -> unzFile {
        // A trial open, made because unzOpen64() returns just null on failure. It separates a file
        // that cannot be opened, with the system's reason, from one that is not a zip archive.
        int fd = ::open(filePathName.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            reason = "cannot open '" + filePathName + "': " + ErrnoText(errno);
            return nullptr;
        }
        ::close(fd);
        unzFile zip = unzOpen64(filePathName.c_str());
        if (!zip)
            reason = "'" + filePathName + "' is not a readable zip archive";
        return zip;
    };
    return Unzip(open, outputPath, password, callback);
}

bool ZipUtils::UnzipFile(std::span<const std::uint8_t> fileBytes, const std::string& outputPath,
                         const std::string& password, UnzipCallback* callback) {
    if (outputPath.empty())
        return Finish(callback, false);
    // Lives until Unzip has returned and thus closed the archive, which reads through a pointer to
    // it. An empty span is not refused here; it fails when the archive is opened.
    MemoryArchive memory{fileBytes.data(), fileBytes.size(), 0};
    auto open = [&memory](std::string& reason) -> unzFile {
        zlib_filefunc64_def functions{};
        functions.zopen64_file = OpenOpaque;
        functions.zread_file = MemoryRead;
        functions.zwrite_file = WriteNothing;
        functions.ztell64_file = MemoryTell;
        functions.zseek64_file = MemorySeek;
        functions.zclose_file = CloseNothing;
        functions.zerror_file = MemoryError;
        functions.opaque = &memory;
        unzFile zip = unzOpen2_64("memory", &functions);
        if (!zip)
            reason = "the bytes do not hold a readable zip archive";
        return zip;
    };
    return Unzip(open, outputPath, password, callback);
}

bool ZipUtils::Zip(const std::vector<std::string>& files, const std::vector<std::string>& parentPaths,
                   const std::string& outputFile, const std::string& password, ZipCallback* callback) {
    // The two lists run in parallel: files[i] is stored under parentPaths[i], so the parent "docs"
    // and the file name "a.txt" give "docs/a.txt". An empty parent puts the file at the top level.
    if (outputFile.empty() || files.size() != parentPaths.size())
        return FinishZip(callback, false);
    return Pack(outputFile, password, callback, [&](ArchiveWriter& writer) {
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (!FilePathUtils::FileExists(files[i])) {
                Host::Debug::LogError(std::string(ZIP_PREFIX) + "no file at '" + files[i] + "'");
                return false;
            }
            // Here a single failed file ends the run, whereas ZipDirectory goes on without it.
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
            // Follows links, so a linked folder named directly in the list is packed, while
            // ZipDirectory passes over linked folders it meets on the way.
            if (fs::is_directory(path)) {
                if (!ZipDirectory(writer, path, "", ignoreExtensions, callback))
                    return false;
            } else if (FilePathUtils::FileExists(path)) {
                // The ignore set applies to files named directly in the list too. Such a file is
                // left out and the run still succeeds.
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
