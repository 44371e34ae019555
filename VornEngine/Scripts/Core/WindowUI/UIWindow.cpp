/*
 * Runs a script window from first show to disposal, joining the toolkit window, the package
 * registry, the layer lists and the script peer. Show must place the window and take its packages
 * before the toolkit show, because OnInit builds the content from them. OnInit, OnShown and OnHide
 * finish their native work and state change before LuaCall enters the script, so a hook sees the
 * new state and a failing one undoes nothing. Dispose hides first, then returns what was taken.
 */
#include "Core/WindowUI/UIWindow.h"

#include "Core/Net/TCPSession.h"
#include "Core/Net/TCPSessionService.h"
#include "Core/WindowUI/UI3DObject.h"
#include "Core/WindowUI/UIPackageRegistry.h"
#include "Core/WindowUI/UIWindowLayer.h"
#include "host/Format.h"
#include "host/Log.h"
#include "host/Time.h"
#include "host/TypeName.h"
#include "host/ui/LuaWindowPeer.h"
#include "host/ui/UIPackage.h"

HOST_TYPE_NAME(VornEngine::WindowUI::UIWindow, "VornEngine.WindowUI.UIWindow");

namespace VornEngine::WindowUI {

namespace {

/// The component `comName` of the package `packageName`, or null when the
/// package is not loaded or has no such component.
std::shared_ptr<Host::UIComponent> CreateContent(const std::string& packageName, const std::string& comName) {
    // Both lookups come before the creation, so a missing package or an item of another type ends
    // in null, which OnInit answers with empty content.
    Host::UIPackage* pkg = Host::UIPackage::GetByName(packageName);
    if (!pkg) return nullptr;
    Host::UIPackageItem* item = pkg->GetItem(comName);
    if (!item || item->type != Host::UIPackageItem::Type::Component) return nullptr;
    return std::dynamic_pointer_cast<Host::UIComponent>(Host::UIPackage::CreateObject(packageName, comName));
}

} // namespace

UIWindow::UIWindow(UISortLayerType layerType, std::string comName, std::string packageName,
                   std::optional<std::vector<std::string>> dependPackageNames,
                   std::optional<std::vector<std::int32_t>> tcpCmds)
    : layer(static_cast<std::int32_t>(layerType)),
      m_mainPackageName(std::move(packageName)),
      m_dependencies(std::move(dependPackageNames)),
      m_comName(std::move(comName)),
      m_tcpCmds(std::move(tcpCmds)) {}

UIWindow::~UIWindow() {
    // A window dropped without Dispose (or never shown on a root) must not stay
    // in its layer's list or the 3D map.
    UIWindowLayer::Remove(*this);
    UIWindow3DObject::Forget(*this);
}

template <class... A>
void UIWindow::LuaCall(const char* name, const A&... args) {
    // The hook may drop the peer or the window's last owner.
    std::shared_ptr<Host::UIWindowPeer> keepPeer = scriptPeer;
    // Null when no shared_ptr owns the window; the call still goes ahead, only without that
    // protection.
    std::shared_ptr<Host::UIObject> keepSelf = weak_from_this().lock();
    auto* peer = dynamic_cast<Host::Lua::LuaWindowPeer*>(keepPeer.get());
    if (!peer) return;
    Host::Lua::LuaFunction fn = peer->Function(name);
    if (!fn.IsValid()) return;
    // Errors stop here so that the caller's remaining steps still run, such as the rest of Dispose
    // after a failing OnHide hook.
    try {
        fn.Call(peer->table(), args...);
    } catch (const Host::Lua::LuaException&) {
        // Written to the error log with its stack trace by the script state.
    } catch (const std::exception& e) {
        Host::Debug::LogError("UIWindow " + m_comName + ": " + name + " failed: " + e.what());
    }
}

std::shared_ptr<UI3DObject> UIWindow::uiSceneObject() {
    if (!m_uiSceneObject) m_uiSceneObject = UIWindow3DObject::Add(*this);
    return m_uiSceneObject;
}

void UIWindow::TakePackages() {
    // Set before the first Add because loading can run scripts: a nested Show then finds the flag
    // true and does not take the references again.
    m_packagesTaken = true;
    auto take = [this](const std::string& name) {
        // Recorded whatever Add returns, since the registry also counts a package that failed to
        // load. A name listed twice is added twice and later given back twice, which keeps the
        // counts balanced.
        m_takenPackages.push_back(name);
        return UIPackageRegistry::Add(name);
    };
    m_mianPackage = take(m_mainPackageName);
    if (m_mianPackage) {
        // A copy: loading a dependency runs scripts that may change the packages.
        const std::vector<std::map<std::string, std::string>> records = m_mianPackage->dependencies();
        for (const auto& record : records)
            if (auto it = record.find("name"); it != record.end()) take(it->second);
    }
    if (m_dependencies)
        for (const std::string& name : *m_dependencies) take(name);
}

void UIWindow::Show() {
    if (m_state == UIWindowState::Dispose) {
        Host::Debug::LogWarning("UIWindow " + m_comName + ": Show after Dispose ignored");
        return;
    }
    // Add re-sorts the layer and so writes this window's order too; the returned value must be
    // applied afterwards to lift it on top. As third window over base 7000000 it is sorted to
    // 7000002, then set to 7000003.
    setSortingOrder(UIWindowLayer::Add(*this, true));
    m_elapsedTime = Host::Time::realtimeSinceStartup();
    // The flag limits this to one round, so showing a hidden window again reuses the references it
    // already holds.
    if (m_state == UIWindowState::Init && !m_packagesTaken) TakePackages();
    UIWindowBase::Show();
}

void UIWindow::OnInit() {
    m_state = UIWindowState::Init;
    MakeFullScreen();
    Host::UIRoot& root = Host::UIRoot::inst();
    std::shared_ptr<Host::UIComponent> content = CreateContent(m_mainPackageName, m_comName);
    if (!content) {
        Host::Debug::LogError("UIWindow: cannot create component '" + m_comName + "' of UI package '" +
                              m_mainPackageName + "'; the window shows empty content");
        content = std::make_shared<Host::UIComponent>();
    }
    content->SetSize(root.width(), root.height());
    setContentPane(content);
    // Repeating Show's Add creates no second entry, as the layer moves a listed window to the end.
    // The name built next reads this order: component "Bag" alone in Popup becomes
    // "UIWindow-Bag-layer:Popup-7000001".
    setSortingOrder(UIWindowLayer::Add(*this, true));
    displayObjectName = Host::Format("UIWindow-{0}-layer:{1}-{2}", m_comName, UISortLayerTypeName(layer), sortingOrder());
    LuaCall("OnInit");
}

void UIWindow::OnShown() {
    // Set before the hook, so a Refresh called from the script's OnShown already takes effect.
    m_state = UIWindowState::Showing;
    if (m_tcpCmds) {
        const auto listener = Core::TCPSessionServiceEventCallabck::Bind(this, &UIWindow::OnTCPReceived);
        for (std::int32_t id : *m_tcpCmds) {
            // Caught per command, so one id that cannot be registered does not keep the later ones
            // from being tried.
            try {
                Core::TCPSessionService::AddListener(id, listener);
            } catch (const std::exception& e) {
                Host::Debug::LogError("UIWindow " + m_comName + ": cannot listen to command " + std::to_string(id) +
                                      ": " + e.what());
            }
        }
    }
    LuaCall("OnShown");
}

void UIWindow::OnHide() {
    UIWindowLayer::Remove(*this);
    // A window disposed while its hide transition ran leaves the root last.
    if (m_state != UIWindowState::Dispose) m_state = UIWindowState::Hided;
    if (m_tcpCmds) {
        // Builds the binding again from the same object and method as OnShown; the two must stay
        // alike for the removal to match what was added.
        const auto listener = Core::TCPSessionServiceEventCallabck::Bind(this, &UIWindow::OnTCPReceived);
        for (std::int32_t id : *m_tcpCmds) Core::TCPSessionService::RemoveListener(id, listener);
    }
    LuaCall("OnHide");
}

void UIWindow::Refresh() {
    if (m_state == UIWindowState::Showing) OnRefresh();
}

void UIWindow::OnRefresh() { LuaCall("OnRefresh"); }

void UIWindow::OnTCPReceived(const Core::SocketPackPtr& pack) { LuaCall("OnTCPReceived", pack); }

void UIWindow::Dispose() {
    if (m_state == UIWindowState::Dispose) return;
    // Runs while the state is still the old one. If OnHide runs at once it sets Hided, which the
    // next line overwrites; if a transition delays it, OnHide later finds Dispose and leaves it.
    Hide();
    m_state = UIWindowState::Dispose;
    // Exactly the references this window took, once.
    std::vector<std::string> taken = std::move(m_takenPackages);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    m_takenPackages.clear();
    for (const std::string& name : taken) UIPackageRegistry::Remove(name);
    // Tests the member instead of calling uiSceneObject(), which would create a set of models just
    // to remove it.
    if (m_uiSceneObject) {
        UIWindow3DObject::Remove(*this);
        m_uiSceneObject.reset();
    }
    UIWindowBase::Dispose();
}

// None of the four send forms looks at the window's state, so a hidden window can send as well.
void UIWindow::TCPSend(std::int32_t cmd) { Core::TCPSession::Send(cmd); }

void UIWindow::TCPSend(const Core::SocketPackPtr& pack) { Core::TCPSession::Send(pack); }

void UIWindow::TCPSend(std::int32_t cmd, std::shared_ptr<google::protobuf::Message> message) {
    Core::TCPSession::Send(cmd, std::move(message));
}

void UIWindow::TCPSend(std::int32_t cmd, const Core::ScriptByteBuffer& buffer) { Core::TCPSession::Send(cmd, buffer); }

} // namespace VornEngine::WindowUI
