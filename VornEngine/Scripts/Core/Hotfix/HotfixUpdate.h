#pragma once
// The hot update: brings the data set on the device up to date before the
// scripts start, reporting every step to a HotfixEventCallback.
//
//     HotfixUpdate::SetRemoteRoots(hotfixRootUrl, filesPath);   // or set the two statics
//     HotfixUpdate::Instance()->Initialize(observer);
//     ... frames ... observer hears InitVersion, CheckBase, [UnpackBase],
//     InitUpdate, CheckUpdate, [DownloadUpdate, UnpackUpdate], HotfixFinished
//     (or HotfixFailed with a message).
//
// The steps, each reported before it works:
//   InitVersion    finishes what a killed run left (HotfixStage::Recover),
//                  then reads the built-in AppConfig and the device's
//                  AppResConfig and VersionConfig ("<bundle root>/config/<name>.json").
//   CheckBase      the packaged data set ("<raw data>/Android.zip") must be
//                  unpacked when the bundle root is missing, the device's data
//                  is older than the application, a listed file is missing,
//                  or there is no file list. No application version:
//                  HotfixFailed "Installation package error".
//   UnpackBase     unzips the packaged set into the stage on the worker
//                  thread (on Android read whole through one engine web
//                  request first), then moves it into the persistent data folder.
//   InitUpdate     (not in run model TestRelease, which finishes here) GETs
//                  RemoteLastVersionRoot + "HotfixConfig.json": "request
//                  error. " + the cause when the request fails, "parse error." when the
//                  text is not a description (or anything below throws),
//                  "null" for the text null; hotfix false finishes at once.
//   CheckUpdate    every listed file whose MD5 differs from its hash (exact,
//                  case-sensitive comparison) is deleted and its version
//                  queued; a missing file queues its version too.
//   DownloadUpdate downloads RemoteRoot + v + "/HotfixRes.zip" to
//                  "<persistent data>/<v>.zip" for each queued version whose
//                  package is not already there (DownloadPro).
//   UnpackUpdate   unzips the packages in ascending version order into the
//                  stage, checks every listed file, moves the stage into place
//                  and deletes the packages.
//   HotfixFinished broadcasts "HOTFIX_FINISHED" (which starts the scripts),
//                  then reports HotfixFinished.
//
// Where the data set could end up partial, mixed or unchecked, the update
// stops with HotfixFailed instead of going on, so the scripts never start from
// it:
//   - every name from the description that becomes a local path is confined
//     (OutsideName): a listed path must stay below the bundle root, and a
//     version must be a version text (digits and dots that VersionConfig
//     parses, at most MAX_VERSION_LENGTH characters), since it names
//     "<persistent data>/<v>.zip" and a folder of the url; a description with
//     more than MAX_FILE_INFOS entries, or with any name refused, is "parse
//     error." before anything is touched;
//   - the description is read into at most MAX_DESCRIPTION_BYTES ("request
//     error. " followed by the reason past it, as for every request failure:
//     "timed out", "HTTP 404 NotFound", ...);
//   - every request has a connect and a stall time-out (`timeouts`), the
//     description request a total one too; a failed package download is tried
//     again after a back-off (1 s, doubling), resuming its temporary file, up
//     to DOWNLOAD_RETRY_COUNT times, then fails with DOWNLOAD_ERROR + url +
//     ": " + the cause ("timed out", "HTTP 404 NotFound", ...);
//   - a downloaded package is moved into place as "<v>.zip" only when it is a
//     whole archive (ZipUtils::CheckArchive);
//   - unpacking writes into a stage, never into the data set (HotfixStage.h).
//     The packages are unpacked in ascending version order; each writes only
//     the files the description lists under its version and the data set's
//     records, no entry past the size the description lists, nothing past
//     the free space of the data folder (StageUnpackCallback.h). After the
//     last package every listed file is hashed (the staged copy when there is
//     one) and compared with its hash without regard to case; a record the
//     description does not list is kept only when it parses and its version
//     is not older than the device's (else it is dropped, logged). Only then
//     is the stage moved into place, the records last, and the packages
//     deleted. A failed unzip fails with UNPACK_ERROR + the version (and the
//     reason, when the archive was refused before writing), a mismatch with
//     VERIFY_ERROR + the path; the package concerned is deleted, so the next
//     start downloads it again, and the data set is left as it was;
//   - the packaged data set goes through the stage the same way (no hashes:
//     it is part of the application); one that cannot be read fails with
//     "Installation package error";
//   - a start first finishes a commit that a killed process left (or drops a
//     stage that never committed) and removes leftover "*.unzip-tmp" and
//     empty "*.download" files, before anything reads the data set.
// Progress over no downloads (every package already there) is 1.
//
// The component singleton on "VornEngine/HotfixUpdate"; its frame update
// completes the waiting step. Main thread; unzipping runs on the framework's
// worker thread.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Core/Config/AppConfig.h"
#include "Core/Config/AppResConfig.h"
#include "Core/Config/HotfixConfig.h"
#include "Core/Config/VersionConfig.h"
#include "Core/Hotfix/HotfixEvent.h"
#include "Core/Hotfix/HotfixStage.h"
#include "Core/Hotfix/StageUnpackCallback.h"
#include "Core/Singleton/ComponentSingleton.h"
#include "Core/Singleton/ComponentSingletonPath.h"
#include "host/net/http/HttpResponse.h"

