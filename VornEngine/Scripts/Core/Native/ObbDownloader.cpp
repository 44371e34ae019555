#include "Core/Native/ObbDownloader.h"

#include <filesystem>
#include <optional>

#include "Core/Native/NativeAndroid.h"
#include "host/Format.h"
#include "host/Log.h"

namespace VornEngine::Core {

const char* ObbDownloaderStatusName(int status) {
    switch (status) {
    case 0: return "NoDownloadRequired";
    case 1: return "DownloadRequired";
    case 2: return "Error";
    default: return nullptr;
    }
}

// ---- ObbDownloadListenerAdapter ----------------------------------------------

ObbDownloadListenerAdapter::ObbDownloadListenerAdapter(IObbDownloadListener* listener)
    : Host::JavaProxy(NativeAndroid::MAIN_PACKAGE + ".obbdownloader.core.download.ObbDownloadListener"),
      m_listener(listener) {}

IObbDownloadListener* ObbDownloadListenerAdapter::listener() const {
    std::lock_guard lock(m_mutex);
    return m_listener;
}

void ObbDownloadListenerAdapter::Detach() {
    std::lock_guard lock(m_mutex);
    m_listener = nullptr;
}

namespace {
void ExpectShape(const std::string& method, const Host::JavaArgs& args, std::optional<size_t> kind) {
    const bool ok = kind ? (args.size() == 1 && args[0].index() == *kind) : args.empty();
    if (!ok) throw Host::JavaException("IllegalArgumentException: ObbDownloadListener." + method +
                                       " called with the wrong arguments");
}
constexpr size_t kBool = 1, kInt = 2;
} // namespace

// Runs on the thread the plugin reports on. The lock is held while the
// listener runs so that Detach (from the listener's owner, on another thread)
// cannot return in the middle of a report; it is recursive so the listener
// may itself register or remove listeners.
Host::JavaValue ObbDownloadListenerAdapter::Invoke(const std::string& method, const Host::JavaArgs& args) {
    std::optional<size_t> kind;
    if (method == "onProgress" || method == "onError") kind = kInt;
    else if (method == "onPause") kind = kBool;
    else if (method != "onSuccess" && method != "onFailed" && method != "onAbort")
        throw Host::JavaException("NoSuchMethodError: ObbDownloadListener has no method " + method);
    ExpectShape(method, args, kind);

    std::lock_guard lock(m_mutex);
    if (!m_listener) {
        Host::Debug::LogWarning("[ObbDownloader] " + method + " dropped: the listener was removed");
        return {};
    }
    if (method == "onProgress") m_listener->OnProgress(std::get<int32_t>(args[0]));
    else if (method == "onSuccess") m_listener->OnSuccess();
    else if (method == "onFailed") m_listener->OnFailed();
    else if (method == "onPause") m_listener->OnPause(std::get<bool>(args[0]));
    else if (method == "onAbort") m_listener->OnAbort();
    else m_listener->OnError(std::get<int32_t>(args[0]));
    return {};
}

// ---- ObbDownloader ------------------------------------------------------------

namespace {
std::optional<Host::JavaClass> _obbDownloaderNative;
std::optional<Host::JavaClass> environmentClass;
std::string _expansionFileDirectory;
std::string _mainObbPath;
std::string _patchObbPath;
std::shared_ptr<ObbDownloadListenerAdapter> obbDownloadListenerAdapterKept;

Host::JavaClass& Native() {
    if (!_obbDownloaderNative) _obbDownloaderNative.emplace(NativeAndroid::MAIN_PACKAGE + ".obbdownloader.ObbDownloader");
    return *_obbDownloaderNative;
}

Host::JavaClass& Environment() {
    if (!environmentClass) environmentClass.emplace("android.os.Environment");
    return *environmentClass;
}

// Releases a Java handle when the scope ends, on every path.
struct DisposeOnExit {
    Host::JavaRef ref;
    ~DisposeOnExit() {
        if (ref) ref->Dispose();
    }
};
} // namespace

void ObbDownloader::Initialize() {
    Native().CallStatic("initialize", NativeAndroid::Context(), false);
    Native().SetStatic("MAIN_OBB_VERSION", NativeAndroid::VersionCode());
}

void ObbDownloader::Connect() {
    Native().CallStatic("connect");
}

void ObbDownloader::Disconnect() {
    Native().CallStatic("disconnect");
}

void ObbDownloader::SetDownloadListener(IObbDownloadListener* listener) {
    if (!listener) return;
    auto adapter = std::make_shared<ObbDownloadListenerAdapter>(listener);
    obbDownloadListenerAdapterKept = adapter;
    Native().CallStatic("setDownloadListener", Host::JavaRef(adapter));
}

void ObbDownloader::RemoveDownloadListener(IObbDownloadListener* listener) {
    if (listener && obbDownloadListenerAdapterKept && obbDownloadListenerAdapterKept->listener() == listener)
        obbDownloadListenerAdapterKept->Detach();
}

void ObbDownloader::DownloadExpansion() {
    Native().CallStatic("downloadExpansion");
}

void ObbDownloader::ContinueDownload() {
    Native().CallStatic("continueDownload");
}

void ObbDownloader::PauseDownload() {
    Native().CallStatic("pauseDownload");
}

void ObbDownloader::AbortDownload() {
    Native().CallStatic("abortDownload");
}

std::string ObbDownloader::ExpansionFileDirectory() {
    if (Environment().CallStatic<std::string>("getExternalStorageState") != "mounted") {
        _expansionFileDirectory.clear();
        return {};
    }
    if (_expansionFileDirectory.empty()) {
        DisposeOnExit file{Environment().CallStatic<Host::JavaRef>("getExternalStorageDirectory")};
        if (!file.ref) throw Host::JavaException("NullPointerException: getExternalStorageDirectory gave null");
        const std::string root = file.ref->Call<std::string>("getPath");
        _expansionFileDirectory = Host::Format("{0}/{1}/{2}", root, "Android/obb", NativeAndroid::PackageName());
    }
    return _expansionFileDirectory;
}

std::string ObbDownloader::GetOBBPath(const std::string& prefix) {
    const std::string directory = ExpansionFileDirectory();
    if (directory.empty()) return {};
    const std::string path = Host::Format("{0}/{1}.{2}.{3}.obb", directory, prefix,
                                          std::to_string(NativeAndroid::VersionCode()), NativeAndroid::PackageName());
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) ? path : std::string();
}

std::string ObbDownloader::MainObbPath() {
    if (_mainObbPath.empty()) _mainObbPath = GetOBBPath("main");
    return _mainObbPath;
}

std::string ObbDownloader::PatchObbPath() {
    if (_patchObbPath.empty()) _patchObbPath = GetOBBPath("patch");
    return _patchObbPath;
}

ObbDownloaderStatus ObbDownloader::ExpansionFileStatus() {
    if (ExpansionFileDirectory().empty()) return ObbDownloaderStatus::Error;
    if (MainObbPath().empty()) return ObbDownloaderStatus::DownloadRequired;
    return ObbDownloaderStatus::NoDownloadRequired;
}

std::shared_ptr<ObbDownloadListenerAdapter> ObbDownloader::obbDownloadListenerAdapter() {
    return obbDownloadListenerAdapterKept;
}

void ObbDownloader::Reset() {
    _obbDownloaderNative.reset();
    environmentClass.reset();
    _expansionFileDirectory.clear();
    _mainObbPath.clear();
    _patchObbPath.clear();
    obbDownloadListenerAdapterKept.reset();
}

} // namespace VornEngine::Core
