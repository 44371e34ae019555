#pragma once
// Where the hot update unpacks before anything reaches the data set, and how
// what it unpacked is moved into place, so that a kill at any moment leaves
// the data set either as it was or complete, never a mix:
//
//   1. Clear, then unpack into the stage "<data root>/HotfixStage" (package
//      entries land in "<stage>/<platform>/...", as they would in the data root);
//   2. the caller checks what is there (hashes, records);
//   3. Commit: write the journal "<data root>/HotfixCommit.json" (atomically,
//      flushed) naming the step and the packages to delete; move every staged
//      file of the platform folder over
//      its place below the bundle root, the data set's records (RECORDS) last;
//      delete the packages; remove the stage; delete the journal.
//   4. Recover, at every start before the data set is read: a journal means
//      a commit was under way, and it is finished (from the moves on; what has
//      already moved is no longer in the stage). A stage without a journal is
//      an unpack that never committed, and the data set is as it was before
//      it; the stage is left for the next Clear. Then leftover "*.unzip-tmp"
//      files below the bundle root and empty "*.download" files in the data
//      root are deleted.
//
// What the stage holds outside the platform folder is not part of the data
// set: it is left out (logged).
//
// The staged files are not flushed to disk before the journal: that would
// cost the whole data set's write to the disk on every update. A killed
// process loses nothing the file system has taken; a power loss in the middle
// of a commit is left to the file system's own ordering.
//
// The test hook hears each point a kill test may stop at: "<step>.journal"
// (the journal is written), "<step>.move" (after each data file moved),
// "<step>.records" (the records moved), "<step>.cleanup" (the packages
// deleted, the stage and journal not yet).
//
// Clear: any thread (the hot update runs it on the worker, after earlier
// unzips). Discard, Commit and Recover: main thread, never while an unzip into
// the stage runs.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace VornEngine::Core {

class HotfixStage {
public:
    static constexpr const char* STAGE_FOLDER = "HotfixStage";
    static constexpr const char* JOURNAL_FILE = "HotfixCommit.json";
    /// The data set's own records, relative to the bundle root: written last,
    /// so a data set whose records are new is complete.
    static constexpr std::array<const char*, 2> RECORDS = {"config/VersionConfig.json", "config/AppResConfig.json"};

    using Hook = std::function<void(std::string_view point)>;

    /// `dataRoot`: the persistent data folder; `platform`: the bundle root's
    /// folder name inside it.
    HotfixStage(std::string dataRoot, std::string platform, Hook hook = {});

    /// "<data root>/HotfixStage": where unzips write.
    const std::string& folder() const { return m_folder; }
    /// Where the staged copy of a file of the data set is ("<stage>/<platform>/<relative>").
    std::string StagedPath(const std::string& relative) const;
    /// Where the file is in the data set ("<bundle root>/<relative>").
    std::string BundlePath(const std::string& relative) const;

    /// Removes the stage and creates it empty. False, with the reason, when it cannot.
    bool Clear(std::string* error) const;
    /// Removes the stage (an unpack that failed); a failure is logged.
    void Discard() const;
    /// Step 3 above; `packages` are file names in the data root. False, with
    /// the reason, when something could not be done: the journal then stays
    /// (when it was written), so the next start finishes the commit.
    bool Commit(const std::string& step, const std::vector<std::string>& packages, std::string* error) const;
    /// Step 4 above. False, with the reason, when an interrupted commit could
    /// not be finished (its journal stays for the next start).
    bool Recover(std::string* error) const;

private:
    bool MoveStaged(const std::string& step, std::string* error) const;
    bool Finish(const std::string& step, const std::vector<std::string>& packages, std::string* error) const;
    void Sweep() const;
    void Notify(const std::string& point) const;

    std::string m_dataRoot;
    std::string m_platform;
    std::string m_folder;
    std::string m_journal;
    Hook m_hook;
};

} // namespace VornEngine::Core