namespace VornEngine::Core {

class DownloadHandlerPro;

class HotfixUpdate : public ComponentSingleton<HotfixUpdate> {
public:
    static constexpr ComponentSingletonPath componentSingletonPath{"VornEngine/HotfixUpdate"};

    /// Followed by the cause ("timed out", "HTTP 404 NotFound", ...).
    static constexpr const char* REQUEST_ERROR = "request error. ";
    static constexpr const char* PARSE_ERROR = "parse error.";
    static constexpr const char* NULL_ERROR = "null";
    static constexpr const char* INSTALLATION_PACKAGE_ERROR = "Installation package error";
    /// Followed by the package's version (or "base" for the packaged set),
    /// and ": " + the reason when the archive was refused before writing.
    static constexpr const char* UNPACK_ERROR = "unpack error. ";
    /// Followed by the url and the download's own error.
    static constexpr const char* DOWNLOAD_ERROR = "download error. ";
    /// Followed by the path of the first file whose hash does not match.
    static constexpr const char* VERIFY_ERROR = "verify error. ";
    /// Further attempts of a failed package download before the update fails.
    static constexpr int DOWNLOAD_RETRY_COUNT = 3;
    /// Longest description read, in bytes.
    static constexpr std::size_t MAX_DESCRIPTION_BYTES = 8 * 1024 * 1024;
    /// Most entries a description may list.
    static constexpr std::size_t MAX_FILE_INFOS = 50000;
    /// Longest version text.
    static constexpr std::size_t MAX_VERSION_LENGTH = 64;

    /// The time-outs of the update's requests, in milliseconds (the package
    /// downloads take theirs from DownloadPro::timeouts).
    struct Timeouts {
        int connectMs = 15000;
        /// A stall: fewer than stallMinBytes arrive within stallMs.
        int stallMs = 30000;
        int stallMinBytes = 1024;
        /// The whole description request.
        int descriptionTotalMs = 60000;
        /// The wait before the first retry of a package download; each
        /// further retry waits twice as long. Host real time.
        int retryBackoffMs = 1000;
    };
    static Timeouts timeouts;

    /// Test seam: hears each point a kill test may stop the process at:
    /// "base.entry" / "update.entry" (after each file entry unpacked into the
    /// stage; worker thread), "base.staged" / "update.staged" (unpacked and
    /// checked, before the commit), and the commit's points (HotfixStage.h)
    /// with the step "base" or "update". Empty: none. Tests only.
    using TestHook = std::function<void(std::string_view point)>;
    static void SetTestHook(TestHook hook);
    /// Test seam: the free bytes of the data folder (none: unknown). Empty: the
    /// file system's own figure. Tests only.
    using FreeSpace = std::function<std::optional<std::uint64_t>(const std::string& folder)>;
    static void SetFreeSpaceForTests(FreeSpace freeSpace);

    /// "a.b.c" or "a.b.c.d" (more parts allowed): digits and single dots that
    /// VersionConfig parses, at most MAX_VERSION_LENGTH characters. What a
    /// description's version must be.
    static bool IsVersionName(const std::string& version);
    /// Expected entry count of an update package's unpack progress.
    static constexpr int UPDATE_UNPACK_COUNT = 100;

    /// "<hot-update root>/<os tag>/", set before Initialize.
    inline static std::string RemoteRoot;
    /// RemoteRoot + "<files path>/": the folder of the current HotfixConfig.json.
    inline static std::string RemoteLastVersionRoot;

    HotfixUpdate();
    ~HotfixUpdate() override;

    /// The device's operating-system tag: "TVOS" on tvOS, else from the
    /// profile's operating-system text (upper-cased), the first that matches:
    /// WINDOWS; OSX (OSX or MAC); IOS (IOS, IPHONE, IPAD); LINUX; ANDROID
    /// (FIREOS when the device model names AMAZON); BLACKBERRY; else UNKNOWN.
    static std::string OperatingSystemTag();
    /// RemoteRoot = "{0}/{1}/" of hotfixRoot and the lower-cased tag;
    /// RemoteLastVersionRoot = "{0}{1}/" of RemoteRoot and filesPath.
    static void SetRemoteRoots(const std::string& hotfixRoot, const std::string& filesPath);

