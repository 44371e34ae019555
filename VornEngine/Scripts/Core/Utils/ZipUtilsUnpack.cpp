/*
 * Extracts zip archives into a folder from a file, a stream or bytes in memory, and checks whether
 * an archive file is whole. The UnzipFile overloads differ mainly in how they open the archive:
 * each hands an opener to Unzip, which lists the entries, confines their names below the output
 * folder, and extracts them one by one or on several threads. Errors travel as exceptions or
 * reason strings up to Unzip, which logs them and tells the callback the result. File data goes to
 * a temporary file that is renamed over its target once complete. CheckArchive works on its own
 * and writes nothing.
 */
#include "Core/Utils/ZipUtils.h"

#include "Core/Utils/FilePathUtils.h"
#include "Core/Utils/OutsideName.h"
#include "Core/Utils/ParallelWork.h"
#include "Core/Utils/ZipUtilsDetail.h"
#include "host/Files.h"
#include "host/Log.h"

#include <minizip/unzip.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace VornEngine {

// The defaults accept everything, so a subclass overrides just the steps it cares about. False
// from OnCheckArchive fails the whole extraction, while false from OnPreUnzip merely skips that
// entry.
bool ZipUtils::UnzipCallback::OnCheckArchive(const std::vector<ZipEntry>&) { return true; }
bool ZipUtils::UnzipCallback::OnPreUnzip(const ZipEntry&) { return true; }
// Called for files after they are in place; folders do not get this call.
void ZipUtils::UnzipCallback::OnPostUnzip(const ZipEntry&) {}
void ZipUtils::UnzipCallback::OnFinished(bool) {}

namespace {

using namespace ZipDetail;

constexpr const char* UNZIP_PREFIX = "[ZipUtility.UnzipFile]: ";

using ZipEntry = ZipUtils::ZipEntry;

// Takes both minizip and zlib codes, because a failed read can carry either kind; an unlisted code
// is shown as its number.
std::string MinizipErrorText(int code) {
    switch (code) {
    case UNZ_ERRNO: return "the archive ends before the entry's data, or cannot be read";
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
// Archives are opened for reading, so the write hook reports zero bytes written. The close hook
// leaves the stream or memory alone, since the caller owns it.
uLong ZCALLBACK WriteNothing(voidpf, voidpf, const void*, uLong) { return 0; }
int ZCALLBACK CloseNothing(voidpf, voidpf) { return 0; }

// A read at the end of the stream returns the short count, which is how minizip notices missing
// data.
uLong ZCALLBACK StreamRead(voidpf, voidpf stream, void* buffer, uLong size) {
    auto* input = static_cast<std::istream*>(stream);
    input->read(static_cast<char*>(buffer), static_cast<std::streamsize>(size));
    return static_cast<uLong>(input->gcount());
}

ZPOS64_T ZCALLBACK StreamTell(voidpf, voidpf stream) {
    auto* input = static_cast<std::istream*>(stream);
    // A read that hit the end leaves eofbit and failbit set, and tellg would then answer -1. Both
    // are cleared, but badbit stays so that StreamError can still report a real stream failure.
    input->clear(input->rdstate() & ~std::ios::eofbit & ~std::ios::failbit);
    std::streamoff position = input->tellg();
    return position < 0 ? static_cast<ZPOS64_T>(-1) : static_cast<ZPOS64_T>(position);
}

long ZCALLBACK StreamSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* input = static_cast<std::istream*>(stream);
    // Cleared for the same reason as in StreamTell: a seek on a stream in the failed state would
    // not move it.
    input->clear(input->rdstate() & ~std::ios::eofbit & ~std::ios::failbit);
    std::ios::seekdir direction = origin == ZLIB_FILEFUNC_SEEK_SET   ? std::ios::beg
                                  : origin == ZLIB_FILEFUNC_SEEK_CUR ? std::ios::cur
                                                                     : std::ios::end;
    input->seekg(static_cast<std::streamoff>(offset), direction);
    return input->fail() ? -1 : 0;
}

// Reaching the end does not count as an error here; only badbit does.
int ZCALLBACK StreamError(voidpf, voidpf stream) { return static_cast<std::istream*>(stream)->bad() ? 1 : 0; }

// A view of archive bytes it does not own, plus one read position. Several handles may share the
// bytes, but each needs its own MemoryArchive, or their reads would move each other's position.
struct MemoryArchive {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t position = 0;
};

uLong ZCALLBACK MemoryRead(voidpf, voidpf stream, void* buffer, uLong size) {
    auto* memory = static_cast<MemoryArchive*>(stream);
    // Limits the read to what is left: with size 100, position 95 and a request for 16, count is
    // 5. The inner min keeps the subtraction from wrapping below zero.
    std::size_t count = std::min<std::size_t>(size, memory->size - std::min(memory->position, memory->size));
    // Skipping the copy for a count of 0 also keeps a null data pointer, as an empty span may
    // have, away from memcpy.
    if (count > 0)
        std::memcpy(buffer, memory->data + memory->position, count);
    memory->position += count;
    return static_cast<uLong>(count);
}

ZPOS64_T ZCALLBACK MemoryTell(voidpf, voidpf stream) { return static_cast<MemoryArchive*>(stream)->position; }

long ZCALLBACK MemorySeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* memory = static_cast<MemoryArchive*>(stream);
    // For seeks from the end the base is the size, which is how minizip finds the archive's
    // length.
    ZPOS64_T base = origin == ZLIB_FILEFUNC_SEEK_SET ? 0 : origin == ZLIB_FILEFUNC_SEEK_CUR ? memory->position : memory->size;
    // Offsets are unsigned, so a step backwards arrives as a huge value and the sum wraps to the
    // right place: position 10 plus the 64-bit form of -4 gives 6. Landing exactly on the end is
    // allowed; going past it fails and leaves the position as it was.
    if (base + offset > memory->size)
        return -1;
    memory->position = static_cast<std::size_t>(base + offset);
    return 0;
}

int ZCALLBACK MemoryError(voidpf, voidpf) { return 0; }

/// Opens the archive held in `bytes` through `memory`, which must outlive the handle.
unzFile OpenMemoryArchive(MemoryArchive& memory, std::span<const std::uint8_t> bytes, const char* name) {
    // Resets the position to 0, so a MemoryArchive can be declared empty and filled in here.
    memory = MemoryArchive{bytes.data(), bytes.size(), 0};
    zlib_filefunc64_def functions{};
    functions.zopen64_file = OpenOpaque;
    functions.zread_file = MemoryRead;
    functions.zwrite_file = WriteNothing;
    functions.ztell64_file = MemoryTell;
    functions.zseek64_file = MemorySeek;
    functions.zclose_file = CloseNothing;
    functions.zerror_file = MemoryError;
    // OpenOpaque hands this pointer back as the stream, so the name passed to unzOpen2_64 opens
    // nothing. The function table itself may be a local, as minizip copies it into the handle.
    functions.opaque = &memory;
    return unzOpen2_64(name, &functions);
}

// --- entries -----------------------------------------------------------------

struct RawEntry {
    std::string name;
    unz_file_info64 info{};
};

// Asks twice: the first call yields the name's length, the second fills a buffer of that size. On
// failure `entry` is left unchanged.
int ReadCurrentEntry(unzFile zip, RawEntry& entry) {
    unz_file_info64 info{};
    int result = unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0);
    if (result != UNZ_OK)
        return result;
    // The extra byte leaves room for the terminator that minizip adds when the buffer is longer
    // than the name.
    std::vector<char> name(info.size_filename + 1, '\0');
    result = unzGetCurrentFileInfo64(zip, &info, name.data(), static_cast<uLong>(name.size()), nullptr, 0, nullptr, 0);
    if (result != UNZ_OK)
        return result;
    // Assigned with its stated length, so a zero byte inside the name is kept and does not cut it
    // short before the name is checked.
    entry.name.assign(name.data(), info.size_filename);
    entry.info = info;
    return UNZ_OK;
}

