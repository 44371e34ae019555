/*
 * Brings the device's data set up to date, first from the packaged base and then from the remote
 * description, as a state machine polled once a frame. The observer's hotfixEvent is the state: a
 * step reports itself first, and Update reads it to know what to poll. Initialize starts a run and
 * raises m_run; request callbacks carry that number and drop out when the run has changed. Unzips
 * write to the stage on worker tasks, while Update picks up their results and commits them through
 * HotfixStage. Failures go through Fail, which ends the run's downloads and tells the observer.
 */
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
#include "Core/Utils/OutsideName.h"
#include "Core/Utils/PlatformUtils.h"
#include "Core/Utils/ZipUtils.h"
#include "host/Application.h"
#include "host/Files.h"
#include <nlohmann/json.hpp>

#include "host/Log.h"
#include "host/RoadTrace.h"
#include "host/LetterCase.h"
#include "host/Time.h"
#include "host/TypeName.h"
#include "host/net/WebRequest.h"
#include "host/net/http/HttpStatus.h"
#include "host/scene/Routine.h"

#include <sys/statvfs.h>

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

namespace {
// The step's progress as last traced, in tenths (-1: none yet).
int g_hotfixTracedTenths = -1;
} // namespace

// The state is set before the observer is called, so an observer that reads hotfixEvent or starts
// a new run inside OnCallback already sees the new step.
void HotfixEventCallback::Callback(HotfixEvent e) {
    hotfixEvent = e;
    if (Host::RoadTrace::enabled()) {
        // Forgets the last traced tenth, so the first progress of the new step is traced even when
        // it equals the last one of the step before.
        g_hotfixTracedTenths = -1;
        Host::RoadTrace::Step("hotfix", {{"event", ToString(e)}});
    }
    OnCallback(std::nullopt);
}

void HotfixEventCallback::Callback(HotfixEvent e, const std::string& errorMsg) {
    hotfixEvent = e;
    if (Host::RoadTrace::enabled()) {
        g_hotfixTracedTenths = -1;
        Host::RoadTrace::Step("hotfix", {{"event", ToString(e)}, {"error", errorMsg}});
    }
    OnCallback(errorMsg);
}

void HotfixEventCallback::Progress(float value) {
    if (Host::RoadTrace::enabled()) {
        // Every tenth of the step, not every report.
        const int tenths = static_cast<int>(std::clamp(value, 0.0f, 1.0f) * 10.0f);
        // 0.37 and 0.39 both give 3, so only the first is traced, as 0.3; 1.7 is clamped and
        // traced as 1.0. The observer still gets the value as it came.
        if (tenths != g_hotfixTracedTenths) {
            g_hotfixTracedTenths = tenths;
            Host::RoadTrace::Step("hotfix_progress", {{"event", ToString(hotfixEvent)}, {"value", tenths / 10.0}});
        }
    }
    OnProgress(value);
}