    /// Stores the observer and runs the procedure from its first step; a
    /// second call starts it again with every list rebuilt (what the first
    /// run still reports is dropped). A null observer is refused (logged).
    void Initialize(std::shared_ptr<HotfixEventCallback> eventCallback);
    /// Reports HotfixFailed with the message.
    void HotfixFailed(const std::string& errorMsg);
    /// The description delivered by the platform's HTTP client: its body goes
    /// through the same parsing and outcomes as the engine request's.
    void RequestHotfixConfigSucceed(const Host::Http::HttpResponse& response);
    /// Reports HotfixFailed "request error. ".
    void RequestHotfixConfigFailled(const Host::Http::HttpResponse& response);

    // State, for the observer and for tests.
    const std::shared_ptr<HotfixEventCallback>& eventCallback() const { return m_eventCallback; }
    /// Versions to download, in order of first appearance (CheckUpdate).
    const std::vector<std::string>& downloadFiles() const { return m_downloadFiles; }
    const std::vector<std::shared_ptr<DownloadHandlerPro>>& downloadHandlers() const { return m_downloadHandlers; }
    /// Download attempts made so far for the packages, all versions together.
    int downloadAttempts() const { return m_downloadAttempts; }
    /// The host real time (s) at which each attempt started, in order.
    const std::vector<double>& downloadAttemptTimes() const { return m_downloadAttemptTimes; }
    /// The versions in the order UnpackUpdate unpacked them.
    const std::vector<std::string>& unpackOrder() const { return m_unpackOrder; }

protected:
    void InitializeSingleton() override;
    /// Completes the waiting step (see the file comment).
    void Update() override;
    /// Stops downloads still running for this update.
    void OnDestroyed() override;

private:
    struct PendingDownload {
        std::string version;
        std::string url;
        std::string savePath;
        int attempts = 0;
        double retryAt = -1;  // host real time of the next attempt; -1: none due
    };

    void Report(HotfixEvent e);
    void Fail(const std::string& errorMsg);
    bool Current(std::uint64_t run) const { return run == m_run && m_eventCallback; }

    void InitVersion();
    void CheckBase();
    void UnpackBase();
    void InitUpdate();
    /// The description's text: parse, then CheckUpdate / DownloadUpdate or
    /// the finish, all under one guard that reports "parse error.".
    void HandleHotfixConfigText(const std::string& text);
    void CheckUpdate();
    void DownloadUpdate();
    /// Starts (another) attempt of the pending download i.
    void StartDownload(std::size_t i);
    void UnpackUpdate();
    /// The base unpack has ended: commit it, then InitUpdate.
    void BaseUnpacked();
    /// Every package has been unpacked: check, commit, finish.
    void UpdateUnpacked();
    /// Every listed file (its staged copy when there is one) against its hash,
    /// case ignored. False after reporting HotfixFailed.
    bool VerifyUpdate();
    /// Drops each unlisted record in the stage that does not parse or is older than the device's.
    void CheckStagedRecords();
    /// The rules of the package of `version` (see StageUnpackCallback).
    std::shared_ptr<const StageUnpackCallback::Rules> PackageRules(const std::string& version) const;
    void Finished();
    void CancelDownloads();
    /// Queues the stage's clearing on the worker, after any unzip still queued.
    void ClearStageLater();
    HotfixStage Stage() const;

    std::shared_ptr<HotfixEventCallback> m_eventCallback;
    std::shared_ptr<StageUnpackCallback> m_unpackBaseCallback;
    AppConfig m_appConfig;
    std::optional<VersionConfig> m_version;
    std::optional<VersionConfig> m_rawVersion;
    std::optional<AppResConfig> m_appResConfig;
    std::optional<HotfixConfig> m_hotfix;
    std::set<std::string> m_downloadHashSet;
    std::vector<std::string> m_downloadFiles;
    std::vector<std::shared_ptr<DownloadHandlerPro>> m_downloadHandlers;
    std::vector<PendingDownload> m_pendingDownloads;  // one per handler, same order
    std::vector<std::shared_ptr<StageUnpackCallback>> m_unpackUpdateCallbacks;  // in m_unpackOrder
    std::uint64_t m_run = 0;  // counts Initialize calls; late reports of an earlier run are dropped
    int m_downloadAttempts = 0;
    std::vector<double> m_downloadAttemptTimes;
    std::vector<std::string> m_unpackOrder;
};

inline HotfixUpdate::Timeouts HotfixUpdate::timeouts{};

} // namespace VornEngine::Core
