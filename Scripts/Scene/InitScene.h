#pragma once
// The start-up scene: the start-up window (InitWindow), the remote
// configuration, the version check, the hot-update configuration and the hot
// update, then the login scene without the loader. Which steps run depends
// on the run model:
//
//   Develop, Release, Test (main road)
//     PullConfig -> VersionCheck -> (force update box | PullHotfixConfig)
//       -> Develop: LoginScene at once;  Release, Test: HotfixUpdate, then
//          LoginScene at HotfixFinished
//   TestRelease
//     PullConfig -> HotfixUpdate (no version check, no hot-update configuration)
//
// Every failure opens the window's box with the request's error text and no
// actions, so any button quits; nothing is retried. Each step reports an
// attribution event (GameSDK::KochavaSend): "StartGame", "PullConfig",
// "AppVersionCheck", "ForeUpdateApp", "PullHotfixConfig", "Hotfix_<event>".
//
// Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Core/Hotfix/HotfixEvent.h"
#include "Scripts/Scene/SceneBase.h"
#include "host/ui/UIRoot.h"

namespace Host {
class UIController;
class UIProgressBar;
class UIButton;
class UIRichTextField;
}

namespace TavikGame {

class InitScene;

/// The box of the start-up window; also the page of its button controller "con_bt".
enum class InitBoxType : int {
    PullConfig = 0,
    VersionCheck = 1,
    ForeUpdate = 2,
    PullHotfixConfig = 3,
    HotfixFailed = 4,
};

const char* ToString(InitBoxType type);

/// The start-up window: component "init_window" of the built-in UI package
/// "init" ("UI/init/init"), full screen. The package is added when the
/// window is first shown (initialized) and removed when it is hidden; the
/// fields are bound at every show. A button without a stored action quits
/// the application (Host::Application::Quit); with one it closes the box
/// and runs it. Without the package (logged) the setters do nothing.
class InitWindow : public Host::UIWindowBase {
public:
    using Action = std::function<void()>;
    static constexpr const char* PACKAGE_PATH = "UI/init/init";
    static constexpr const char* PACKAGE_NAME = "init";
    static constexpr const char* COMPONENT_NAME = "init_window";

    InitWindow();
    ~InitWindow() override;

    /// Shows or hides "com_wait".
    InitWindow* Wait(bool active);
    /// Page `index` of "notice".
    InitWindow* Notice(int index);
    /// Shows or hides "pb_bar", its maximum 1 and its value `value`.
    InitWindow* Progress(bool active, float value);
    /// "con_box" page 1, "con_bt" page `bt`, both actions stored; a non-empty
    /// message is appended to the text of "text_msg" after "\n".
    InitWindow* Box(InitBoxType bt, const std::string& message, Action confirm = nullptr, Action cancel = nullptr);

    Host::UIObject* m_waitCom = nullptr;
    Host::UIController* m_noticeController = nullptr;
    Host::UIProgressBar* m_bar = nullptr;
    Host::UIController* m_boxController = nullptr;
    Host::UIController* m_btController = nullptr;
    Host::UIButton* m_btnConfirm = nullptr;
    Host::UIButton* m_btnConfirm2 = nullptr;
    Host::UIButton* m_btnCancel = nullptr;
    Host::UIRichTextField* m_richText = nullptr;
    Action m_conformCallback;
    Action m_cancelCallback;
    // What the road trace last showed of the bar.
    bool m_tracedBarActive = false;
    int m_tracedBarTenths = -1;

protected:
    void OnInit() override;
    void OnShown() override;
    void OnHide() override;

private:
    void BindFields();
    void OnConfirmClick();
    void OnCancelClick();
    bool m_packageAdded = false;
};

/// Turns the hot update's events into pages of the start-up window.
class InitSceneHotfixEventCallback : public VornEngine::Core::HotfixEventCallback {
public:
    explicit InitSceneHotfixEventCallback(InitScene* scene) : scene(scene) {}

    InitScene* scene = nullptr;

protected:
    /// "Hotfix_" + the event's name sent first, then the event's row.
    void OnCallback(const std::optional<std::string>& errorMsg) override;
    /// Progress(true, value) capped at 1.
    void OnProgress(float value) override;

    friend class InitScene;
};

class InitScene : public SceneBase {
public:
    InitScene();
    ~InitScene() override;

    void OnEnterScene() override;
    /// Hides and disposes the window.
    void OnExitScene() override;

    /// The start-up window while the scene is active, else none.
    std::shared_ptr<InitWindow> window;
    std::shared_ptr<InitSceneHotfixEventCallback> m_hotfixEventCallback;

    /// The window, or none (for the callback and the tests).
    InitWindow* Window() const { return window.get(); }

private:
    void OpenWindow();
    void OnPullConfigMain(bool ok, const std::string& error);
    void OnPullConfigTestRelease(bool ok, const std::string& error);
    void OnVersionCheck(bool ok, bool forceUpdate, const std::string& error);
    void OnPullHotfixConfig(bool ok, const std::string& error);
    void StartHotfix();
    /// Runs `step` only while this scene still exists (requests may outlive it).
    template <class F>
    auto Guarded(F step);

    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace TavikGame