bool IsDirectoryEntry(const RawEntry& raw) {
    if (!raw.name.empty() && (raw.name.back() == '/' || raw.name.back() == '\\'))
        return true;
    // Archives made on MS-DOS or NTFS hosts may mark folders by attribute alone.
    const uLong host = raw.info.version >> 8;
    // The high byte of `version` tells which kind of host made the archive, and the attribute bit
    // counts for the listed hosts alone. A version of 0x0A14 gives host 10, so the bit is looked
    // at; 0x0314 gives host 3, so it is ignored.
    return (host == 0 || host == 10 || host == 14) && (raw.info.external_fa & 0x10) != 0;
}

// The stored wall-clock time, taken as it is (zip time stamps carry no zone).
std::chrono::local_seconds EntryTime(const tm_unz& date) {
    using namespace std::chrono;
    // minizip counts months from 0 but gives the full year, so only the month is adjusted.
    const year_month_day day{year{static_cast<int>(date.tm_year)}, month{static_cast<unsigned>(date.tm_mon) + 1},
                             std::chrono::day{static_cast<unsigned>(date.tm_mday)}};
    // An impossible date, such as the day 0 that an all-zero time stamp decodes to, becomes the
    // local epoch and does not fail the entry.
    if (!day.ok())
        return local_seconds{};
    return local_days{day} + hours{date.tm_hour} + minutes{date.tm_min} + seconds{date.tm_sec};
}

// Builds the public description that callbacks see; the raw header stays with ListedEntry for the
// extraction itself.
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
    std::string why;
    std::optional<std::string> confined = OutsideName::Confine(raw.name, &why);
    if (!confined) {
        reason = "entry '" + OutsideName::Printable(raw.name) + "' " + why;
        return std::nullopt;
    }
    // An empty path stands for the output folder itself. That is harmless for a folder entry, but
    // a file cannot be written there.
    if (confined->empty() && !IsDirectoryEntry(raw)) {
        reason = "entry '" + raw.name + "' names no file";
        return std::nullopt;
    }
    return confined;
}

// Passes the result through after reporting it, so callers can end with a single return statement.
// The callback may be null.
bool Finish(ZipUtils::UnzipCallback* callback, bool result) {
    if (callback)
        callback->OnFinished(result);
    return result;
}

// Logs the reason before the callback runs. The calls rejected for empty arguments go straight to
// Finish and log nothing.
bool FailUnzip(ZipUtils::UnzipCallback* callback, const std::string& reason) {
    Host::Debug::LogError(UNZIP_PREFIX + reason);
    return Finish(callback, false);
}

// Lets unique_ptr close the archive handle on every way out; the deleter is not run for a null
// handle.
struct UnzCloser {
    void operator()(void* zip) const { unzClose(zip); }
};
using UnzHandle = std::unique_ptr<void, UnzCloser>;

// Messages name the final target and not the temporary file, since that is the path a user knows.
void WriteAll(int fd, const char* data, std::size_t size, const std::string& target) {
    if (!Host::Files::WriteFully(fd, std::string_view(data, size)))
        throw Failure("cannot write '" + target + "': " + ErrnoText(errno));
}

using Sink = std::function<void(const char*, std::size_t)>;

