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
//   InitVersion    reads the built-in AppConfig and the device's AppResConfig
//                  and VersionConfig ("<bundle root>/config/<name>.json").
//   CheckBase      the packaged data set ("<raw data>/Android.zip") must be
//                  unpacked when the bundle root is missing, the device's data
//                  is older than the application, a listed file is missing,
//                  or there is no file list. No application version:
//                  HotfixFailed "Installation package error".
//   UnpackBase     unzips the packaged set into the persistent data folder on
//                  the worker thread (on Android read whole through one engine
//                  web request first).
//   InitUpdate     (not in run model TestRelease, which finishes here) GETs
//                  RemoteLastVersionRoot + "HotfixConfig.json": "request
//                  error. " when the request fails, "parse error." when the
//                  text is not a description (or anything below throws),
//                  "null" for the text null; hotfix false finishes at once.
//   CheckUpdate    every listed file whose MD5 differs from its hash (exact,
//                  case-sensitive comparison) is deleted and its version
//                  queued; a missing file queues its version too.
//   DownloadUpdate downloads RemoteRoot + v + "/HotfixRes.zip" to
//                  "<persistent data>/<v>.zip" for each queued version whose
//                  package is not already there (DownloadPro).
//   UnpackUpdate   unzips the packages in version order (a later one overwrites
//                  an earlier one), deleting each package when its unzip ends.
//   HotfixFinished broadcasts "HOTFIX_FINISHED" (which starts the scripts),
//                  then reports HotfixFinished.
//
// Where the data set could end up partial or unchecked, the update stops with
// HotfixFailed instead of going on, so the scripts never start from it:
//   - a failed unzip (base or package) fails with UNPACK_ERROR; a failed
//     package is deleted, so the next start downloads it again;
//   - a failed download is retried (resuming its temporary file) up to
//     DOWNLOAD_RETRY_COUNT times, then fails with DOWNLOAD_ERROR;
//   - after UnpackUpdate every listed file is hashed again and compared with
//     its hash without regard to case; a mismatch fails with VERIFY_ERROR and
//     deletes the file. So a stale or corrupt package left on the device is
//     never trusted: it is unpacked, checked, and either fails or passes;
//   - the packaged data set that cannot be read fails with "Installation
//     package error";
//   - a listed path that is absolute or climbs out of the bundle root is
//     refused ("parse error."), as nothing outside the data set may be deleted.
// Progress over no downloads (every package already there) is 1.
//
// The component singleton on "VornEngine/HotfixUpdate"; its frame update
// completes the waiting step. Main thread; unzipping runs on the framework's
// worker thread.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Core/Config/AppConfig.h"
#include "Core/Config/AppResConfig.h"
#include "Core/Config/HotfixConfig.h"
#include "Core/Config/VersionConfig.h"
#include "Core/Hotfix/HotfixEvent.h"
#include "Core/Singleton/ComponentSingleton.h"
#include "Core/Singleton/ComponentSingletonPath.h"
#include "host/net/http/HttpResponse.h"

namespace VornEngine::Core {

class DownloadHandlerPro;
class UnpackCallback;

class HotfixUpdate : public ComponentSingleton<HotfixUpdate> {
public:
    static constexpr ComponentSingletonPath componentSingletonPath{"VornEngine/HotfixUpdate"};

    static constexpr const char* REQUEST_ERROR = "request error. ";
    static constexpr const char* PARSE_ERROR = "parse error.";
    static constexpr const char* NULL_ERROR = "null";
    static constexpr const char* INSTALLATION_PACKAGE_ERROR = "Installation package error";
    /// Followed by the package's version (or "base" for the packaged set).
    static constexpr const char* UNPACK_ERROR = "unpack error. ";
    /// Followed by the url and the download's own error.
    static constexpr const char* DOWNLOAD_ERROR = "download error. ";
    /// Followed by the path of the first file whose hash does not match.
    static constexpr const char* VERIFY_ERROR = "verify error. ";
    /// Further attempts of a failed package download before the update fails.
    static constexpr int DOWNLOAD_RETRY_COUNT = 3;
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
    void UnpackUpdate();
    /// Every listed file against its hash, case ignored. False after reporting HotfixFailed.
    bool VerifyUpdate();
    void Finished();
    void CancelDownloads();

    std::shared_ptr<HotfixEventCallback> m_eventCallback;
    std::shared_ptr<UnpackCallback> m_unpackBaseCallback;
    AppConfig m_appConfig;
    std::optional<VersionConfig> m_version;
    std::optional<VersionConfig> m_rawVersion;
    std::optional<AppResConfig> m_appResConfig;
    std::optional<HotfixConfig> m_hotfix;
    std::set<std::string> m_downloadHashSet;
    std::vector<std::string> m_downloadFiles;
    std::vector<std::shared_ptr<DownloadHandlerPro>> m_downloadHandlers;
    std::vector<PendingDownload> m_pendingDownloads;  // one per handler, same order
    std::vector<std::shared_ptr<UnpackCallback>> m_unpackUpdateCallbacks;
    std::uint64_t m_run = 0;  // counts Initialize calls; late reports of an earlier run are dropped
    int m_downloadAttempts = 0;
};

} // namespace VornEngine::Core
