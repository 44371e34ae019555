#pragma once
// Unpacking and packing zip archives.
//
// Unzipping writes every entry below the output folder and nowhere else:
// before anything is written, every entry name is checked (OutsideName), and
// an archive with a name that is absolute, names a drive, contains a NUL, or
// climbs out of the output folder through ".." is refused as a whole. A file
// entry is written to a temporary file ("<target>.unzip-tmp") beside its
// target and renamed over it when complete, so a damaged entry never replaces
// an existing file with a partial one. An entry yields exactly the size its
// header states: no byte past it is written, and one that ends short fails.
// Each entry is read on its own (the archive is positioned at it), so entries
// need not be extracted in stored order. A
// file's folder is not created for it: an archive lists a folder entry before
// the files inside it (files at the top level excepted), otherwise the file
// cannot be created and the unzip fails.
//
// Every unzip and zip operation ends with exactly one OnFinished(result) on
// its callback (when one is given), with the value it returns; failures are
// logged at error level with the operation's prefix ("[ZipUtility.UnzipFile]: "
// + the cause). No operation throws, except what a callback's own OnFinished
// throws.
//
// Stateless: any thread (the worker thread unzips the data set); callbacks run
// on the calling thread.
#include <chrono>
#include <cstdint>
#include <istream>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

namespace VornEngine {

class ZipUtils {
public:
    /// One item of an archive as callbacks see it.
    struct ZipEntry {
        /// Relative "/"-separated path as stored; folder names end with "/".
        std::string name;
        bool isDirectory = false;
        /// Uncompressed size in bytes (0 for folders, and while packing until
        /// the file has been read).
        std::int64_t size = 0;
        /// The entry's time stamp: wall-clock time without a zone, as zip
        /// archives store it (packing stamps the local time now).
        std::chrono::local_seconds dateTime{};
    };

    class UnzipCallback {
    public:
        virtual ~UnzipCallback() = default;
        /// Once, after every entry name has been checked and before anything
        /// is written, with the archive's entries in stored order; false
        /// refuses the whole archive (the unzip fails, and the callback logs
        /// its own reason). The base accepts.
        virtual bool OnCheckArchive(const std::vector<ZipEntry>& entries);
        /// True to extract the entry; the base extracts everything.
        virtual bool OnPreUnzip(const ZipEntry& entry);
        /// After a file entry has been written; the base does nothing.
        virtual void OnPostUnzip(const ZipEntry& entry);
        /// Once, when the unzip ends, with its result; the base does nothing.
        virtual void OnFinished(bool result);
    };

    class ZipCallback {
    public:
        virtual ~ZipCallback() = default;
        /// True to include the entry (a folder: with everything inside).
        virtual bool OnPreZip(const ZipEntry& entry);
        /// After the entry (a folder: with its content) has been added.
        virtual void OnPostZip(const ZipEntry& entry);
        /// Once, when the packing ends, with its result.
        virtual void OnFinished(bool result);
    };

    /// Size of the block through which entry data is copied.
    static constexpr std::size_t COPY_BUFFER_SIZE = 256 * 1024;
    /// Compression level of packed entries.
    static constexpr int COMPRESSION_LEVEL = 6;

    /// Unzips a seekable stream holding an archive into `outputPath` (created
    /// when missing). A null stream or an empty output path: false at once.
    /// An unreadable archive is logged and reported as false.
    static bool UnzipFile(std::istream* inputStream, const std::string& outputPath, const std::string& password = "",
                          UnzipCallback* callback = nullptr);
    /// True when the file is a whole archive: its central directory is found
    /// at the end, ends where the end record begins (nothing missing, nothing
    /// extra), and every entry it lists can be read. Otherwise false, with the
    /// reason. Writes nothing, logs nothing. Any thread.
    static bool CheckArchive(const std::string& filePathName, std::string* reason = nullptr);
    /// Unzips the archive file; both paths must be non-empty. An archive that
    /// cannot be opened or read is logged and reported as false.
    static bool UnzipFile(const std::string& filePathName, const std::string& outputPath,
                          const std::string& password = "", UnzipCallback* callback = nullptr);
    /// Unzips an archive held in memory.
    static bool UnzipFile(std::span<const std::uint8_t> fileBytes, const std::string& outputPath,
                          const std::string& password = "", UnzipCallback* callback = nullptr);

    /// Packs the listed files into `outputFile`: file i is stored under parent
    /// path i ("<parent>/<file name>", or the file name alone for an empty
    /// parent). Every path must be an existing file; the lists must have the
    /// same length. The archive is written to "<outputFile>.tmp" and renamed
    /// into place when complete.
    static bool Zip(const std::vector<std::string>& files, const std::vector<std::string>& parentPaths,
                    const std::string& outputFile, const std::string& password = "", ZipCallback* callback = nullptr);
    /// Packs files and whole folders at the top level of the archive; a file
    /// whose extension (with its dot, e.g. ".meta") is in `ignoreExtensions`
    /// is left out, inside folders too. Folder content is added in name order.
    static bool Zip(const std::vector<std::string>& fileOrDirectoryArray, const std::string& outputFile,
                    const std::unordered_set<std::string>& ignoreExtensions, const std::string& password = "",
                    ZipCallback* callback = nullptr);
};

} // namespace VornEngine