// Streams a plain entry through the zip library.
void ReadPlainEntry(unzFile zip, const RawEntry& raw, std::vector<char>& buffer, const Sink& sink) {
    // Starts decompression of the entry the handle stands at, so the caller must have positioned
    // it first.
    int result = unzOpenCurrentFile(zip);
    if (result != UNZ_OK)
        throw Failure("cannot read entry '" + raw.name + "': " + MinizipErrorText(result));
    try {
        while (true) {
            int count = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()));
            if (count < 0)
                throw Failure("cannot read entry '" + raw.name + "': " + MinizipErrorText(count));
            if (count == 0)
                break;
            sink(buffer.data(), static_cast<std::size_t>(count));
        }
    } catch (...) {
        // The result is ignored here because an earlier error is already on its way up.
        unzCloseCurrentFile(zip);
        throw;
    }
    // minizip compares the CRC when the entry is closed after being read to its end, so a mismatch
    // shows up in this result and nowhere earlier.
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
    // The last argument asks for raw data: minizip then neither inflates the bytes nor checks
    // their CRC, and both are done below.
    int result = unzOpenCurrentFile2(zip, &method, &level, 1);
    if (result != UNZ_OK)
        throw Failure("cannot read entry '" + raw.name + "': " + MinizipErrorText(result));
    if (method != 0 && method != Z_DEFLATED) {
        unzCloseCurrentFile(zip);
        throw Failure("entry '" + raw.name + "' uses compression method " + std::to_string(method) +
                      ", which is not supported");
    }
    z_stream inflater{};
    bool inflating = false;
    // `inflating` records whether inflateInit2 succeeded, so inflateEnd runs only on a stream that
    // was set up.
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
        // A stored entry has no compressed stream whose end could be missing, so it counts as
        // ended from the start.
        bool ended = method == 0;
        if (method == Z_DEFLATED) {
            // Negative window bits select raw deflate, because zip entries carry no zlib header or
            // trailer.
            if (inflateInit2(&inflater, -MAX_WBITS) != Z_OK)
                throw Failure("cannot read entry '" + raw.name + "': " + MinizipErrorText(Z_MEM_ERROR));
            inflating = true;
        }
        // Inflated output needs a buffer of its own, as `buffer` still holds the input being
        // consumed.
        std::vector<char> plain(buffer.size());
        while (true) {
            int count = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()));
            if (count < 0)
                throw Failure("cannot read entry '" + raw.name + "': " + MinizipErrorText(count));
            if (count == 0)
                break;
            auto* bytes = reinterpret_cast<std::uint8_t*>(buffer.data());
            std::size_t begin = 0;
            for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
                // Every byte goes through the cipher in order, header included, because the key
                // state depends on all the bytes before it.
                bytes[i] = keys.Decrypt(bytes[i]);
                // The encryption header comes before the data and may be split over several reads.
                // While it lasts, `begin` moves past each header byte, and `check` ends up holding
                // the last one. In later chunks `begin` stays 0, so the whole chunk is data.
                if (header < CRYPT_HEADER_SIZE) {
                    check = bytes[i];
                    begin = i + 1;
                    if (++header == CRYPT_HEADER_SIZE) {
                        // Data descriptors (bit 3) check against the time instead of the CRC.
                        const std::uint8_t expected = (raw.info.flag & 8) ? static_cast<std::uint8_t>((raw.info.dosDate >> 8) & 0xFF)
                                                                          : static_cast<std::uint8_t>(raw.info.crc >> 24);
                        // One byte tells most wrong passwords early but not all: about one in 256
                        // passes by chance and has to be caught by inflate or by the CRC below.
                        if (check != expected)
                            throw Failure("wrong password for entry '" + raw.name + "'");
                    }
                }
            }
            const std::size_t length = static_cast<std::size_t>(count) - begin;
            // The chunk held header bytes and nothing else.
            if (length == 0)
                continue;
            if (method == 0) {
                crc = crc32(crc, bytes + begin, static_cast<uInt>(length));
                sink(buffer.data() + begin, length);
                continue;
            }
            inflater.next_in = bytes + begin;
            inflater.avail_in = static_cast<uInt>(length);
            // One input chunk may inflate to many times its size, so output is drained through
            // `plain` piece by piece. Input left over after the end of the compressed stream is
            // ignored.
            while (inflater.avail_in > 0 && !ended) {
                inflater.next_out = reinterpret_cast<Bytef*>(plain.data());
                inflater.avail_out = static_cast<uInt>(plain.size());
                int status = inflate(&inflater, Z_NO_FLUSH);
                // Zip entries have no preset dictionary, so a request for one is reported as
                // damaged data.
                if (status != Z_OK && status != Z_STREAM_END)
                    throw Failure("cannot read entry '" + raw.name + "': " + MinizipErrorText(status == Z_NEED_DICT ? Z_DATA_ERROR : status));
                const std::size_t produced = plain.size() - inflater.avail_out;
                // The CRC covers the decrypted and inflated bytes, matching what the entry's
                // header records.
                crc = crc32(crc, reinterpret_cast<const Bytef*>(plain.data()), static_cast<uInt>(produced));
                sink(plain.data(), produced);
                ended = status == Z_STREAM_END;
            }
        }
        // The data ran out before the encryption header was complete, so the password was never
        // checked.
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

