#pragma once
// The bridge to the plugin's expansion-file downloader: where the expansion
// files are, whether the main one is missing, starting the download, and the
// listener that receives the plugin's reports.
//
// Main thread, except the adapter's forwarding (see ObbDownloadListenerAdapter).
// Java errors reach the caller as Host::JavaException.
#include <memory>
#include <mutex>
#include <string>

#include "host/android/JavaBridge.h"

namespace VornEngine::Core {

enum class ObbDownloaderStatus {
    NoDownloadRequired = 0,
    DownloadRequired = 1,
    Error = 2,
};

/// "NoDownloadRequired", "DownloadRequired", "Error"; nullptr for other numbers.
const char* ObbDownloaderStatusName(int status);

/// Receives the downloader's reports, on the thread the plugin reports on
/// (not necessarily the main thread).
class IObbDownloadListener {
public:
    virtual ~IObbDownloadListener() = default;
    /// Percentage 0 to 100.
    virtual void OnProgress(int progress) = 0;
    virtual void OnSuccess() = 0;
    virtual void OnFailed() = 0;
    virtual void OnPause(bool pause) = 0;
    virtual void OnAbort() = 0;
    virtual void OnError(int errorCode) = 0;
};

/// Java proxy for MAIN_PACKAGE + ".obbdownloader.core.download.ObbDownloadListener":
/// answers "onProgress"(int), "onSuccess", "onFailed", "onPause"(boolean),
/// "onAbort", "onError"(int) by forwarding at once, on the calling thread, to
/// `listener`. Other names or argument shapes raise JavaException back into
/// Java. Once detached, reports are dropped with a warning; Detach waits for
/// a forward in progress, so after it returns the listener is not called again.
class ObbDownloadListenerAdapter : public Host::JavaProxy {
public:
    explicit ObbDownloadListenerAdapter(IObbDownloadListener* listener);

    IObbDownloadListener* listener() const;
    void Detach();

    Host::JavaValue Invoke(const std::string& method, const Host::JavaArgs& args) override;

private:
    mutable std::recursive_mutex m_mutex;
    IObbDownloadListener* m_listener;
};

class ObbDownloader {
public:
    /// "initialize"(Context, false) on the plugin's downloader, then its static
    /// int "MAIN_OBB_VERSION" set to the version code.
    static void Initialize();
    static void Connect();
    static void Disconnect();
    /// A null listener is ignored. Otherwise wraps it in a new adapter, keeps
    /// the adapter (replacing an earlier one) and passes it to "setDownloadListener".
    static void SetDownloadListener(IObbDownloadListener* listener);
    /// Detaches the kept adapter when it forwards to `listener`, so a listener
    /// that goes away is never called afterwards. Java is not told.
    static void RemoveDownloadListener(IObbDownloadListener* listener);
    static void DownloadExpansion();
    static void ContinueDownload();
    static void PauseDownload();
    static void AbortDownload();

    /// Error without an expansion directory (external storage not mounted),
    /// DownloadRequired without the main file of the current version code,
    /// else NoDownloadRequired. The patch file is not considered.
    static ObbDownloaderStatus ExpansionFileStatus();
    /// "<external storage>/Android/obb/<package>" while external storage is
    /// mounted; empty (none) otherwise, and the kept directory is dropped.
    static std::string ExpansionFileDirectory();
    /// Path of "main.<version code>.<package>.obb" in the directory when the
    /// file exists, else empty; a found path is kept, a missing one asked again.
    static std::string MainObbPath();
    /// The same for "patch".
    static std::string PatchObbPath();

    /// The adapter last handed to Java (kept alive while Java holds it).
    static std::shared_ptr<ObbDownloadListenerAdapter> obbDownloadListenerAdapter();

    /// Forgets the kept handles, paths and adapter (see NativeAndroid::Reset).
    static void Reset();

private:
    static std::string GetOBBPath(const std::string& prefix);
};

} // namespace VornEngine::Core
