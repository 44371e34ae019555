#pragma once
// Scripted stand-ins for the Android side of the Java bridge: the framework
// plugin (package "com.helvane.vornkit": App, core.Utils and the expansion-file
// downloader) and the few Android framework classes the client reads (the
// current activity with its package manager, android.os.Environment,
// android.os.Build) and the game's own bridge class.
//
// Constructing an AndroidStandIn defines those classes in JavaWorld;
// destroying it joins its threads and removes them again. Every call reaches
// JavaWorld's call record. Expansion downloads are scripted: each
// "downloadExpansion" takes the next queued ObbDownloadScript and plays its
// reports through the registered listener proxy, inline, k frames later
// (through the main-thread hand-off), or from a thread of its own. The
// configuration can be read from a JSON file (host/android/README.md).
//
// Threads: the setters and the queue may be used from any thread; scripted
// reports run on the thread their delivery names.
#include <memory>
#include <string>
#include <vector>

#include "host/android/JavaBridge.h"

namespace Host {

namespace AndroidClasses {
inline constexpr const char* APP = "com.helvane.vornkit.App";
inline constexpr const char* UTILS = "com.helvane.vornkit.core.Utils";
inline constexpr const char* OBB_DOWNLOADER = "com.helvane.vornkit.obbdownloader.ObbDownloader";
inline constexpr const char* OBB_LISTENER = "com.helvane.vornkit.obbdownloader.core.download.ObbDownloadListener";
inline constexpr const char* ENVIRONMENT = "android.os.Environment";
inline constexpr const char* ACTIVITY = "android.app.Activity";
inline constexpr const char* PACKAGE_MANAGER = "android.content.pm.PackageManager";
inline constexpr const char* PACKAGE_INFO = "android.content.pm.PackageInfo";
inline constexpr const char* FILE = "java.io.File";
/// The game's own bridge class (device identifier, country code, clipboard).
inline constexpr const char* GAME_NATIVE = "com.Morvane.Valdrun.VDNNative";
inline constexpr const char* BUILD = "android.os.Build";
} // namespace AndroidClasses

/// How a scripted report reaches the client.
enum class JavaDelivery {
    /// Inside the Java call that started it.
    Inline,
    /// From the main-thread hand-off, `frames` frames later (at least 1); each
    /// later step one frame after the one before.
    NextFrame,
    /// From a thread the stand-in starts (and joins).
    Thread,
};

/// One report of the expansion downloader: the listener method name
/// ("onProgress", "onSuccess", "onFailed", "onPause", "onAbort", "onError")
/// with its int (progress, error code) or boolean (pause) argument.
struct ObbDownloadStep {
    std::string method;
    int value = 0;

    static ObbDownloadStep Progress(int percent) { return {"onProgress", percent}; }
    static ObbDownloadStep Success() { return {"onSuccess", 0}; }
    static ObbDownloadStep Failed() { return {"onFailed", 0}; }
    static ObbDownloadStep Pause(bool pause) { return {"onPause", pause ? 1 : 0}; }
    static ObbDownloadStep Abort() { return {"onAbort", 0}; }
    static ObbDownloadStep Error(int code) { return {"onError", code}; }
};

/// What one "downloadExpansion" does.
struct ObbDownloadScript {
    std::vector<ObbDownloadStep> steps;
    JavaDelivery delivery = JavaDelivery::Inline;
    int frames = 1;
    /// Writes the main expansion file just before an "onSuccess" report, as a
    /// finished download leaves it.
    bool createMainFileOnSuccess = true;
};

class AndroidStandIn {
public:
    struct Settings {
        std::string packageName = "com.tavik.vdn";
        int versionCode = 1;
        std::string deviceId = "DEV-1";
        /// False: the game's bridge class answers GetDeviceIdentifier with
        /// null, as a device that gives none (the plugin still answers deviceId).
        bool gameAnswersDeviceId = true;
        std::string deviceCountry = "US";
        std::string clipboard;
        /// Static field "MANUFACTURER" of android.os.Build.
        std::string manufacturer = "TST";
        /// "mounted", or any other state of external storage.
        std::string storageState = "mounted";
        /// Root of external storage; expansion files live under
        /// "<root>/Android/obb/<package>". Empty: "<persistent data>/external".
        std::string storageDirectory;
        /// Scripts for the coming "downloadExpansion" calls, in order.
        std::vector<ObbDownloadScript> downloads;
    };

    AndroidStandIn();
    explicit AndroidStandIn(Settings settings);
    ~AndroidStandIn();
    AndroidStandIn(const AndroidStandIn&) = delete;
    AndroidStandIn& operator=(const AndroidStandIn&) = delete;

    /// Reads settings from a JSON file. A missing file, bad JSON or a wrong
    /// value logs "[AndroidStandIn] <file>: <reason>" as an error and changes
    /// nothing; returns whether the settings were taken.
    bool LoadConfig(const std::string& path);
    /// The same for JSON text; `origin` names it in the error line.
    bool LoadConfigText(const std::string& text, const std::string& origin = "config");

    void SetStorageState(const std::string& state);
    void SetStorageDirectory(const std::string& directory);
    void SetVersionCode(int versionCode);
    /// Queues the script of the next "downloadExpansion" not yet scripted.
    void QueueDownload(ObbDownloadScript script);

    /// Settings as they are now.
    Settings settings() const;
    /// The activity object handed out as the current activity.
    JavaRef activity() const;
    /// "<storage>/Android/obb/<package>".
    std::string ExpansionDirectory() const;
    /// "<storage>/Android/obb/<package>/main.<version>.<package>.obb", the
    /// version being MAIN_OBB_VERSION as the client set it (else the version code).
    std::string MainObbFile() const;
    /// The proxy last passed to "setDownloadListener", or none.
    std::shared_ptr<JavaProxy> listener() const;
    /// Times "restart" was called.
    int restarts() const;
    /// Calls the registered listener proxy on the calling thread, as the
    /// plugin does; false when there is none.
    bool Report(const ObbDownloadStep& step);
    /// Joins every report thread started so far.
    void JoinThreads();

    struct State;

private:
    void Install();

    std::shared_ptr<State> m_state;
};

} // namespace Host