// Writes the current entry's data to `temp`, the temporary file beside its
// target, and closes it. The entry must produce exactly the size its header
// states: no byte past it is ever written, and an entry that ends short
// fails. On failure the temporary file is removed.
void WriteEntryTemp(unzFile zip, const RawEntry& raw, const std::string& target, const std::string& temp,
                    const std::string& password, std::vector<char>& buffer) {
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw Failure("cannot create '" + target + "': " + ErrnoText(errno));
    try {
        // `written` never exceeds `stated`, because the sink refuses a block before writing it.
        // That keeps the subtraction from wrapping: with 10 bytes stated and 8 written, a block of
        // 3 is greater than the 2 left and throws.
        const std::uint64_t stated = raw.info.uncompressed_size;
        std::uint64_t written = 0;
        Sink sink = [&](const char* data, std::size_t size) {
            if (size > stated - written)
                throw Failure("entry '" + raw.name + "' expands past the " + std::to_string(stated) +
                              " bytes its header states");
            WriteAll(fd, data, size, target);
            written += size;
        };
        // Bit 0 of the flags marks an encrypted entry. A password given for an archive with plain
        // entries is simply not used for them.
        if (raw.info.flag & 1)
            ReadEncryptedEntry(zip, raw, password, buffer, sink);
        else
            ReadPlainEntry(zip, raw, buffer, sink);
        if (written != stated)
            throw Failure("entry '" + raw.name + "' holds " + std::to_string(written) + " of the " +
                          std::to_string(stated) + " bytes its header states");
        // A write error may surface only at close, so the result counts. `fd` is set to -1 before
        // the check, which keeps the handler below from closing the same descriptor twice.
        int closed = ::close(fd);
        fd = -1;
        if (closed != 0)
            throw Failure("cannot write '" + target + "': " + ErrnoText(errno));
    } catch (...) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temp.c_str());
        throw;
    }
}

// Stays in the target's own folder, so that the rename does not have to cross file systems:
// "out/a.txt" becomes "out/a.txt.unzip-tmp". Two entries with the same target also share this name
// and must not be written at the same time.
std::string TempPathOf(const std::string& target) { return target + ".unzip-tmp"; }

// Moves a complete temporary file over its target.
void MoveIntoPlace(const std::string& temp, const std::string& target) {
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        // Saved first, since unlink may overwrite errno.
        const int error = errno;
        ::unlink(temp.c_str());
        throw Failure("cannot create '" + target + "': " + ErrnoText(error));
    }
}

// Writes the current entry's data to `target` through a temporary file that
// is renamed over the target only when the entry was read completely.
void ExtractFile(unzFile zip, const RawEntry& raw, const std::string& target, const std::string& password,
                 std::vector<char>& buffer) {
    const std::string temp = TempPathOf(target);
    // If this throws, the temporary file is already gone and an existing target is untouched.
    WriteEntryTemp(zip, raw, target, temp, password, buffer);
    MoveIntoPlace(temp, target);
}

// One entry of the archive, with where its header is, so that it can be read
// on its own, in any order.
struct ListedEntry {
    RawEntry raw;
    // Taken while the list is walked; it lets any handle on the same archive jump to this entry
    // without walking the list again.
    unz64_file_pos position{};
    std::string relative; // confined path below the output folder
};

// Lists every named entry, checking each name before anything is written.
bool ListEntries(unzFile zip, std::vector<ListedEntry>& entries, std::string& reason) {
    int result = unzGoToFirstFile(zip);
    // The loop ends only through `result` or a refused name. UNZ_END_OF_LIST_OF_FILE is the one
    // value that means success, so a damaged header in the middle fails the whole list.
    while (result == UNZ_OK) {
        ListedEntry entry;
        result = ReadCurrentEntry(zip, entry.raw);
        if (result != UNZ_OK)
            break;
        // Entries without a name are passed over and do not appear in the list or in the
        // callbacks.
        if (!entry.raw.name.empty()) {
            // A single bad name rejects the archive, before any of its entries is extracted.
            std::optional<std::string> relative = ConfinedPath(entry.raw, reason);
            if (!relative)
                return false;
            entry.relative = std::move(*relative);
            result = unzGetFilePos64(zip, &entry.position);
            if (result != UNZ_OK)
                break;
            entries.push_back(std::move(entry));
        }
        result = unzGoToNextFile(zip);
    }
    if (result != UNZ_END_OF_LIST_OF_FILE) {
        reason = "cannot read the archive's entry list: " + MinizipErrorText(result);
        return false;
    }
    return true;
}

// Writes one listed entry below the output folder. It positions the archive
// at the entry itself and shares nothing with the other entries but the
// archive handle and the copy buffer.
void ExtractEntry(unzFile zip, const ListedEntry& entry, const std::string& outputPath, const std::string& password,
                  std::vector<char>& buffer) {
    const std::string target = FilePathUtils::Combine(outputPath, entry.relative);
    // Folders need nothing from the archive, so the handle is not moved for them.
    if (IsDirectoryEntry(entry.raw)) {
        fs::create_directories(target);
        return;
    }
    unz64_file_pos position = entry.position;
    // Needed even for the first entry, because listing left the handle at the end of the list.
    int result = unzGoToFilePos64(zip, &position);
    if (result != UNZ_OK)
        throw Failure("cannot read entry '" + entry.raw.name + "': " + MinizipErrorText(result));
    ExtractFile(zip, entry.raw, target, password, buffer);
}

// Opens one more handle on the same archive for a worker thread; `memory`
// is the worker's own read position when the archive is held in memory.
using Reopen = std::function<unzFile(MemoryArchive& memory)>;

// The paths a directory entry's creation makes, deepest last: those of its
// own path and its parents that did not exist yet.
std::vector<std::string> CreateDirectoryEntry(const std::string& outputPath, const std::string& target) {
    std::vector<std::string> made;
    // Must run before the folders are created, as afterwards the new ones could not be told from
    // the old. The length test stops the climb at the output folder. With "out" and target
    // "out/a/b", where neither folder exists, the walk finds "out/a/b" then "out/a", and the
    // reversal puts "out/a" first.
    for (fs::path at = target; !at.empty() && at.string().size() > outputPath.size() && !fs::exists(at);
         at = at.parent_path())
        made.push_back(at.string());
    std::reverse(made.begin(), made.end());
    fs::create_directories(target);
    return made;
}