namespace {

// A function-local static is built on first use, so the hook can be set at any time before or
// after a HotfixUpdate exists. One slot serves the whole process.
HotfixUpdate::TestHook& TestHookSlot() {
    static HotfixUpdate::TestHook hook;
    return hook;
}

HotfixUpdate::FreeSpace& FreeSpaceSlot() {
    static HotfixUpdate::FreeSpace freeSpace;
    return freeSpace;
}

void Notify(std::string_view point) {
    if (const HotfixUpdate::TestHook& hook = TestHookSlot()) hook(point);
}

// Empty when the file system cannot be asked, which is different from zero bytes free. Both
// factors are widened before the multiplication, so 2,000,000 blocks of 4096 bytes give
// 8,192,000,000 and do not wrap at 32 bits.
std::optional<std::uint64_t> FreeBytes(const std::string& folder) {
    if (const HotfixUpdate::FreeSpace& seam = FreeSpaceSlot()) return seam(folder);
    struct statvfs info {};
    if (::statvfs(folder.c_str(), &info) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(info.f_bavail) * static_cast<std::uint64_t>(info.f_frsize);
}

/// A name from the description below `root`; the description is refused ("parse error.") otherwise.
std::string Confined(const std::string& root, const std::string& name, const char* what) {
    std::string why;
    std::optional<std::string> path = OutsideName::Below(root, name, &why);
    // Thrown during CheckUpdate, this ends in HandleHotfixConfigText, which logs the text and
    // reports PARSE_ERROR.
    if (!path)
        throw ConfigParseError(std::string("HotfixConfig.fileInfos: the ") + what + " '" + OutsideName::Printable(name) +
                               "' " + why);
    return *path;
}

std::string LocalPath(const HotfixConfig::FileInfo& info) {
    return Confined(AppUtils::BundleRootDirectory(), info.path, "path");
}

std::string PackageName(const std::string& version) { return version + ".zip"; }

// Version v gives "<data root>/v.zip". Commit later gets the same file as the bare name from
// PackageName, so both have to be built by that one function.
std::string PackagePath(const std::string& version) {
    return Confined(AppUtils::DataRootDirectory(), PackageName(version), "version");
}

/// The relative path of a listed file below the bundle root, as the stage and the rules hold it.
std::string Relative(const HotfixConfig::FileInfo& info) { return OutsideName::Confine(info.path).value_or(info.path); }

/// a older than b: by large, middle, small, then by the resource part.
bool Older(const VersionConfig& a, const VersionConfig& b) {
    // The order is strict: of two equal versions neither is older. The sort in UnpackUpdate needs
    // that, and it lets CheckStagedRecords keep a record of the same version as the device's.
    const int c = VersionConfig::CompareVersion(a, b);
    return c < 0 || (c == 0 && VersionConfig::CompareResourceVersion(a, b) < 0);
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

/// The description's body, kept in memory up to a limit: past it the request
/// is refused, so a body without end never fills the memory.
class DescriptionBuffer : public Host::DownloadHandler {
public:
    explicit DescriptionBuffer(std::size_t limit) : m_limit(limit) {}
    std::string text() const { return m_text; }
    bool overLimit() const { return m_overLimit; }

protected:
    void OnResponse(const Host::WebResponseHead&) override { m_text.clear(); }
    void OnContentLength(std::int64_t contentLength) override {
        // A declared length over the limit is only marked here; OnData then refuses the first
        // bytes. A length of zero or below reserves nothing, and the body grows as it arrives.
        if (contentLength > static_cast<std::int64_t>(m_limit)) m_overLimit = true;
        else if (contentLength > 0) m_text.reserve(static_cast<std::size_t>(contentLength));
    }
    bool OnData(const std::uint8_t* data, int dataLength) override {
        // Compares with the room left instead of adding, and the stored text never exceeds the
        // limit, so the subtraction cannot wrap. With a limit of 100 and 90 bytes held, 10 more
        // are taken and 11 are refused.
        if (m_overLimit || static_cast<std::size_t>(dataLength) > m_limit - m_text.size()) {
            m_overLimit = true;
            return false;
        }
        m_text.append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(dataLength));
        return true;
    }
    // Swapping with a temporary gives the memory back, which clear() need not do. The text is gone
    // afterwards, so it has to be read before the handler is disposed.
    void OnDispose() override { std::string().swap(m_text); }

private:
    std::size_t m_limit;
    std::string m_text;
    bool m_overLimit = false;
};

/// Why a request failed, for the observer: "timed out", "HTTP 404 NotFound", or the request's error.
std::string CauseOf(const Host::WebRequest& request) {
    // The status is looked at before error(), so the observer gets a code and a name when the
    // server did answer. An empty error() still yields a text, so the message is never only the
    // prefix.
    if (request.isHttpError()) {
        const int status = static_cast<int>(request.responseCode());
        return "HTTP " + std::to_string(status) + " " + Host::Http::StatusCodeName(status);
    }
    if (request.error() == Host::WebRequest::TIMEOUT_ERROR) return DownloadPro::TIMED_OUT_ERROR;
    return request.error().empty() ? std::string("the request did not finish") : request.error();
}

std::string TooLarge() {
    return "the description is larger than " + std::to_string(HotfixUpdate::MAX_DESCRIPTION_BYTES) + " bytes";
}

// The parameters are taken by value because they live on in the coroutine across the wait. The
// component is held weakly and looked up again afterwards, since it may have been destroyed in the
// meantime; the callback gets the run number back to tell whether its answer is still wanted.
Host::Routine RequestHotfixConfig(Host::WeakRef<HotfixUpdate> self, std::uint64_t run,
                                  std::function<void(HotfixUpdate&, std::uint64_t, const Host::WebRequest&,
                                                     const DescriptionBuffer&)> done) {
    auto request = Host::WebRequest::Get(HotfixUpdate::RemoteLastVersionRoot + "HotfixConfig.json");
    auto buffer = std::make_shared<DescriptionBuffer>(HotfixUpdate::MAX_DESCRIPTION_BYTES);
    request->SetDownloadHandler(buffer);
    request->connectTimeoutMs = HotfixUpdate::timeouts.connectMs;
    request->stallTimeoutMs = HotfixUpdate::timeouts.stallMs;
    request->stallMinBytes = HotfixUpdate::timeouts.stallMinBytes;
    request->totalTimeoutMs = HotfixUpdate::timeouts.descriptionTotalMs;
    co_await request->SendWebRequest();
    // The callback gets the request and the buffer by reference and has to take what it needs
    // before it returns, because the request is disposed right after.
    if (HotfixUpdate* alive = self.Get()) done(*alive, run, *request, *buffer);
    request->Dispose();
}

// Follows the same lifetime rules as RequestHotfixConfig. It sets no download handler, so the body
// ends up in the request's own one, which UnpackBase casts to DownloadHandlerBuffer.
Host::Routine ReadPackagedDataSet(Host::WeakRef<HotfixUpdate> self, std::uint64_t run, std::string path,
                                  std::function<void(HotfixUpdate&, std::uint64_t, const Host::WebRequest&)> done) {
    auto request = Host::WebRequest::Get(path);
    co_await request->SendWebRequest();
    if (HotfixUpdate* alive = self.Get()) done(*alive, run, *request);
    request->Dispose();
}

} // namespace

void HotfixUpdate::SetTestHook(TestHook hook) { TestHookSlot() = std::move(hook); }

void HotfixUpdate::SetFreeSpaceForTests(FreeSpace freeSpace) { FreeSpaceSlot() = std::move(freeSpace); }

bool HotfixUpdate::IsVersionName(const std::string& version) {
    if (version.empty() || version.size() > MAX_VERSION_LENGTH) return false;
    // Refuses ".1", "1." and "1..2", which the test for digits and dots below would let through.
    if (version.front() == '.' || version.back() == '.' || version.find("..") != std::string::npos) return false;
    if (!std::all_of(version.begin(), version.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; }))
        return false;
    // The successful parse is a promise to later steps: UnpackUpdate dereferences ToObject for
    // each version without testing it again.
    return VersionConfig::ToObject(version).has_value() && OutsideName::IsFileName(PackageName(version));
}

