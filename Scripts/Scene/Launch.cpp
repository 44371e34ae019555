/*
 * Prepares the Android expansion file before the game goes on: Start reads its status and then
 * loads the next scene, starts the download or shows an error. The downloader reports to this
 * component as its listener, possibly from other threads, so each handled report goes through
 * OnMainThread to an Apply method that touches the label and slider. Posted reports share the
 * m_alive cell, which is nulled when the component goes away, so late ones are dropped.
 */
#include "Scripts/Scene/Launch.h"

#include "Core/Native/UNative.h"
#include "host/Log.h"
#include "host/MainThread.h"
#include "host/RoadTrace.h"
#include "host/gui/BasicUI.h"
#include "host/scene/ComponentFactory.h"
#include "host/scene/Scene.h"
#include "host/scene/SceneFields.h"

#include <nlohmann/json.hpp>

namespace TavikGame {

using VornEngine::Core::ObbDownloader;
using VornEngine::Core::ObbDownloaderStatus;

// The cell holds a pointer to this component and is shared with the posted reports, so it can
// outlive the component and tell them that it is gone.
Launch::Launch() : m_alive(std::make_shared<Launch*>(this)) {}

// Clears the cell here too, for a component that is destroyed without OnDestroy having run.
Launch::~Launch() { *m_alive = nullptr; }

void Launch::ReadFields(const Host::SceneFields& fields) {
    text = fields.ComponentRef<Host::Text>("text");
    slider = fields.ComponentRef<Host::Slider>("slider");
}

void Launch::Awake() {
    if (text) text->SetVisible(false);
    if (slider) slider->SetVisible(false);
    // Only logged: each later use checks its pointer, so the download also runs without a label or
    // slider.
    if (!text || !slider)
        Host::Debug::LogError("Launch: the label \"text\" and the slider \"slider\" must both be set");
    // A failing bridge must not stop the launch, so the exception ends here.
    try {
        if (VornEngine::Core::UNative* native = VornEngine::Core::UNative::Instance()) native->Initialize();
    } catch (const std::exception& e) {
        Host::Debug::LogError(std::string("Launch: the Android bridge could not be initialized: ") + e.what());
    }
}

void Launch::Start() {
    // A second call would register the listener and could start the download again.
    if (m_started) return;
    m_started = true;
    // Starts as Error, so an exception while reading the status leads to the error text instead of
    // an unhandled state.
    ObbDownloaderStatus status = ObbDownloaderStatus::Error;
    try {
        // The listener is set before the download can start, so that no early report is missed.
        ObbDownloader::SetDownloadListener(this);
        status = ObbDownloader::ExpansionFileStatus();
    } catch (const std::exception& e) {
        Host::Debug::LogError(std::string("Launch: the expansion-file status could not be read: ") + e.what());
    }
    switch (status) {
        case ObbDownloaderStatus::DownloadRequired:
            if (slider) slider->SetVisible(true);
            ShowText(TEXT_DOWNLOADING);
            try {
                ObbDownloader::DownloadExpansion();
            } catch (const std::exception& e) {
                Host::Debug::LogError(std::string("Launch: the expansion-file download could not start: ") + e.what());
            }
            break;
        case ObbDownloaderStatus::Error:
            ShowText(TEXT_UNKNOWN_ERROR);
            break;
        case ObbDownloaderStatus::NoDownloadRequired:
            Host::SceneManager::LoadScene(NEXT_BUILD_INDEX);
            break;
    }
}

void Launch::OnDestroy() {
    // After this no report reaches the component; posted ones are dropped.
    ObbDownloader::RemoveDownloadListener(this);
    *m_alive = nullptr;
}

// ---- reports (any thread) ----

void Launch::OnMainThread(void (Launch::*apply)(int), int value) {
    // On the main thread the report is applied at once; otherwise it is queued and applied later.
    if (Host::MainThread::IsMainThread()) {
        (this->*apply)(value);
        return;
    }
    // Captures the shared cell and not this, because the component may be gone when the task runs.
    // The cell is read inside the task, not when posting.
    Host::MainThread::Post([alive = m_alive, apply, value] {
        if (Launch* self = *alive) (self->*apply)(value);
    });
}

void Launch::OnProgress(int progress) { OnMainThread(&Launch::ApplyProgress, progress); }
void Launch::OnSuccess() { OnMainThread(&Launch::ApplySuccess, 0); }
void Launch::OnFailed() { OnMainThread(&Launch::ApplyFailed, 0); }
// Pausing changes neither the text nor the slider.
void Launch::OnPause(bool pause) { (void)pause; }
void Launch::OnAbort() { OnMainThread(&Launch::ApplyAbort, 0); }
void Launch::OnError(int errorCode) { OnMainThread(&Launch::ApplyError, errorCode); }

// A progress of 42 gives the downloading text followed by "(42%)".
std::string Launch::ProgressText(int progress) {
    return std::string(TEXT_DOWNLOADING) + "(" + std::to_string(progress) + "%)";
}

std::string Launch::ErrorText(int errorCode) {
    // A code without a name gives null and is shown as its number; the closing bracket matches the
    // one opened in the prefix.
    const char* name = VornEngine::Core::ObbDownloaderStatusName(errorCode);
    return std::string(TEXT_ERROR_PREFIX) + (name ? std::string(name) : std::to_string(errorCode)) + "]";
}

// ---- main thread ----

void Launch::ShowText(const std::string& message) {
    if (!text) return;
    text->SetVisible(true);
    text->SetText(message);
    if (Host::RoadTrace::enabled()) Host::RoadTrace::Step("launch", {{"text", message}});
}

void Launch::ApplyProgress(int progress) {
    ShowText(ProgressText(progress));
    if (slider) {
        // The maximum is set before the value, so that a percentage is not measured against
        // another range.
        slider->SetMaxValue(100);
        slider->SetValue(static_cast<float>(progress));
        if (Host::RoadTrace::enabled()) Host::RoadTrace::Step("launch", {{"slider", progress}});
    }
}

// The unused int gives this method the signature that OnMainThread takes, as with ApplyFailed and
// ApplyAbort. The game continues through a restart here, not by loading the next scene.
void Launch::ApplySuccess(int) {
    try {
        if (auto utils = VornEngine::Core::UNative::utils()) utils->Restart();
        else Host::Debug::LogError("Launch: the expansion file is in place but the Android bridge cannot restart");
    } catch (const std::exception& e) {
        Host::Debug::LogError(std::string("Launch: the restart failed: ") + e.what());
    }
}

void Launch::ApplyFailed(int) { ShowText(TEXT_FAILED); }
void Launch::ApplyAbort(int) { ShowText(TEXT_ABORTED); }
void Launch::ApplyError(int errorCode) { ShowText(ErrorText(errorCode)); }

void RegisterLaunchComponent() { Host::ComponentFactory::Register<Launch>(Launch::COMPONENT_NAME); }

} // namespace TavikGame