// Serial extraction: each entry read, written and moved into place in turn.
void ExtractSerially(unzFile zip, const std::vector<ListedEntry>& listed, const std::vector<ZipEntry>& entries,
                     const std::string& outputPath, const std::string& password, ZipUtils::UnzipCallback* callback) {
    std::vector<char> buffer(ZipUtils::COPY_BUFFER_SIZE);
    for (std::size_t i = 0; i < listed.size(); ++i) {
        // A skipped entry also gets no OnPostUnzip call.
        if (callback && !callback->OnPreUnzip(entries[i]))
            continue;
        ExtractEntry(zip, listed[i], outputPath, password, buffer);
        if (callback && !entries[i].isDirectory)
            callback->OnPostUnzip(entries[i]);
    }
}

// Parallel extraction. The calling thread walks the entries in stored order,
// asks the callback about each, creates folders, and hands file entries to
// worker threads, each with its own handle on the archive, which inflate them
// into their temporary files. The calling thread then moves the files into
// place, and tells the callback, in stored order. So what is on disk at any
// failure is what the serial walk leaves: the entries before the first failing
// one (in stored order) are in place, nothing after it is (its temporary files
// are removed and the folders made for later entries taken away again), and
// the failure reported is that entry's.
void ExtractInParallel(const Reopen& reopen, unsigned threads, const std::vector<ListedEntry>& listed,
                       const std::vector<ZipEntry>& entries, const std::string& outputPath,
                       const std::string& password, ZipUtils::UnzipCallback* callback) {
    // One entry handed out. `index` is its place in both `listed` and `entries`. For a file, a
    // worker sets `failure` and `done` under the lock, and the calling thread reads the outcome
    // only after seeing `done`.
    struct Job {
        std::size_t index = 0;
        std::string target, temp;
        bool directory = false;
        std::vector<std::string> madeFolders;  // a directory entry's new folders
        std::exception_ptr failure;
        bool done = false;
    };
    std::deque<Job> jobs;  // references stay valid while jobs are added
    std::mutex lock;
    std::condition_variable workAdded, workDone;
    // Index of the next job to be claimed, guarded by `lock` like `jobs` and `closing`.
    std::size_t taken = 0;
    bool closing = false;

    // Body of each worker. An exception leaving a thread would end the process, so errors are
    // stored in the job for the calling thread to rethrow.
    auto work = [&] {
        MemoryArchive memory;
        UnzHandle zip;
        std::exception_ptr openFailure;
        try {
            zip.reset(reopen(memory));
            if (!zip)
                throw Failure("cannot open the archive again for a second reader");
        } catch (...) {
            // A worker that cannot open the archive still takes jobs and marks them failed with
            // this error. If it just left, the calling thread could wait for ever on a job nobody
            // finishes.
            openFailure = std::current_exception();
        }
        std::vector<char> buffer(ZipUtils::COPY_BUFFER_SIZE);
        std::unique_lock<std::mutex> hold(lock);
        for (;;) {
            workAdded.wait(hold, [&] { return closing || taken < jobs.size(); });
            // Tested before a job is claimed, so closing drops the jobs that are still waiting.
            if (closing)
                return;
            // The reference stays usable without the lock, since adding to the end of a deque does
            // not move its elements.
            Job& job = jobs[taken++];
            if (job.directory)
                continue;  // made by the calling thread as it handed the entry out
            // Reading and writing happen without the lock; holding it would make the workers take
            // turns.
            hold.unlock();
            std::exception_ptr failure = openFailure;
            if (!failure) {
                try {
                    const ListedEntry& entry = listed[job.index];
                    unz64_file_pos position = entry.position;
                    const int result = unzGoToFilePos64(zip.get(), &position);
                    if (result != UNZ_OK)
                        throw Failure("cannot read entry '" + entry.raw.name + "': " + MinizipErrorText(result));
                    WriteEntryTemp(zip.get(), entry.raw, job.target, job.temp, password, buffer);
                } catch (...) {
                    failure = std::current_exception();
                }
            }
            hold.lock();
            job.failure = failure;
            job.done = true;
            workDone.notify_all();
        }
    };

    // Counts the jobs the calling thread has dealt with. Jobs below this index are settled; those
    // from it on may still own a temporary file. Workers do not touch it.
    std::size_t finalized = 0;
    // Joins the workers on every way out, then removes what no longer gets
    // moved into place.
    struct Workers {
        std::mutex& lock;
        std::condition_variable& workAdded;
        bool& closing;
        std::deque<Job>& jobs;
        std::size_t& finalized;
        std::vector<std::thread> threads;
        bool closed = false;
        void Close() {
            // The failure path calls Close early and the destructor calls it again; the second
            // call does nothing.
            if (closed)
                return;
            closed = true;
            {
                // Set under the lock so that a worker between testing its condition and falling
                // asleep cannot miss the wake-up.
                std::lock_guard<std::mutex> hold(lock);
                closing = true;
            }
            workAdded.notify_all();
            // Joined before the clean-up below, because a running worker could create its
            // temporary file just after it was removed. A job that never got a file makes unlink
            // fail harmlessly.
            for (std::thread& thread : threads)
                thread.join();
            for (std::size_t j = finalized; j < jobs.size(); ++j)
                if (!jobs[j].directory)
                    ::unlink(jobs[j].temp.c_str());
        }
        // `pool` is declared after the lock, the conditions and the jobs, so it is destroyed first
        // and the workers are gone before the things they refer to.
        ~Workers() { Close(); }
    } pool{lock, workAdded, closing, jobs, finalized, {}, false};
    pool.threads.reserve(threads);
    // If starting a thread throws, the destructor of `pool` still joins those already running.
    for (unsigned t = 0; t < threads; ++t)
        pool.threads.emplace_back(work);

    // Bounds how far the workers may run ahead of the files in place: with 8 threads, at most 32
    // jobs are unsettled at once. This also limits the temporary files that a failure has to
    // remove.
    const std::size_t window = static_cast<std::size_t>(threads) * 4;
    std::unordered_set<std::string> pending;  // targets handed out and not yet in place
    bool dispatchStopped = false;
    std::size_t next = 0;
    while (true) {
        // Hand out entries while the window allows. An entry whose target is
        // still pending (a name stored twice) waits until the first is in place.
        while (!dispatchStopped && next < listed.size() && jobs.size() - finalized < window) {
            if (callback && !callback->OnPreUnzip(entries[next])) {
                ++next;
                continue;
            }
            std::string target = FilePathUtils::Combine(outputPath, listed[next].relative);
            // Leaving the loop cannot stall: a pending target means at least one unsettled job,
            // which the code below waits for.
            if (pending.count(target))
                break;
            Job job;
            job.index = next;
            job.directory = IsDirectoryEntry(listed[next].raw);
            if (job.directory) {
                try {
                    // Done here and not by a worker, so the folder exists before any later file
                    // inside it is handed out.
                    job.madeFolders = CreateDirectoryEntry(outputPath, target);
                } catch (...) {
                    job.failure = std::current_exception();
                    // No further entries are handed out, but the failed job still joins the queue.
                    // Earlier entries are finished first, and the error is raised when its turn
                    // comes.
                    dispatchStopped = true;
                }
                // The job is complete before it is queued; workers step over it.
                job.done = true;
                job.target = std::move(target);
                std::lock_guard<std::mutex> hold(lock);
                jobs.push_back(std::move(job));
            } else {
                // Inserted before the move below empties `target`.
                pending.insert(target);
                job.temp = TempPathOf(target);
                job.target = std::move(target);
                {
                    std::lock_guard<std::mutex> hold(lock);
                    jobs.push_back(std::move(job));
                }
                workAdded.notify_one();
            }
            ++next;
        }
        // Everything handed out is settled; the walk ends if no entries are left or handing out
        // has stopped.
        if (finalized == jobs.size()) {
            if (next >= listed.size() || dispatchStopped)
                break;
            continue;  // the window is free again: hand out more
        }
        Job* job = nullptr;
        {
            std::unique_lock<std::mutex> hold(lock);
            // Waits for the oldest unsettled job even if later ones are ready, which is what keeps
            // files and callbacks in stored order.
            workDone.wait(hold, [&] { return jobs[finalized].done; });
            job = &jobs[finalized];
        }
        ++finalized;  // from here on its temporary file is MoveIntoPlace's to remove
        try {
            if (job->failure)
                std::rethrow_exception(job->failure);
            if (!job->directory) {
                // A later entry with the same target may now be handed out. Its temporary file
                // cannot clash, as this same thread performs the rename before it hands out
                // anything more.
                pending.erase(job->target);
                MoveIntoPlace(job->temp, job->target);
                if (callback)
                    callback->OnPostUnzip(entries[job->index]);
            }
        } catch (...) {
            // With the workers stopped and the later temporary files removed,
            // the folders made for entries after the failing one go again,
            // deepest first.
            pool.Close();
            // Runs from the last job back to the one after the failure: with 6 jobs and job 2
            // failing, `finalized` is 3 and jobs 5, 4 and 3 are visited.
            for (std::size_t j = jobs.size(); j-- > finalized;) {
                std::error_code ignored;
                // fs::remove deletes a folder only when it is empty, so one that something else
                // has put files into stays, and the error is ignored.
                for (auto made = jobs[j].madeFolders.rbegin(); made != jobs[j].madeFolders.rend(); ++made)
                    fs::remove(*made, ignored);
            }
            throw;
        }
    }
}