// Built anew for each use. That is enough because the state of a stage is on disk, and separate
// instances with the same paths see the same one.
HotfixStage HotfixUpdate::Stage() const {
    return HotfixStage(AppUtils::DataRootDirectory(), PlatformUtils::PlatformId(), Notify);
}

// Queued as a task so that it runs behind unzips added earlier and ahead of those the caller adds
// next; callers therefore have to call it before they add their unzip. The task holds a copy of
// the stage and does not refer to this component.
void HotfixUpdate::ClearStageLater() {
    HotfixStage stage = Stage();
    ThreadTaskService::AddTask(std::make_shared<SimpleTreadTask>([stage] {
        std::string error;
        if (!stage.Clear(&error)) Host::Debug::LogError("[HotfixUpdate] " + error);
    }));
}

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

// With hotfixRoot "R", a tag "Tag" and filesPath "f" the roots become "R/tag/" and "R/tag/f/".
// Both end in a slash because file names are appended directly, so the arguments should come
// without one.
void HotfixUpdate::SetRemoteRoots(const std::string& hotfixRoot, const std::string& filesPath) {
    RemoteRoot = hotfixRoot + "/" + Host::LetterCase::ToLower(OperatingSystemTag()) + "/";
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

// Downloads are cancelled before the observer is told, because it may call Initialize from its
// callback and the new run's downloads must not be hit. Callers return straight after Fail for the
// same reason: the members may already belong to another run.
void HotfixUpdate::Fail(const std::string& errorMsg) {
    Host::Debug::LogError("[HotfixUpdate] " + errorMsg);
    CancelDownloads();
    HotfixFailed(errorMsg);
}

void HotfixUpdate::CancelDownloads() {
    // HasInstance is asked first, so that Instance() is not called when there is no downloader
    // that could hold a running download.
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
    // Has to come before the handler list is emptied below, since that list is the only way to
    // reach the running downloads.
    CancelDownloads();
    // Requests still under way hold the old number and are turned away by Current when they
    // answer.
    ++m_run;
    m_eventCallback = std::move(eventCallback);
    // This only ends the polling. An unzip task started on Android holds its own shared reference,
    // so its callback stays valid until the task ends.
    m_unpackBaseCallback.reset();
    m_hotfix.reset();
    m_downloadHashSet.clear();
    m_downloadFiles.clear();
    m_downloadHandlers.clear();
    m_pendingDownloads.clear();
    m_unpackUpdateCallbacks.clear();
    m_unpackOrder.clear();
    m_downloadAttempts = 0;
    m_downloadAttemptTimes.clear();
    InitVersion();
}

void HotfixUpdate::InitVersion() {
    Report(HotfixEvent::InitVersion);
    // Before anything reads the data set: a commit that a killed run left is
    // finished, so the records read below are those of a whole data set.
    std::string error;
    if (!Stage().Recover(&error)) {
        Fail(std::string(UNPACK_ERROR) + "an interrupted commit: " + error);
        return;
    }
    try {
        m_appConfig = Config::ReadResourceDirectory<AppConfig>();
        m_rawVersion = m_appConfig.version;
    } catch (const ConfigError& e) {
        Host::Debug::LogError(std::string("[HotfixUpdate] the built-in AppConfig cannot be read: ") + e.what());
        m_appConfig = AppConfig{};
        // The run goes on without a built-in version; CheckBase finds it missing and ends with
        // INSTALLATION_PACKAGE_ERROR.
        m_rawVersion.reset();
    }
    m_appResConfig = ReadDeviceRecord<AppResConfig>();
    m_version = ReadDeviceRecord<VersionConfig>();
    CheckBase();
}

// The base is unpacked when the bundle root is missing, when the device's version is behind the
// packaged one, when there is no list of files or an empty one, or when a listed file is missing.
// Only existence is tested here; contents are compared with hashes later, in CheckUpdate.
void HotfixUpdate::CheckBase() {
    Report(HotfixEvent::CheckBase);
    bool unpack = !std::filesystem::is_directory(AppUtils::BundleRootDirectory());
    // CompareVersion leaves out the resource part, so a device that has only moved ahead in
    // resources on the same application version is not unpacked again. If either version is
    // unknown, this test decides nothing.
    if (!unpack && m_version && m_rawVersion && VersionConfig::CompareVersion(*m_version, *m_rawVersion) == -1)
        unpack = true;
    if (!unpack) {
        if (m_appResConfig && m_appResConfig->fileInfos && !m_appResConfig->fileInfos->empty()) {
            for (const auto& info : *m_appResConfig->fileInfos) {
                // A listed path that leaves the bundle root cannot be a file of the set.
                const auto local = OutsideName::Below(AppUtils::BundleRootDirectory(), info.path);
                if (!local || !FilePathUtils::FileExists(*local)) {
                    unpack = true;
                    break;
                }
            }
        } else {
            unpack = true;
        }
    }
    if (!m_version && m_rawVersion) m_version = m_rawVersion;
    // Comes before both branches: without a built-in version the installation counts as broken,
    // even when the data set on the device is whole.
    if (!m_rawVersion) {
        Fail(INSTALLATION_PACKAGE_ERROR);
        return;
    }
    if (unpack) UnpackBase();
    else InitUpdate();
}

void HotfixUpdate::UnpackBase() {
    Report(HotfixEvent::UnpackBase);
    // Captured by copy below, because the callback outlives this method and may ask for the free
    // space after it has returned.
    const std::string dataRoot = AppUtils::DataRootDirectory();
    m_unpackBaseCallback = std::make_shared<StageUnpackCallback>(
        m_appConfig.compressFileTotalCount, [dataRoot] { return FreeBytes(dataRoot); }, Notify, "base.entry");
    // The parts are joined without a separator, so AppRawPath has to end with one.
    const std::string packaged = AppUtils::AppRawPath() + PlatformUtils::PlatformId() + ".zip";
    const std::string output = Stage().folder();
    if (Host::Application::platform() == Host::RuntimePlatform::Android) {
        // The packaged raw data is not a plain file there: read it whole, then
        // unzip from memory.
        auto callback = m_unpackBaseCallback;
        FrameRoutineFactory::CreateAndStart(ReadPackagedDataSet(
            Host::WeakRef<HotfixUpdate>(this), m_run, packaged,
            [callback, output, packaged](HotfixUpdate& self, std::uint64_t run, const Host::WebRequest& request) {
                // The answer may come after a new Initialize, or after this unpack was given up;
                // in both cases the captured callback is no longer the one being polled.
                if (!self.Current(run) || self.m_unpackBaseCallback != callback) return;
                auto buffer = std::dynamic_pointer_cast<Host::DownloadHandlerBuffer>(request.downloadHandler());
                if (!request.isDone() || request.result() != Host::WebRequest::Result::Success || !buffer) {
                    Host::Debug::LogError("[HotfixUpdate] cannot read the packaged data set '" + packaged +
                                          "': " + request.error());
                    self.m_unpackBaseCallback.reset();
                    self.Fail(INSTALLATION_PACKAGE_ERROR);
                    return;
                }
                // Copied out because the request is disposed as soon as this callback returns,
                // while the unzip reads the bytes later on a worker.
                auto bytes = std::make_shared<std::vector<std::uint8_t>>(buffer->data());
                self.ClearStageLater();
                // Added after the clearing task, so it writes into an emptied stage. The lambda
                // owns the bytes and the callback, which keeps the raw pointer passed to UnzipFile
                // valid for the whole unzip.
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
    ClearStageLater();
    ThreadTaskService::AddTask(std::make_shared<UnzipTreadTask>(packaged, output, m_unpackBaseCallback));
}

void HotfixUpdate::BaseUnpacked() {
    // Result and reason are copied out before the reset, which may free the callback. The reset
    // comes before anything that reaches the observer, so Update does not pick up the same unpack
    // twice.
    const bool succeeded = m_unpackBaseCallback->succeeded();
    const std::string reason = m_unpackBaseCallback->reason();
    m_unpackBaseCallback.reset();
    if (!succeeded) {
        Stage().Discard();
        Fail(std::string(UNPACK_ERROR) + "base" + (reason.empty() ? "" : ": " + reason));
        return;
    }
    Notify("base.staged");
    std::string error;
    // No package is named, because the packaged data set is part of the installation and not a
    // file in the data root. A failed commit does not discard the stage as a failed unzip does:
    // the journal may be written, and Recover then needs the files that are still staged.
    if (!Stage().Commit("base", {}, &error)) {
        Fail(std::string(UNPACK_ERROR) + "base: " + error);
        return;
    }
    InitUpdate();
}

void HotfixUpdate::InitUpdate() {
    // In this mode the run ends with the data set at hand, and no request for the description is
    // made.
    if (AppSettings::runModel == AppRunModel::TestRelease) {
        Finished();
        return;
    }
    Report(HotfixEvent::InitUpdate);
    FrameRoutineFactory::CreateAndStart(RequestHotfixConfig(
        Host::WeakRef<HotfixUpdate>(this), m_run,
        [](HotfixUpdate& self, std::uint64_t run, const Host::WebRequest& request, const DescriptionBuffer& buffer) {
            // The step is tested as well as the run: within one run the description may already
            // have been handled through RequestHotfixConfigSucceed, and a second answer must not
            // start the check again.
            if (!self.Current(run) || self.m_eventCallback->hotfixEvent != HotfixEvent::InitUpdate) return;
            // Asked first so that the size is given as the cause, whatever error the refused body
            // left on the request.
            if (buffer.overLimit()) {
                self.Fail(REQUEST_ERROR + TooLarge());
                return;
            }
            if (!request.isDone() || request.isNetworkError() || !request.error().empty()) {
                Host::Debug::LogError("[HotfixUpdate] " + request.url() + ": " + request.error());
                self.Fail(REQUEST_ERROR + CauseOf(request));
                return;
            }
            self.HandleHotfixConfigText(buffer.text());
        }));
}

void HotfixUpdate::RequestHotfixConfigSucceed(const Host::Http::HttpResponse& response) {
    if (!m_eventCallback) return;
    // Applies the limit of DescriptionBuffer to a body that is already in memory, before it is
    // turned into text and parsed.
    if (response.dataLength() > MAX_DESCRIPTION_BYTES) {
        Fail(REQUEST_ERROR + TooLarge());
        return;
    }
    HandleHotfixConfigText(response.GetText());
}

void HotfixUpdate::RequestHotfixConfigFailled(const Host::Http::HttpResponse& response) {
    if (!m_eventCallback) return;
    Host::Debug::LogError("[HotfixUpdate] HotfixConfig.json: " + response.error);
    Fail(REQUEST_ERROR + response.error);
}

void HotfixUpdate::HandleHotfixConfigText(const std::string& text) {
    std::optional<HotfixConfig> parsed;
    // The try also covers CheckUpdate and what it leads to. A bad name, too many entries or a file
    // that cannot be hashed therefore ends as PARSE_ERROR too, with the detail only in the log.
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
        // Kept as a member because later steps, many frames on, read the file list again for the
        // package rules and the final hashes.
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
    if (m_hotfix->fileInfos->size() > MAX_FILE_INFOS)
        throw ConfigParseError("HotfixConfig: " + std::to_string(m_hotfix->fileInfos->size()) +
                               " fileInfos, more than " + std::to_string(MAX_FILE_INFOS));
    // Every name is checked before any file is touched.
    for (const auto& info : *m_hotfix->fileInfos) {
        // Called only for the exception it throws on a name outside the bundle root; the path
        // itself is built again below.
        LocalPath(info);
        if (!IsVersionName(info.version))
            throw ConfigParseError("HotfixConfig.fileInfos: the version '" + OutsideName::Printable(info.version) +
                                   "' of '" + info.path + "' is not a version");
        PackagePath(info.version);
    }
    // The files at hand are hashed together, across the cores; their results
    // are then taken in the description's order, as one pass would.
    std::vector<std::string> locals;
    std::vector<std::string> present;
    for (const auto& info : *m_hotfix->fileInfos) {
        locals.push_back(LocalPath(info));
        // Files that are missing are left out but the order is kept, which the matching of digests
        // below relies on.
        if (FilePathUtils::FileExists(locals.back())) present.push_back(locals.back());
    }
    const std::vector<AppUtils::FileDigest> digests = AppUtils::MD5Files(present);
    std::size_t next = 0;
    for (std::size_t i = 0; i < locals.size(); ++i) {
        const auto& info = (*m_hotfix->fileInfos)[i];
        const std::string& local = locals[i];
        bool fetch = true;
        // Walks both lists side by side. With A, B and C listed and B missing, present is A, C: B
        // does not match present[1] and gets no digest, then C matches it and takes digests[1].
        const bool hashed = next < present.size() && present[next] == local;
        const AppUtils::FileDigest* digest = hashed ? &digests[next++] : nullptr;
        // The second existence test matters for a path listed twice: its first entry may just have
        // deleted the file, and the second then counts as missing.
        if (digest && FilePathUtils::FileExists(local)) {
            if (!digest->error.empty()) throw MD5FileError(digest->error);
            // Exact comparison: a hash written in upper case never matches.
            fetch = digest->md5 != info.hash;
            if (fetch) FilePathUtils::DeleteFile(local);
        }
        // insert reports true only for a version not seen yet, so stale files of versions a, b and
        // a give two downloads, a and b, in that order.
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
        // The pending entry and the handler slot are added together, so one index names the same
        // package in both lists. Packages already on the device get neither, so the lists can be
        // shorter than m_downloadFiles, or empty.
        m_pendingDownloads.push_back({version, RemoteRoot + version + "/HotfixRes.zip", savePath, 0});
        m_downloadHandlers.emplace_back();
        StartDownload(m_pendingDownloads.size() - 1);
    }
}

void HotfixUpdate::StartDownload(std::size_t i) {
    // Serves the first attempt and each retry alike; attempts is 1 during the first one.
    PendingDownload& pending = m_pendingDownloads[i];
    ++pending.attempts;
    ++m_downloadAttempts;
    // A negative value means that no retry is scheduled. Update uses it to tell a new failure from
    // one that is already waiting.
    pending.retryAt = -1;
    m_downloadAttemptTimes.push_back(Host::Time::realtimeSinceStartupAsDouble());
    // Only a whole archive is moved into place as "<v>.zip".
    auto check = [](const std::string& temp) {
        std::string why;
        return ZipUtils::CheckArchive(temp, &why) ? std::string() : why;
    };
    // Replaces the failed handler in its slot, so Update stops seeing the old failure and polls
    // the new attempt.
    m_downloadHandlers[i] = DownloadPro::Instance()->Download(pending.url, pending.savePath, check);
}

// Sorts the description's names by what one package may carry: its own files with their sizes, the
// data set's records, the folders leading to them, and names that belong to other versions. It
// reads m_hotfix, so a description has to have been accepted before.
std::shared_ptr<const StageUnpackCallback::Rules> HotfixUpdate::PackageRules(const std::string& version) const {
    auto rules = std::make_shared<StageUnpackCallback::Rules>();
    rules->version = version;
    const std::string platform = PlatformUtils::PlatformId();
    auto addFolders = [&](const std::string& name) {
        // Adds each parent folder but not the name itself: "p/config/a.json" gives "p" and
        // "p/config".
        for (std::size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1))
            rules->folders.insert(name.substr(0, slash));
    };
    std::set<std::string> listed;
    for (const auto& info : *m_hotfix->fileInfos) {
        const std::string relative = Relative(info);
        const std::string name = platform + "/" + relative;
        listed.insert(relative);
        if (info.version == version) {
            rules->files[name] = info.size;
            // When one path is listed for this version and for another, this version's entry wins
            // in either order: the erase covers the other one coming first, and the count test
            // below covers it coming second.
            rules->otherVersions.erase(name);
            addFolders(name);
        } else if (!rules->files.count(name)) {
            rules->otherVersions[name] = info.version;
        }
    }
    for (const char* record : HotfixStage::RECORDS) {
        if (listed.count(record)) continue;  // a listed record is a listed file: checked by its hash
        const std::string name = platform + "/" + record;
        rules->records.insert(name);
        addFolders(name);
    }
    return rules;
}

void HotfixUpdate::UnpackUpdate() {
    Report(HotfixEvent::UnpackUpdate);
    m_unpackUpdateCallbacks.clear();
    // Ascending versions: where two packages carry one file, the newer one is written last.
    m_unpackOrder = m_downloadFiles;
    // ToObject cannot come back empty here, because CheckUpdate has refused descriptions with a
    // version that does not parse.
    std::stable_sort(m_unpackOrder.begin(), m_unpackOrder.end(), [](const std::string& a, const std::string& b) {
        return Older(*VersionConfig::ToObject(a), *VersionConfig::ToObject(b));
    });
    ClearStageLater();
    const std::string dataRoot = AppUtils::DataRootDirectory();
    // The packages share one output folder, which is why the order in which their tasks are added
    // decides whose copy of a file remains.
    const std::string output = Stage().folder();
    for (const std::string& version : m_unpackOrder) {
        auto callback = std::make_shared<StageUnpackCallback>(
            UPDATE_UNPACK_COUNT, [dataRoot] { return FreeBytes(dataRoot); }, Notify, "update.entry",
            PackageRules(version));
        // Kept in the order of m_unpackOrder; UpdateUnpacked finds the version of a failed
        // callback by its index.
        m_unpackUpdateCallbacks.push_back(callback);
        ThreadTaskService::AddTask(std::make_shared<UnzipTreadTask>(PackagePath(version), output, callback));
    }
}

void HotfixUpdate::UpdateUnpacked() {
    // The first failure in version order ends the update. Only that package is deleted; the others
    // stay in the data root, and DownloadUpdate of a later run skips fetching them.
    for (std::size_t i = 0; i < m_unpackUpdateCallbacks.size(); ++i) {
        if (m_unpackUpdateCallbacks[i]->succeeded()) continue;
        // A package that cannot be unpacked is never kept: the next start downloads it again.
        const std::string& version = m_unpackOrder[i];
        FilePathUtils::DeleteFile(PackagePath(version));
        Stage().Discard();
        const std::string& reason = m_unpackUpdateCallbacks[i]->reason();
        Fail(UNPACK_ERROR + version + (reason.empty() ? "" : ": " + reason));
        return;
    }
    // Hashes and records have to be checked before Commit, because from there on files replace
    // those of the data set. VerifyUpdate has already reported its failure to the observer.
    if (!VerifyUpdate()) return;
    CheckStagedRecords();
    Notify("update.staged");
    std::vector<std::string> packages;
    // Taken from the full order, so packages that were already on the device before this run are
    // deleted as well.
    for (const std::string& version : m_unpackOrder) packages.push_back(PackageName(version));
    std::string error;
    if (!Stage().Commit("update", packages, &error)) {
        Fail(std::string(UNPACK_ERROR) + "commit: " + error);
        return;
    }
    Finished();
}

bool HotfixUpdate::VerifyUpdate() {
    const HotfixStage stage = Stage();
    // Every file is hashed once, across the cores; the results are taken in
    // the description's order, so the first mismatch reported is the one a
    // single pass would report.
    std::vector<std::string> paths;
    // Goes through the whole description and not just the staged files. A file that no package
    // brought is hashed where it already lies, so the check covers the data set as it will be
    // after the commit.
    for (const auto& info : *m_hotfix->fileInfos) {
        const std::string staged = stage.StagedPath(Relative(info));
        paths.push_back(FilePathUtils::FileExists(staged) ? staged : LocalPath(info));
    }
    const std::vector<AppUtils::FileDigest> digests = AppUtils::MD5Files(paths);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const auto& info = (*m_hotfix->fileInfos)[i];
        const std::string& actual = digests[i].md5;
        if (!digests[i].error.empty()) Host::Debug::LogError("[HotfixUpdate] " + digests[i].error);
        // A file without a hash counts as a mismatch even when the description's hash is empty
        // too.
        if (actual.empty() || actual != Host::LetterCase::ToLower(info.hash)) {
            Host::Debug::LogError("[HotfixUpdate] '" + info.path + "' of version " + info.version + " has MD5 '" +
                                  actual + "', the description says '" + info.hash + "'");
            // Nothing of this update reaches the data set, and the package that
            // should have carried the file is fetched again next time.
            FilePathUtils::DeleteFile(PackagePath(info.version));
            stage.Discard();
            Fail(VERIFY_ERROR + info.path);
            return false;
        }
    }
    return true;
}

// Records that the description does not list have no hash to be checked by, so they are judged by
// content: they have to parse and must not be older than the device's. A refused record is taken
// out of the stage, the data set keeps its present one, and the update still goes on.
void HotfixUpdate::CheckStagedRecords() {
    const HotfixStage stage = Stage();
    std::set<std::string> listed;
    for (const auto& info : *m_hotfix->fileInfos) listed.insert(Relative(info));
    for (const std::string record : HotfixStage::RECORDS) {
        const std::string staged = stage.StagedPath(record);
        if (listed.count(record) || !FilePathUtils::FileExists(staged)) continue;
        std::string why;
        try {
            const std::string text = Host::Files::ReadAllText(staged).value_or("");
            // Depends on the order of RECORDS: the first entry is read as the version, the other
            // one as the file list.
            if (record == HotfixStage::RECORDS[0]) {
                const auto version = Config::Deserialize<VersionConfig>(text);
                const auto current = ReadDeviceRecord<VersionConfig>();
                if (!version) why = "it holds no version";
                else if (current && Older(*version, *current))
                    why = "its version " + version->ToResourceString() + " is older than the data set's " +
                          current->ToResourceString();
            } else {
                const auto files = Config::Deserialize<AppResConfig>(text);
                const auto current = ReadDeviceRecord<AppResConfig>();
                // A list without a version is refused only when the device's list has one. Paths
                // are tested against "." merely to see whether they stay below a root; the
                // resulting path is not used.
                if (!files) why = "it holds no file list";
                else if (current && current->version && (!files->version || Older(*files->version, *current->version)))
                    why = "its version is older than the data set's " + current->version->ToResourceString();
                else if (files->fileInfos)
                    for (const auto& info : *files->fileInfos)
                        if (!OutsideName::Below(".", info.path)) why = "it lists the path '" + info.path + "'";
            }
        } catch (const std::exception& e) {
            why = std::string("it does not parse: ") + e.what();
        }
        if (why.empty()) continue;
        Host::Debug::LogWarning("[HotfixUpdate] the record '" + record + "' of this update is not kept: " + why);
        FilePathUtils::DeleteFile(staged);
    }
}

void HotfixUpdate::Finished() {
    // The listener starts the scripts; the observer hears the end only after.
    Messenger::Broadcast(MessengerEvent::HOTFIX_FINISHED);
    Report(HotfixEvent::HotfixFinished);
}

// ---- the frame update -----------------------------------------------------------

void HotfixUpdate::Update() {
    if (!m_eventCallback) return;
    // Calls that reach the observer may start a new run from inside. Current is therefore asked
    // after them, and the rest of the frame is skipped when the members belong to another run.
    const std::uint64_t run = m_run;

    // The three steps are tested one after another and not as alternatives, so a step that ends
    // lets a later one be polled within the same frame.
    if (m_eventCallback->hotfixEvent == HotfixEvent::UnpackBase && m_unpackBaseCallback) {
        m_eventCallback->Progress(m_unpackBaseCallback->progress());
        if (!Current(run)) return;
        if (m_unpackBaseCallback->done()) {
            BaseUnpacked();
            if (!Current(run)) return;
        }
    }

    if (m_eventCallback->hotfixEvent == HotfixEvent::DownloadUpdate) {
        const double now = Host::Time::realtimeSinceStartupAsDouble();
        for (std::size_t i = 0; i < m_downloadHandlers.size(); ++i) {
            // A failed handler stays in its slot during the waiting time, so each frame passes
            // through here until StartDownload replaces it.
            if (!m_downloadHandlers[i]->failed()) continue;
            PendingDownload& pending = m_pendingDownloads[i];
            if (pending.retryAt < 0) {
                const std::string error = m_downloadHandlers[i]->error();
                // The first attempt is not a retry: with a retry count of 3, failures of attempts
                // 1 to 3 each schedule another one, and the failure of attempt 4 ends the update.
                if (pending.attempts > DOWNLOAD_RETRY_COUNT) {
                    Fail(DOWNLOAD_ERROR + pending.url + ": " + error);
                    return;
                }
                // 1 s, 2 s, 4 s ...: a server in trouble is not asked again at once.
                const long long waitMs = static_cast<long long>(timeouts.retryBackoffMs) << (pending.attempts - 1);
                pending.retryAt = now + static_cast<double>(waitMs) / 1000.0;
                Host::Debug::LogWarning("[HotfixUpdate] " + pending.url + " failed (" + error + "), attempt " +
                                        std::to_string(pending.attempts + 1) + " resumes it in " +
                                        std::to_string(waitMs) + " ms");
            } else if (now >= pending.retryAt) {
                StartDownload(i);
            }
        }
        float sum = 0.0f;
        // Starts as true, so with no handlers at all the step goes straight on to unpacking.
        bool done = true;
        // Each package weighs the same whatever its size: one finished and one at half give 0.75.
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
        // Waits for all packages even when one has already failed, because UpdateUnpacked may
        // remove the stage, and no unzip may be writing to it then.
        if (!Current(run) || !done) return;
        try {
            UpdateUnpacked();
        } catch (const std::exception& e) {
            Host::Debug::LogError(std::string("[HotfixUpdate] finishing failed: ") + e.what());
            // An exception thrown after HotfixFinished was reported, for example by the observer
            // itself, does not turn a finished update into a failed one. One that follows a new
            // Initialize is not charged to the new run.
            if (Current(run) && m_eventCallback->hotfixEvent != HotfixEvent::HotfixFinished) Fail(e.what());
        }
    }
}

void HotfixUpdate::OnDestroyed() {
    // Without this the downloads would run on with nobody left to poll their handlers.
    CancelDownloads();
    ComponentSingleton<HotfixUpdate>::OnDestroyed();
}

} // namespace VornEngine::Core
