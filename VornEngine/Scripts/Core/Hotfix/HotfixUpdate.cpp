#include "Core/Hotfix/HotfixUpdate.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>
#include <functional>
#include <span>

#include "Core/Config/AppSettings.h"
#include "Core/Config/Config.h"
#include "Core/Download/DownloadPro.h"
#include "Core/Event/Messenger.h"
#include "Core/Event/MessengerEvent.h"
#include "Core/Routine/FrameRoutine.h"
#include "Core/Routine/ThreadTaskService.h"
#include "Core/Routine/ThreadTasks.h"
#include "Core/Utils/AppUtils.h"
#include "Core/Utils/FilePathUtils.h"
#include "Core/Utils/PlatformUtils.h"
#include "Core/Utils/ZipUtils.h"
#include "host/Application.h"
#include "host/Log.h"
#include "host/Text.h"
#include "host/TypeName.h"
#include "host/net/WebRequest.h"
#include "host/scene/Routine.h"

namespace VornEngine::Core {

HOST_TYPE_NAME(HotfixUpdate, "VornEngine.Core.HotfixUpdate");
using HotfixUpdateSingletonBase = ComponentSingleton<HotfixUpdate>;
HOST_TYPE_NAME(HotfixUpdateSingletonBase, "VornEngine.ComponentSingleton`1[VornEngine.Core.HotfixUpdate]");

std::string ToString(HotfixEvent e) {
    switch (e) {
    case HotfixEvent::InitVersion: return "InitVersion";
    case HotfixEvent::CheckBase: return "CheckBase";
    case HotfixEvent::UnpackBase: return "UnpackBase";
    case HotfixEvent::InitUpdate: return "InitUpdate";
    case HotfixEvent::CheckUpdate: return "CheckUpdate";
    case HotfixEvent::DownloadUpdate: return "DownloadUpdate";
    case HotfixEvent::UnpackUpdate: return "UnpackUpdate";
    case HotfixEvent::HotfixFinished: return "HotfixFinished";
    case HotfixEvent::HotfixFailed: return "HotfixFailed";
    }
    return "Unknown";
}

void HotfixEventCallback::Callback(HotfixEvent e) {
    hotfixEvent = e;
    OnCallback(std::nullopt);
}

void HotfixEventCallback::Callback(HotfixEvent e, const std::string& errorMsg) {
    hotfixEvent = e;
    OnCallback(errorMsg);
}

void HotfixEventCallback::Progress(float value) { OnProgress(value); }

namespace {

/// A listed path must stay inside the bundle root: the check deletes files
/// by it, and the description comes from the network.
bool IsInsideRelativePath(const std::string& path) {
    if (path.empty() || path.find('\0') != std::string::npos) return false;
    if (path.front() == '/' || path.front() == '\\') return false;
    if (path.size() >= 2 && path[1] == ':') return false;  // a drive letter
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos) end = path.size();
        if (path.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

std::string LocalPath(const HotfixConfig::FileInfo& info) {
    if (!IsInsideRelativePath(info.path))
        throw ConfigParseError("HotfixConfig.fileInfos: the path '" + info.path + "' leaves the bundle root");
    return FilePathUtils::Combine(AppUtils::BundleRootDirectory(), info.path);
}

std::string PackagePath(const std::string& version) {
    return FilePathUtils::Combine(AppUtils::DataRootDirectory(), version + ".zip");
}

/// A record of the data directory; one that does not parse counts as missing.
template <class T>
std::optional<T> ReadDeviceRecord() {
    try {
        return Config::ReadDataDirectory<T>();
    } catch (const ConfigError& e) {
        Host::Debug::LogError(std::string("[HotfixUpdate] the device's record is unusable, treated as missing: ") + e.what());
        return std::nullopt;
    }
}

Host::Routine RequestHotfixConfig(Host::WeakRef<HotfixUpdate> self, std::uint64_t run,
                                  std::function<void(HotfixUpdate&, std::uint64_t, const Host::WebRequest&)> done) {
    auto request = Host::WebRequest::Get(HotfixUpdate::RemoteLastVersionRoot + "HotfixConfig.json");
    co_await request->SendWebRequest();
    if (HotfixUpdate* alive = self.Get()) done(*alive, run, *request);
    request->Dispose();
}

Host::Routine ReadPackagedDataSet(Host::WeakRef<HotfixUpdate> self, std::uint64_t run, std::string path,
                                  std::function<void(HotfixUpdate&, std::uint64_t, const Host::WebRequest&)> done) {
    auto request = Host::WebRequest::Get(path);
    co_await request->SendWebRequest();
    if (HotfixUpdate* alive = self.Get()) done(*alive, run, *request);
    request->Dispose();
}

} // namespace

HotfixUpdate::HotfixUpdate() = default;
HotfixUpdate::~HotfixUpdate() = default;

void HotfixUpdate::InitializeSingleton() {
    m_downloadHashSet.clear();
    m_downloadFiles.clear();
    m_downloadHandlers.clear();
    m_pendingDownloads.clear();
    m_unpackUpdateCallbacks.clear();
}

std::string HotfixUpdate::OperatingSystemTag() {
    const Host::DeviceProfile& profile = Host::Application::deviceProfile();
    return PlatformUtils::OperatingSystemTag(profile.platform, profile.operatingSystem, profile.deviceModel);
}

void HotfixUpdate::SetRemoteRoots(const std::string& hotfixRoot, const std::string& filesPath) {
    RemoteRoot = hotfixRoot + "/" + Host::Text::ToLower(OperatingSystemTag()) + "/";
    RemoteLastVersionRoot = RemoteRoot + filesPath + "/";
}

// ---- reports -----------------------------------------------------------------

void HotfixUpdate::Report(HotfixEvent e) { m_eventCallback->Callback(e); }

void HotfixUpdate::HotfixFailed(const std::string& errorMsg) {
    if (!m_eventCallback) {
        Host::Debug::LogError("[HotfixUpdate] HotfixFailed without an observer: " + errorMsg);
        return;
    }
    m_eventCallback->Callback(HotfixEvent::HotfixFailed, errorMsg);
}

void HotfixUpdate::Fail(const std::string& errorMsg) {
    Host::Debug::LogError("[HotfixUpdate] " + errorMsg);
    CancelDownloads();
    HotfixFailed(errorMsg);
}

void HotfixUpdate::CancelDownloads() {
    if (m_downloadHandlers.empty() || !DownloadPro::HasInstance()) return;
    for (const auto& handler : m_downloadHandlers)
        if (handler && !handler->done() && !handler->failed()) DownloadPro::Instance()->CancelDownload(handler);
}

// ---- the procedure -------------------------------------------------------------

void HotfixUpdate::Initialize(std::shared_ptr<HotfixEventCallback> eventCallback) {
    if (!eventCallback) {
        Host::Debug::LogError("[HotfixUpdate] Initialize needs an observer");
        return;
    }
    CancelDownloads();
    ++m_run;
    m_eventCallback = std::move(eventCallback);
    m_unpackBaseCallback.reset();
    m_hotfix.reset();
    m_downloadHashSet.clear();
    m_downloadFiles.clear();
    m_downloadHandlers.clear();
    m_pendingDownloads.clear();
    m_unpackUpdateCallbacks.clear();
    m_downloadAttempts = 0;
    InitVersion();
}

void HotfixUpdate::InitVersion() {
    Report(HotfixEvent::InitVersion);
    try {
        m_appConfig = Config::ReadResourceDirectory<AppConfig>();
        m_rawVersion = m_appConfig.version;
    } catch (const ConfigError& e) {
        Host::Debug::LogError(std::string("[HotfixUpdate] the built-in AppConfig cannot be read: ") + e.what());
        m_appConfig = AppConfig{};
        m_rawVersion.reset();
    }
    m_appResConfig = ReadDeviceRecord<AppResConfig>();
    m_version = ReadDeviceRecord<VersionConfig>();
    CheckBase();
}

void HotfixUpdate::CheckBase() {
    Report(HotfixEvent::CheckBase);
    bool unpack = !std::filesystem::is_directory(AppUtils::BundleRootDirectory());
    if (!unpack && m_version && m_rawVersion && VersionConfig::CompareVersion(*m_version, *m_rawVersion) == -1)
        unpack = true;
    if (!unpack) {
        if (m_appResConfig && m_appResConfig->fileInfos && !m_appResConfig->fileInfos->empty()) {
            for (const auto& info : *m_appResConfig->fileInfos) {
                // A listed path that leaves the bundle root cannot be a file of the set.
                if (!IsInsideRelativePath(info.path) ||
                    !FilePathUtils::FileExists(FilePathUtils::Combine(AppUtils::BundleRootDirectory(), info.path))) {
                    unpack = true;
                    break;
                }
            }
        } else {
            unpack = true;
        }
    }
    if (!m_version && m_rawVersion) m_version = m_rawVersion;
    if (!m_rawVersion) {
        Fail(INSTALLATION_PACKAGE_ERROR);
        return;
    }
    if (unpack) UnpackBase();
    else InitUpdate();
}

void HotfixUpdate::UnpackBase() {
    Report(HotfixEvent::UnpackBase);
    m_unpackBaseCallback = std::make_shared<UnpackCallback>(m_appConfig.compressFileTotalCount);
    const std::string packaged = AppUtils::AppRawPath() + PlatformUtils::PlatformId() + ".zip";
    const std::string output = AppUtils::DataRootDirectory();
    if (Host::Application::platform() == Host::RuntimePlatform::Android) {
        // The packaged raw data is not a plain file there: read it whole, then
        // unzip from memory.
        auto callback = m_unpackBaseCallback;
        FrameRoutineFactory::CreateAndStart(ReadPackagedDataSet(
            Host::WeakRef<HotfixUpdate>(this), m_run, packaged,
            [callback, output, packaged](HotfixUpdate& self, std::uint64_t run, const Host::WebRequest& request) {
                if (!self.Current(run) || self.m_unpackBaseCallback != callback) return;
                auto buffer = std::dynamic_pointer_cast<Host::DownloadHandlerBuffer>(request.downloadHandler());
                if (!request.isDone() || request.result() != Host::WebRequest::Result::Success || !buffer) {
                    Host::Debug::LogError("[HotfixUpdate] cannot read the packaged data set '" + packaged +
                                          "': " + request.error());
                    self.m_unpackBaseCallback.reset();
                    self.Fail(INSTALLATION_PACKAGE_ERROR);
                    return;
                }
                auto bytes = std::make_shared<std::vector<std::uint8_t>>(buffer->data());
                ThreadTaskService::AddTask(std::make_shared<SimpleTreadTask>([bytes, output, callback] {
                    ZipUtils::UnzipFile(std::span<const std::uint8_t>(*bytes), output, "", callback.get());
                }));
            }));
        return;
    }
    if (!FilePathUtils::FileExists(packaged)) {
        Host::Debug::LogError("[HotfixUpdate] the packaged data set '" + packaged + "' does not exist");
        m_unpackBaseCallback.reset();
        Fail(INSTALLATION_PACKAGE_ERROR);
        return;
    }
    ThreadTaskService::AddTask(std::make_shared<UnzipTreadTask>(packaged, output, m_unpackBaseCallback));
}

void HotfixUpdate::InitUpdate() {
    if (AppSettings::runModel == AppRunModel::TestRelease) {
        Finished();
        return;
    }
    Report(HotfixEvent::InitUpdate);
    FrameRoutineFactory::CreateAndStart(RequestHotfixConfig(
        Host::WeakRef<HotfixUpdate>(this), m_run,
        [](HotfixUpdate& self, std::uint64_t run, const Host::WebRequest& request) {
            if (!self.Current(run) || self.m_eventCallback->hotfixEvent != HotfixEvent::InitUpdate) return;
            if (!request.isDone() || request.isNetworkError() || !request.error().empty()) {
                Host::Debug::LogError("[HotfixUpdate] " + request.url() + ": " + request.error());
                self.Fail(REQUEST_ERROR);
                return;
            }
            auto buffer = std::dynamic_pointer_cast<Host::DownloadHandlerBuffer>(request.downloadHandler());
            self.HandleHotfixConfigText(buffer ? buffer->text() : std::string());
        }));
}

void HotfixUpdate::RequestHotfixConfigSucceed(const Host::Http::HttpResponse& response) {
    if (!m_eventCallback) return;
    HandleHotfixConfigText(response.GetText());
}

void HotfixUpdate::RequestHotfixConfigFailled(const Host::Http::HttpResponse& response) {
    if (!m_eventCallback) return;
    Host::Debug::LogError("[HotfixUpdate] HotfixConfig.json: " + response.error);
    Fail(REQUEST_ERROR);
}

void HotfixUpdate::HandleHotfixConfigText(const std::string& text) {
    std::optional<HotfixConfig> parsed;
    try {
        parsed = Config::Deserialize<HotfixConfig>(text);
        if (!parsed) {
            Fail(NULL_ERROR);
            return;
        }
        parsed->Initialize();
        if (!parsed->hotfix) {
            Finished();
            return;
        }
        m_hotfix = std::move(parsed);
        CheckUpdate();
    } catch (const std::exception& e) {
        Host::Debug::LogError(std::string("[HotfixUpdate] HotfixConfig.json: ") + e.what());
        Fail(PARSE_ERROR);
    }
}

void HotfixUpdate::CheckUpdate() {
    Report(HotfixEvent::CheckUpdate);
    m_downloadHashSet.clear();
    m_downloadFiles.clear();
    if (!m_hotfix->fileInfos) throw ConfigParseError("HotfixConfig: hotfix is true but there is no fileInfos");
    // Every path is checked before any file is deleted.
    for (const auto& info : *m_hotfix->fileInfos) LocalPath(info);
    for (const auto& info : *m_hotfix->fileInfos) {
        const std::string local = LocalPath(info);
        bool fetch = true;
        if (FilePathUtils::FileExists(local)) {
            // Exact comparison: a hash written in upper case never matches.
            fetch = AppUtils::MD5File(local) != info.hash;
            if (fetch) FilePathUtils::DeleteFile(local);
        }
        if (fetch && m_downloadHashSet.insert(info.version).second) m_downloadFiles.push_back(info.version);
    }
    if (m_downloadFiles.empty()) Finished();
    else DownloadUpdate();
}

void HotfixUpdate::DownloadUpdate() {
    Report(HotfixEvent::DownloadUpdate);
    m_downloadHandlers.clear();
    m_pendingDownloads.clear();
    for (const std::string& version : m_downloadFiles) {
        const std::string savePath = PackagePath(version);
        // A package already here is unpacked as it is; what it holds is
        // checked against the hashes after the unpack.
        if (FilePathUtils::FileExists(savePath)) continue;
        PendingDownload pending{version, RemoteRoot + version + "/HotfixRes.zip", savePath, 1};
        ++m_downloadAttempts;
        m_downloadHandlers.push_back(DownloadPro::Instance()->Download(pending.url, pending.savePath));
        m_pendingDownloads.push_back(std::move(pending));
    }
}

void HotfixUpdate::UnpackUpdate() {
    Report(HotfixEvent::UnpackUpdate);
    m_unpackUpdateCallbacks.clear();
    for (const std::string& version : m_downloadFiles) {
        const std::string zip = PackagePath(version);
        auto callback = std::make_shared<UnpackCallback>(UPDATE_UNPACK_COUNT, zip);
        m_unpackUpdateCallbacks.push_back(callback);
        ThreadTaskService::AddTask(std::make_shared<UnzipTreadTask>(zip, AppUtils::DataRootDirectory(), callback));
    }
}

bool HotfixUpdate::VerifyUpdate() {
    for (const auto& info : *m_hotfix->fileInfos) {
        const std::string local = LocalPath(info);
        std::string actual;
        try {
            actual = AppUtils::MD5File(local);
        } catch (const MD5FileError& e) {
            Host::Debug::LogError(std::string("[HotfixUpdate] ") + e.what());
        }
        if (actual.empty() || actual != Host::Text::ToLower(info.hash)) {
            Host::Debug::LogError("[HotfixUpdate] '" + info.path + "' of version " + info.version + " has MD5 '" +
                                  actual + "', the description says '" + info.hash + "'");
            FilePathUtils::DeleteFile(local);  // known bad: never left for the scripts
            Fail(VERIFY_ERROR + info.path);
            return false;
        }
    }
    return true;
}

void HotfixUpdate::Finished() {
    // The listener starts the scripts; the observer hears the end only after.
    Messenger::Broadcast(MessengerEvent::HOTFIX_FINISHED);
    Report(HotfixEvent::HotfixFinished);
}

// ---- the frame update -----------------------------------------------------------

void HotfixUpdate::Update() {
    if (!m_eventCallback) return;
    const std::uint64_t run = m_run;

    if (m_eventCallback->hotfixEvent == HotfixEvent::UnpackBase && m_unpackBaseCallback) {
        m_eventCallback->Progress(m_unpackBaseCallback->progress());
        if (!Current(run)) return;
        if (m_unpackBaseCallback->done()) {
            const bool succeeded = m_unpackBaseCallback->succeeded();
            m_unpackBaseCallback.reset();
            if (!succeeded) {
                Fail(std::string(UNPACK_ERROR) + "base");
                return;
            }
            InitUpdate();
            if (!Current(run)) return;
        }
    }

    if (m_eventCallback->hotfixEvent == HotfixEvent::DownloadUpdate) {
        for (std::size_t i = 0; i < m_downloadHandlers.size(); ++i) {
            if (!m_downloadHandlers[i]->failed()) continue;
            PendingDownload& pending = m_pendingDownloads[i];
            const std::string error = m_downloadHandlers[i]->error();
            if (pending.attempts > DOWNLOAD_RETRY_COUNT) {
                Fail(DOWNLOAD_ERROR + pending.url + ": " + error);
                return;
            }
            Host::Debug::LogWarning("[HotfixUpdate] " + pending.url + " failed (" + error + "), attempt " +
                                    std::to_string(pending.attempts + 1) + " resumes it");
            ++pending.attempts;
            ++m_downloadAttempts;
            m_downloadHandlers[i] = DownloadPro::Instance()->Download(pending.url, pending.savePath);
        }
        float sum = 0.0f;
        bool done = true;
        for (const auto& handler : m_downloadHandlers) {
            sum += handler->progress();
            done = done && handler->done();
        }
        // Every package already on the device: nothing to wait for.
        const float progress = m_downloadHandlers.empty() ? 1.0f : sum / static_cast<float>(m_downloadHandlers.size());
        m_eventCallback->Progress(progress);
        if (!Current(run)) return;
        if (done) {
            UnpackUpdate();
            if (!Current(run)) return;
        }
    }

    if (m_eventCallback->hotfixEvent == HotfixEvent::UnpackUpdate) {
        float sum = 0.0f;
        bool done = true;
        for (const auto& callback : m_unpackUpdateCallbacks) {
            sum += callback->progress();
            done = done && callback->done();
        }
        const float progress =
            m_unpackUpdateCallbacks.empty() ? 1.0f : sum / static_cast<float>(m_unpackUpdateCallbacks.size());
        m_eventCallback->Progress(progress);
        if (!Current(run) || !done) return;
        for (std::size_t i = 0; i < m_unpackUpdateCallbacks.size(); ++i) {
            if (!m_unpackUpdateCallbacks[i]->succeeded()) {
                // The callback has deleted the package, so the next start downloads it again.
                Fail(UNPACK_ERROR + m_downloadFiles[i]);
                return;
            }
        }
        try {
            if (!VerifyUpdate()) return;
            Finished();
        } catch (const std::exception& e) {
            Host::Debug::LogError(std::string("[HotfixUpdate] finishing failed: ") + e.what());
            if (Current(run) && m_eventCallback->hotfixEvent != HotfixEvent::HotfixFinished) Fail(e.what());
        }
    }
}

void HotfixUpdate::OnDestroyed() {
    CancelDownloads();
    ComponentSingleton<HotfixUpdate>::OnDestroyed();
}

} // namespace VornEngine::Core
