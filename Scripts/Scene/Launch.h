#pragma once
// The component of build scene 0 (registered as "Launch"): it starts the
// Android bridge, makes sure the main expansion file is there and downloads
// it when the platform says it is missing, else loads build scene 1 where
// the game root starts. Not the framework's own VornEngine::Launch.
//
//   created (Awake)   label and slider hidden; UNative initialized
//   first frame       listener set; status asked:
//                       DownloadRequired    label + slider shown, "Downloading the
//                                           expansion file. Please wait...", download
//                       Error               label "Unknown error."
//                       NoDownloadRequired  build scene 1 loaded (replaces this one)
//   OnSuccess         Utils.Restart of the Android bridge
//
// Fields (scene description): "text" (a Host.UI.Text), "slider" (a Host.UI.Slider).
// The downloader may report from a thread of its own: such reports are handed
// to the main thread (Host::MainThread) and applied there, at the start of
// the next frame; reports that arrive after the component is gone are dropped.
#include <memory>
#include <string>

#include "Core/Native/ObbDownloader.h"
#include "host/scene/Component.h"

namespace Host {
class Text;
class Slider;
}

namespace TavikGame {

class Launch : public Host::ScriptBehaviour, public VornEngine::Core::IObbDownloadListener {
    HOST_COMPONENT(Launch, "TavikGame.Launch")

    /// The name scene descriptions use for this component.
    static constexpr const char* COMPONENT_NAME = "Launch";
    static constexpr const char* TEXT_DOWNLOADING = "Downloading the expansion file. Please wait...";
    static constexpr const char* TEXT_UNKNOWN_ERROR = "Unknown error.";
    static constexpr const char* TEXT_FAILED =
        "Failed to download the expansion file, please restart the game and try again.";
    static constexpr const char* TEXT_ABORTED =
        "The download has been cancelled, please restart the game and try again.";
    static constexpr const char* TEXT_ERROR_PREFIX =
        "An error has occurred while downloading the expansion file. [ErrorCode: ";
    /// Build index loaded when no download is needed.
    static constexpr int NEXT_BUILD_INDEX = 1;

    Launch();
    ~Launch() override;

    Host::Text* text = nullptr;
    Host::Slider* slider = nullptr;

    // ---- IObbDownloadListener (any thread) ----
    void OnProgress(int progress) override;
    void OnSuccess() override;
    void OnFailed() override;
    void OnPause(bool pause) override;
    void OnAbort() override;
    void OnError(int errorCode) override;

    /// "Downloading the expansion file. Please wait...(<progress>%)".
    static std::string ProgressText(int progress);
    /// The error line, the code as its ObbDownloaderStatus name (0, 1, 2) or decimal.
    static std::string ErrorText(int errorCode);

protected:
    void ReadFields(const Host::SceneFields& fields) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    /// Runs `apply` now on the main thread, else posts it there.
    void OnMainThread(void (Launch::*apply)(int), int value);
    void ApplyProgress(int progress);
    void ApplySuccess(int);
    void ApplyFailed(int);
    void ApplyAbort(int);
    void ApplyError(int errorCode);
    void ShowText(const std::string& message);

    /// Shared with the posted reports: cleared when the component goes away.
    std::shared_ptr<Launch*> m_alive;
    bool m_started = false;
};

/// Registers Launch with the component factory under "Launch". Idempotent.
void RegisterLaunchComponent();

} // namespace TavikGame
