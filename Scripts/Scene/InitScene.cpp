/*
 * Drives start-up as a chain of asynchronous requests: the answer handler of each step either
 * shows a failure box or starts the next step. OnEnterScene opens the window and picks the first
 * handler by run model; the chain ends in StartHotfix or, in Develop, in loading the login scene.
 * The hot update then reports through InitSceneHotfixEventCallback, which reaches the window over
 * a raw scene pointer that the scene's destructor clears. Late answers meet two checks: Guarded
 * drops them once the scene object is gone, and the handlers return early once the window is gone.
 */
#include "Scripts/Scene/InitScene.h"

#include <memory>

#include "Core/App/App.h"
#include "Core/Hotfix/HotfixUpdate.h"
#include "Core/Utils/AppUtils.h"
#include "Scripts/MainGame.h"
#include "Scripts/Manager/SceneManager.h"
#include "Scripts/Portal/ConfigRequests.h"
#include "Scripts/SDK/GameSDK.h"
#include "host/Application.h"
#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "host/Log.h"
#include "host/RoadTrace.h"
#include "host/TypeName.h"
#include "host/ui/UIButton.h"
#include "host/ui/UIComponent.h"
#include "host/ui/UIController.h"
#include "host/ui/UIPackage.h"
#include "host/ui/UIProgressBar.h"
#include "host/ui/UIRichTextField.h"

HOST_TYPE_NAME(TavikGame::InitScene, "TavikGame.InitScene");
HOST_TYPE_NAME(TavikGame::InitWindow, "TavikGame.InitWindow");

