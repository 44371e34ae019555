#pragma once
// The unzip of one update package, or of the packaged data set, into the hot
// update's stage (HotfixStage.h). Before anything is written it refuses an
// archive that would write more than it may:
//   - more than MAX_ENTRIES entries;
//   - for an update package, a file entry its rules allow that is larger
//     (by its header) than the size the description lists for it, or a
//     record larger than MAX_RECORD_BYTES;
//   - more bytes in the entries it would write than the data folder has free.
// (The unzip itself never writes an entry past the size its header states.)
// While unzipping, an update package writes only the entries its rules allow:
// the files the description lists under the package's version, the records
// it may carry, and their folders. Any other entry is not extracted: a file
// listed under another version is left to that version's package (logged),
// anything else is refused with a warning naming it.
//
// Worker thread (the unzip's callbacks); reason() and the base's fields are
// read by the main thread once done() is set.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "Core/Routine/ThreadTasks.h"

namespace VornEngine::Core {

class StageUnpackCallback : public UnpackCallback {
public:
    static constexpr std::size_t MAX_ENTRIES = 100000;
    static constexpr std::int64_t MAX_RECORD_BYTES = 8 * 1024 * 1024;

    /// What an update package may write, by entry name as OutsideName::Confine
    /// gives it ("Android/lua/main.lua", folders without the last "/").
    struct Rules {
        std::string version;
        /// Files the description lists under this version, with their listed
        /// size (0 or less: none listed, the entry's header bounds it).
        std::map<std::string, std::int64_t> files;
        /// Files the description lists under another version, with that version.
        std::map<std::string, std::string> otherVersions;
        /// The records the package may carry.
        std::set<std::string> records;
        /// The folders of the files and records above.
        std::set<std::string> folders;
    };
    /// Bytes free in the data folder; none when it cannot be told.
    using FreeSpace = std::function<std::optional<std::uint64_t>()>;
    /// Hears `entryPoint` after each file entry written (the kill tests' hook).
    using Notify = std::function<void(std::string_view point)>;

    /// The packaged data set: every entry is written; only the entry count and the free space are checked.
    StageUnpackCallback(int maxCount, FreeSpace freeSpace, Notify notify, std::string entryPoint);
    /// An update package: only what `rules` allow.
    StageUnpackCallback(int maxCount, FreeSpace freeSpace, Notify notify, std::string entryPoint,
                        std::shared_ptr<const Rules> rules);

    /// Why the archive was refused before anything was written; "" otherwise.
    /// Read after done().
    const std::string& reason() const { return m_reason; }

    bool OnCheckArchive(const std::vector<ZipUtils::ZipEntry>& entries) override;
    bool OnPreUnzip(const ZipUtils::ZipEntry& entry) override;
    void OnPostUnzip(const ZipUtils::ZipEntry& entry) override;

private:
    /// The size limit of a file entry that may be written (-1: its header), or none when it may not.
    std::optional<std::int64_t> Allowance(const std::string& name) const;
    bool Refuse(std::string reason);

    FreeSpace m_freeSpace;
    Notify m_notify;
    std::string m_entryPoint;
    std::shared_ptr<const Rules> m_rules;
    std::string m_reason;
};

} // namespace VornEngine::Core