// Shared body of the UnzipFile overloads. `open` returns the main handle, or null with the reason
// set. `reopen` may be empty, which rules out parallel extraction.
template <class Open>
bool Unzip(Open&& open, const Reopen& reopen, const std::string& outputPath, const std::string& password,
           ZipUtils::UnzipCallback* callback) {
    // Failures inside the block below are recorded here and reported after it, because the handle
    // lives in that block and is closed at its end.
    std::optional<std::string> failure;
    try {
        if (!fs::is_directory(outputPath))
            fs::create_directories(outputPath);
    } catch (const std::exception& e) {
        return FailUnzip(callback, "cannot create the output folder '" + outputPath + "': " + e.what());
    }
    try {
        std::string reason;
        std::vector<ListedEntry> listed;
        // This handle reads the entry list and serves the serial path; parallel workers open their
        // own.
        UnzHandle zip(open(reason));
        if (!zip) {
            failure = reason;
        } else if (!ListEntries(zip.get(), listed, reason)) {
            failure = reason;
        } else {
            std::vector<ZipEntry> entries;
            entries.reserve(listed.size());
            std::size_t files = 0;
            for (const ListedEntry& entry : listed) {
                // Keeps `entries` and `listed` in step, so one index serves both.
                entries.push_back(MakeEntry(entry.raw));
                files += entries.back().isDirectory ? 0 : 1;
            }
            // More threads than files would sit idle: 8 available threads and 3 files give 3. With
            // one file, or folders alone, the result is below 2 and the serial path is taken.
            const unsigned threads = static_cast<unsigned>(std::min<std::size_t>(ParallelWork::Threads(), files));
            // Asked after listing and before the first entry is extracted, so a refusal leaves at
            // most the output folder behind.
            if (callback && !callback->OnCheckArchive(entries))
                failure = "the archive was refused";
            else if (reopen && threads >= 2)
                ExtractInParallel(reopen, threads, listed, entries, outputPath, password, callback);
            else
                ExtractSerially(zip.get(), listed, entries, outputPath, password, callback);
        }
    } catch (const std::exception& e) {
        failure = e.what();
    }
    // The archive is closed before the callback hears the result.
    if (failure)
        return FailUnzip(callback, *failure);
    return Finish(callback, true);
}

} // namespace