namespace TavikGame {

using VornEngine::AppRunModel;
using VornEngine::Core::HotfixEvent;

const char* ToString(InitBoxType type) {
    switch (type) {
        case InitBoxType::PullConfig: return "PullConfig";
        case InitBoxType::VersionCheck: return "VersionCheck";
        case InitBoxType::ForeUpdate: return "ForeUpdate";
        case InitBoxType::PullHotfixConfig: return "PullHotfixConfig";
        case InitBoxType::HotfixFailed: return "HotfixFailed";
    }
    // Reached only by a value that matches no enumerator. The switch has no default label, so a
    // compiler can warn when a new box type is not named here.
    return "InitBoxType(?)";
}

// ---- InitWindow ----

InitWindow::InitWindow() = default;
InitWindow::~InitWindow() = default;

// Like the other setters, returns the window even when its control is not bound, so a chain such
// as Wait(true)->Notice(3) also works on a window without content.
InitWindow* InitWindow::Wait(bool active) {
    if (Host::RoadTrace::enabled()) Host::RoadTrace::Step("init_window", {{"wait", active}});
    if (m_waitCom) m_waitCom->setVisible(active);
    return this;
}

InitWindow* InitWindow::Notice(int index) {
    if (Host::RoadTrace::enabled()) Host::RoadTrace::Step("init_window", {{"notice", index}});
    if (m_noticeController) m_noticeController->setSelectedIndex(index);
    return this;
}

InitWindow* InitWindow::Progress(bool active, float value) {
    if (Host::RoadTrace::enabled()) {
        // The bar moves every frame of an unpack or download: a step per tenth.
        const int tenths = static_cast<int>(std::floor(std::clamp(value, 0.0f, 1.0f) * 10.0f));
        // Traces only when the visibility or the whole tenth changes: 0.32 and then 0.38 both give
        // 3, so the second call adds no step. The stored tenth starts at -1, which no clamped
        // value can give, so the first call is traced. The bar itself still gets the exact value
        // below.
        if (active != m_tracedBarActive || tenths != m_tracedBarTenths) {
            m_tracedBarActive = active;
            m_tracedBarTenths = tenths;
            Host::RoadTrace::Step("init_window", {{"bar", active}, {"value", tenths / 10.0}});
        }
    }
    if (m_bar) {
        m_bar->setVisible(active);
        m_bar->max = 1;
        m_bar->value = value;
    }
    return this;
}

InitWindow* InitWindow::Box(InitBoxType bt, const std::string& message, Action confirm, Action cancel) {
    if (Host::RoadTrace::enabled()) {
        // "quits": neither button has an action, so each one ends the game.
        Host::RoadTrace::Step("init_window", {{"box", ToString(bt)},
                                              {"bt", static_cast<int>(bt)},
                                              {"message", message},
                                              {"quits", !confirm && !cancel}});
    }
    if (m_boxController) m_boxController->setSelectedIndex(1);
    // The enumerator's number is used directly as the page index, so the values of InitBoxType
    // must stay in step with the pages of "con_bt".
    if (m_btController) m_btController->setSelectedIndex(static_cast<int>(bt));
    // Both actions are replaced on every call. A box opened without actions therefore drops those
    // of the box before it, and its buttons quit.
    m_conformCallback = std::move(confirm);
    m_cancelCallback = std::move(cancel);
    // An empty message leaves the text as it is, which is what the forced-update box relies on.
    if (!message.empty() && m_richText) m_richText->setText(m_richText->text() + "\n" + message);
    return this;
}

void InitWindow::OnInit() {
    MakeFullScreen();
    m_packageAdded = Host::UIPackage::AddPackage(PACKAGE_PATH) != nullptr;
    // The cast gives null both when nothing was created and when the object is not a component.
    // Without a content pane BindFields leaves every pointer null.
    auto content = std::dynamic_pointer_cast<Host::UIComponent>(Host::UIPackage::CreateObject(PACKAGE_NAME, COMPONENT_NAME));
    if (!content) {
        Host::Debug::LogError(std::string("init window: no component \"") + COMPONENT_NAME + "\" in UI package \"" +
                              PACKAGE_PATH + "\"; the start-up window stays empty");
        return;
    }
    Host::UIRoot& root = Host::UIRoot::inst();
    content->SetSize(root.width(), root.height());
    setContentPane(content);
}

// Looks the controls up by name in the content pane and keeps plain pointers to them. All are
// cleared first, so that a missing pane or a missing "com_box" leaves null instead of a pointer
// from an earlier show.
void InitWindow::BindFields() {
    Host::UIComponent* content = contentPane();
    m_waitCom = nullptr;
    m_noticeController = m_boxController = m_btController = nullptr;
    m_bar = nullptr;
    m_btnConfirm = m_btnConfirm2 = m_btnCancel = nullptr;
    m_richText = nullptr;
    if (!content) return;
    m_waitCom = content->GetChild("com_wait");
    m_noticeController = content->GetController("notice");
    m_bar = content->GetChild<Host::UIProgressBar>("pb_bar");
    m_boxController = content->GetController("con_box");
    if (auto* box = content->GetChild<Host::UIComponent>("com_box")) {
        m_btController = box->GetController("con_bt");
        m_btnConfirm = box->GetChild<Host::UIButton>("btn_confirm");
        m_btnConfirm2 = box->GetChild<Host::UIButton>("btn_confirm2");
        m_btnCancel = box->GetChild<Host::UIButton>("btn_cancel");
        m_richText = box->GetChild<Host::UIRichTextField>("text_msg");
    }
}

void InitWindow::OnShown() {
    // Must come first: the lines below and the later setter calls work on the pointers bound here.
    BindFields();
    if (m_waitCom) m_waitCom->setVisible(false);
    if (m_bar) m_bar->setVisible(false);
    if (m_boxController) m_boxController->setSelectedIndex(0);
    auto onClick = [this](Host::UIButton* button, void (InitWindow::*handler)()) {
        if (!button) return;
        // The old listeners go first, since OnShown runs at every show and one click would
        // otherwise run the handler several times.
        button->RemoveEventListeners(Host::UIEvents::Click);
        button->AddEventListener(Host::UIEvents::Click, [this, handler](Host::UIEventContext&) { (this->*handler)(); });
    };
    onClick(m_btnConfirm, &InitWindow::OnConfirmClick);
    // Both confirm buttons share one handler and so one stored action.
    onClick(m_btnConfirm2, &InitWindow::OnConfirmClick);
    onClick(m_btnCancel, &InitWindow::OnCancelClick);
}

void InitWindow::OnHide() {
    // Balances the AddPackage of OnInit; the flag prevents removing a package that was not added,
    // or removing it twice.
    if (m_packageAdded) Host::UIPackage::RemovePackage(PACKAGE_PATH);
    m_packageAdded = false;
}

void InitWindow::OnConfirmClick() {
    if (!m_conformCallback) {
        Host::Application::Quit();
        return;
    }
    // The box is closed before the action runs. In the other order, a box opened by the action
    // would be closed again at once.
    if (m_boxController) m_boxController->setSelectedIndex(0);
    Action action = m_conformCallback;  // the action may open another box
    action();
}

void InitWindow::OnCancelClick() {
    if (!m_cancelCallback) {
        Host::Application::Quit();
        return;
    }
    if (m_boxController) m_boxController->setSelectedIndex(0);
    // Runs a copy for the same reason as in OnConfirmClick: a Box call inside the action
    // overwrites m_cancelCallback, which would destroy the function while it is running.
    Action action = m_cancelCallback;
    action();
}

// ---- InitSceneHotfixEventCallback ----

void InitSceneHotfixEventCallback::OnCallback(const std::optional<std::string>& errorMsg) {
    const HotfixEvent e = hotfixEvent;
    // Sent before the window is looked up, so the event is reported even when the scene or its
    // window is gone.
    GameSDK::KochavaSend("Hotfix_" + VornEngine::Core::ToString(e));
    // Null after the scene was destroyed or left; each row below then skips its window calls.
    InitWindow* w = scene ? scene->Window() : nullptr;
    switch (e) {
        case HotfixEvent::InitVersion:
            if (w) w->Wait(true)->Notice(3);
            break;
        case HotfixEvent::CheckBase:
            if (w) w->Wait(true)->Notice(4);
            break;
        case HotfixEvent::UnpackBase:
            if (w) w->Wait(false)->Notice(5)->Progress(true, 0);
            break;
        case HotfixEvent::InitUpdate:
            if (w) w->Wait(true)->Notice(6)->Progress(false, 0);
            break;
        case HotfixEvent::CheckUpdate:
            if (w) w->Wait(true)->Notice(7)->Progress(false, 0);
            break;
        case HotfixEvent::DownloadUpdate:
            // The bar is hidden here and in UnpackUpdate until the first OnProgress shows it again
            // with a real value.
            if (w) w->Wait(false)->Notice(8)->Progress(false, 0);
            break;
        case HotfixEvent::UnpackUpdate:
            if (w) w->Wait(false)->Notice(9)->Progress(false, 0);
            break;
        case HotfixEvent::HotfixFinished:
            if (w) w->Wait(false)->Notice(10)->Progress(false, 0);
            // Not tied to the window: the login scene is loaded even when no window is there to
            // show the last notice.
            if (TavikGame::SceneManager* scenes = MainGame::SceneManager())
                scenes->LoadScene(SceneName::LoginScene, LoaderStyle::None);
            break;
        case HotfixEvent::HotfixFailed:
            // Without an error text the box opens with no added line. No actions are given, so its
            // buttons quit.
            if (w) w->Box(InitBoxType::HotfixFailed, errorMsg.value_or(""));
            break;
    }
}

void InitSceneHotfixEventCallback::OnProgress(float value) {
    // Capped at 1; a value that is no number (an empty step) counts as done.
    if (!(value < 1.0f)) value = 1.0f;
    if (InitWindow* w = scene ? scene->Window() : nullptr) w->Progress(true, value);
}

// ---- InitScene ----

InitScene::InitScene() = default;

InitScene::~InitScene() {
    // The callback is shared and may outlive the scene, for instance while the hot update still
    // holds it; its scene pointer must not dangle.
    if (m_hotfixEventCallback) m_hotfixEventCallback->scene = nullptr;
}

template <class F>
auto InitScene::Guarded(F step) {
    // The step usually captures a bare this, so the wrapper holds a weak reference to m_alive,
    // which dies with the scene. Holding it weakly matters: a shared copy would keep the flag
    // alive and the check would always pass.
    return [alive = std::weak_ptr<bool>(m_alive), step = std::move(step)](auto&&... args) {
        if (alive.expired()) return;
        step(std::forward<decltype(args)>(args)...);
    };
}

void InitScene::OpenWindow() {
    GameSDK::Initialize();
    window = std::make_shared<InitWindow>();
    // Show comes before the first setters, because they act only on controls that OnShown has
    // bound.
    window->Show();
    window->Wait(true)->Notice(0);
    // Has to exist before StartHotfix, which hands it to the hot update.
    m_hotfixEventCallback = std::make_shared<InitSceneHotfixEventCallback>(this);
}

void InitScene::OnEnterScene() {
    GameSDK::KochavaSend("StartGame");
    OpenWindow();
    if (VornEngine::App::runModel == AppRunModel::TestRelease) {
        std::make_shared<PullConfig>(
            Guarded([this](bool ok, const std::string& error) { OnPullConfigTestRelease(ok, error); }))
            ->Request();
    } else {
        std::make_shared<PullConfig>(Guarded([this](bool ok, const std::string& error) { OnPullConfigMain(ok, error); }))
            ->Request();
    }
}

void InitScene::OnExitScene() {
    if (window) {
        window->Hide();
        window->Dispose();
    }
    // From here on the handlers find no window and return, even though the scene object, and with
    // it Guarded's flag, may still exist.
    window.reset();
}

void InitScene::OnPullConfigMain(bool ok, const std::string& error) {
    if (!window) return;  // the scene was left meanwhile
    if (!ok) {
        window->Box(InitBoxType::PullConfig, error);
        return;
    }
    GameSDK::KochavaSend("PullConfig");
    window->Notice(1);
    std::make_shared<VersionCheck>(Guarded([this](bool vok, bool forceUpdate, const std::string& verror) {
        OnVersionCheck(vok, forceUpdate, verror);
    }))->Request();
}

void InitScene::OnPullConfigTestRelease(bool ok, const std::string& error) {
    // Leaving the scene also stops this road: without a window the hot update is not started.
    if (!window) return;
    if (!ok) {
        // No branch of its own on this road: shown as on the main road, so
        // the failure does not leave the window waiting for ever.
        window->Box(InitBoxType::PullConfig, error);
        return;
    }
    StartHotfix();
}

void InitScene::OnVersionCheck(bool ok, bool forceUpdate, const std::string& error) {
    if (!window) return;
    if (!ok) {
        window->Box(InitBoxType::VersionCheck, error);
        return;
    }
    GameSDK::KochavaSend("AppVersionCheck");
    if (forceUpdate) {
        GameSDK::KochavaSend("ForeUpdateApp");
        // Both actions are set, so neither button falls back to the default quit. The return below
        // ends the chain, and PullHotfixConfig is not requested.
        window->Box(InitBoxType::ForeUpdate, "", [] { Host::Application::Quit(); },
                    [] { VornEngine::AppUtils::OpenGooglePlayStore(); });
        return;
    }
    window->Notice(2);
    std::make_shared<PullHotfixConfig>(
        Guarded([this](bool hok, const std::string& herror) { OnPullHotfixConfig(hok, herror); }))
        ->Request();
}

void InitScene::OnPullHotfixConfig(bool ok, const std::string& error) {
    if (!window) return;
    if (!ok) {
        window->Box(InitBoxType::PullHotfixConfig, error);
        return;
    }
    GameSDK::KochavaSend("PullHotfixConfig");
    // Develop goes straight to the login scene and never reaches StartHotfix; the other run models
    // on this road continue with the hot update.
    if (VornEngine::App::runModel == AppRunModel::Develop) {
        if (TavikGame::SceneManager* scenes = MainGame::SceneManager())
            scenes->LoadScene(SceneName::LoginScene, LoaderStyle::None);
        return;
    }
    StartHotfix();
}

void InitScene::StartHotfix() {
    // Without a hot-update instance nothing happens and the window keeps its last notice.
    if (VornEngine::Core::HotfixUpdate* hotfix = VornEngine::Core::HotfixUpdate::Instance())
        hotfix->Initialize(m_hotfixEventCallback);
}

} // namespace TavikGame