// Reads the caller's stream directly and does not close it. The stream must be seekable, since
// minizip looks for the entry list from the end.
bool ZipUtils::UnzipFile(std::istream* inputStream, const std::string& outputPath, const std::string& password,
                         UnzipCallback* callback) {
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
        unzFile zip = unzOpen2_64("stream", &functions);
        if (!zip)
            reason = "the stream does not hold a readable zip archive";
        return zip;
    };
    // The empty Reopen forces serial extraction: a stream has a single read position that several
    // readers cannot share.
    return Unzip(open, Reopen(), outputPath, password, callback);
}

// First checks the end record against the file's size by hand, then lets minizip walk the entry
// list. Entry data is not read, so a damaged file inside the archive does not show up here.
bool ZipUtils::CheckArchive(const std::string& filePathName, std::string* reason) {
    // Always returns false, so a refusal can be a single return; `reason` may be null.
    auto refuse = [reason](std::string text) {
        if (reason)
            *reason = std::move(text);
        return false;
    };
    const int raw = ::open(filePathName.c_str(), O_RDONLY | O_CLOEXEC);
    if (raw < 0)
        return refuse("cannot open '" + filePathName + "': " + ErrnoText(errno));
    Host::Files::Fd fd(raw);
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return refuse("cannot read '" + filePathName + "': " + ErrnoText(errno));
    const auto size = static_cast<std::uint64_t>(info.st_size);
    // Fills `out` with exactly `count` bytes or fails. pread may return fewer than asked, so it
    // loops, and a signal only causes a retry. Reaching the end of the file early counts as
    // failure.
    auto readAt = [&](std::uint64_t offset, std::size_t count, std::vector<std::uint8_t>& out) {
        out.assign(count, 0);
        std::size_t done = 0;
        while (done < count) {
            const ssize_t n = ::pread(fd.get(), out.data() + done, count - done, static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    };
    // Zip fields are little-endian whatever the machine: the bytes 50 4B read as 0x4B50, and 50 4B
    // 05 06 as 0x06054B50.
    auto u16 = [](const std::vector<std::uint8_t>& b, std::size_t at) -> std::uint64_t { return b[at] | (b[at + 1] << 8); };
    auto u32 = [&](const std::vector<std::uint8_t>& b, std::size_t at) -> std::uint64_t {
        return u16(b, at) | (u16(b, at + 2) << 16);
    };
    auto u64 = [&](const std::vector<std::uint8_t>& b, std::size_t at) { return u32(b, at) | (u32(b, at + 4) << 32); };
    constexpr std::size_t END_SIZE = 22, LOCATOR_SIZE = 20, END64_SIZE = 56;
    if (size < END_SIZE)
        return refuse("the file is " + std::to_string(size) + " bytes, too short for an archive");

    // The end record is the last thing in the file: its comment runs exactly to the end.
    const std::size_t tailSize = static_cast<std::size_t>(std::min<std::uint64_t>(size, END_SIZE + 0xFFFF));
    std::vector<std::uint8_t> tail;
    if (!readAt(size - tailSize, tailSize, tail))
        return refuse("cannot read '" + filePathName + "'");
    std::optional<std::size_t> at;
    // Searches backwards from the last place the record fits. The comment length must equal the
    // bytes that follow the record, so a signature that merely occurs inside a comment or in data
    // is normally passed over. With a 5-byte comment the match is at tailSize - 27, where 27 - 22
    // is 5.
    for (std::size_t i = tailSize - END_SIZE + 1; i-- > 0;) {
        if (u32(tail, i) == 0x06054b50 && u16(tail, i + 20) == tailSize - i - END_SIZE) {
            at = i;
            break;
        }
    }
    if (!at)
        return refuse("no end of a central directory at the end of the file (cut short, or not an archive)");
    // Turns the place within the tail into a file offset: for a file of 100000 bytes, the tail
    // starts at 34443, and a match at 65535 gives 99978.
    std::uint64_t endRecord = size - tailSize + *at;
    std::uint64_t entries = u16(tail, *at + 10);
    std::uint64_t directorySize = u32(tail, *at + 12);
    std::uint64_t directoryOffset = u32(tail, *at + 16);
    // A field filled with ones means the real value did not fit and is in the zip64 record. The
    // locator that points to that record sits directly before the ordinary end record.
    if (entries == 0xFFFF || directorySize == 0xFFFFFFFF || directoryOffset == 0xFFFFFFFF) {
        std::vector<std::uint8_t> locator, end64;
        if (endRecord < LOCATOR_SIZE || !readAt(endRecord - LOCATOR_SIZE, LOCATOR_SIZE, locator) ||
            u32(locator, 0) != 0x07064b50)
            return refuse("the archive's zip64 end record cannot be found");
        const std::uint64_t end64Offset = u64(locator, 8);
        if (end64Offset + END64_SIZE > endRecord - LOCATOR_SIZE || !readAt(end64Offset, END64_SIZE, end64) ||
            u32(end64, 0) != 0x06064b50)
            return refuse("the archive's zip64 end record cannot be read");
        entries = u64(end64, 32);
        directorySize = u64(end64, 40);
        directoryOffset = u64(end64, 48);
        // In a zip64 archive the directory ends at the zip64 record, so the test below has to
        // compare with that place.
        endRecord = end64Offset;
    }
    // The directory must touch the end record: at offset 900 with 100 bytes, the record has to
    // begin at 1000. Bytes lost or added in between are found this way. The first comparison keeps
    // the subtraction from wrapping.
    if (directoryOffset > endRecord || directorySize != endRecord - directoryOffset)
        return refuse("the central directory (" + std::to_string(directorySize) + " bytes at " +
                      std::to_string(directoryOffset) + ") does not end where the end record begins (" +
                      std::to_string(endRecord) + " of " + std::to_string(size) + " bytes)");

    UnzHandle zip(unzOpen64(filePathName.c_str()));
    if (!zip)
        return refuse("'" + filePathName + "' is not a readable zip archive");
    // Walks every header, as the test above proves the directory's extent but not that its
    // contents can be read.
    std::uint64_t seen = 0;
    int result = unzGoToFirstFile(zip.get());
    while (result == UNZ_OK) {
        RawEntry entry;
        result = ReadCurrentEntry(zip.get(), entry);
        if (result != UNZ_OK)
            break;
        ++seen;
        result = unzGoToNextFile(zip.get());
    }
    if (result != UNZ_END_OF_LIST_OF_FILE)
        return refuse("cannot read the archive's entry list: " + MinizipErrorText(result));
    // Catches a list that ends cleanly but holds more or fewer entries than the end record claims.
    if (seen != entries)
        return refuse("the archive lists " + std::to_string(seen) + " entries, its end record says " +
                      std::to_string(entries));
    return true;
}

bool ZipUtils::UnzipFile(const std::string& filePathName, const std::string& outputPath, const std::string& password,
                         UnzipCallback* callback) {
    if (filePathName.empty() || outputPath.empty())
        return Finish(callback, false);
    // The archive is mapped once and every reader reads the mapping: reading
    // it through the zip library's buffered file calls costs a seek and a
    // read for every few kilobytes of every entry, on every thread.
    struct Mapping {
        void* data = MAP_FAILED;
        std::size_t size = 0;
        // Runs after Unzip has returned, when the handles are closed and the workers joined, so
        // nothing reads the mapping any more.
        ~Mapping() {
            if (data != MAP_FAILED)
                ::munmap(data, size);
        }
    } mapping;
    int fd = ::open(filePathName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return FailUnzip(callback, "cannot open '" + filePathName + "': " + ErrnoText(errno));
    struct stat info {};
    // mmap refuses a length of zero, and something other than a regular file may have no usable
    // size. In those cases, or if mmap itself fails, `data` stays MAP_FAILED and the fallback
    // below is used.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        mapping.size = static_cast<std::size_t>(info.st_size);
        // The mapping stays valid after the descriptor is closed, so the file need not be kept
        // open.
        mapping.data = ::mmap(nullptr, mapping.size, PROT_READ, MAP_PRIVATE, fd, 0);
    }
    ::close(fd);
    if (mapping.data != MAP_FAILED) {
        const std::span<const std::uint8_t> bytes(static_cast<const std::uint8_t*>(mapping.data), mapping.size);
        // Captures the span by value, so copies of this opener held by Reopen all refer to the
        // same mapped bytes, each with the position passed in.
        auto openMapped = [bytes](MemoryArchive& memory) -> unzFile {
            return OpenMemoryArchive(memory, bytes, "mapped");
        };
        // Read position of the main handle; it has to live until Unzip returns.
        MemoryArchive memory;
        auto open = [&](std::string& reason) -> unzFile {
            unzFile zip = openMapped(memory);
            if (!zip)
                reason = "'" + filePathName + "' is not a readable zip archive";
            return zip;
        };
        return Unzip(open, Reopen(openMapped), outputPath, password, callback);
    }
    // Not a plain file that can be mapped: read through the zip library.
    auto open = [&filePathName](std::string& reason) -> unzFile {
        unzFile zip = unzOpen64(filePathName.c_str());
        if (!zip)
            reason = "'" + filePathName + "' is not a readable zip archive";
        return zip;
    };
    // The memory argument is unused: each unzOpen64 call opens the file anew, so every handle has
    // its own position.
    Reopen reopen = [&filePathName](MemoryArchive&) -> unzFile { return unzOpen64(filePathName.c_str()); };
    return Unzip(open, reopen, outputPath, password, callback);
}

// Reads the caller's bytes in place without copying them, so they must stay valid and unchanged
// until the call returns.
bool ZipUtils::UnzipFile(std::span<const std::uint8_t> fileBytes, const std::string& outputPath,
                         const std::string& password, UnzipCallback* callback) {
    if (outputPath.empty())
        return Finish(callback, false);
    auto openMemory = [fileBytes](MemoryArchive& memory) -> unzFile {
        return OpenMemoryArchive(memory, fileBytes, "memory");
    };
    MemoryArchive memory;
    auto open = [&memory, &openMemory](std::string& reason) -> unzFile {
        unzFile zip = openMemory(memory);
        if (!zip)
            reason = "the bytes do not hold a readable zip archive";
        return zip;
    };
    // Workers can share the bytes because each passes its own MemoryArchive to `openMemory`.
    return Unzip(open, Reopen(openMemory), outputPath, password, callback);
}

} // namespace VornEngine
