#pragma once
// The base of script windows. A script makes one per screen with its layer,
// the component that becomes its content, the UI package holding that
// component, further packages it needs and the game-server commands it
// listens to while shown; the window forwards its life-cycle hooks to the
// same-named functions of its script peer table (a Host::Lua::LuaWindowPeer
// in the toolkit window's scriptPeer), each called with the table first.
//
//   event            from     effect                                               to
//   Show             Init     top of layer, package references taken, toolkit      Showing
//                             show: OnInit, then OnShown
//   Show             Hided    top of layer, toolkit show: OnShown                  Showing
//   Show             Showing  top of layer again                                   Showing
//   Hide / removal   Showing  OnHide: leaves the layer, listeners removed          Hided
//   Refresh          Showing  OnRefresh (any other state: nothing)                 Showing
//   Dispose          any      hide, references given back, 3D models disposed,     Dispose
//                             toolkit dispose (a second Dispose does nothing)
//
// Package references: the window records every name it gives to
// UIPackageRegistry::Add (the main package, the "name" of each dependency
// record of the main package, then m_dependencies) and Dispose gives back
// exactly that list, once. Without a main package (run model Develop, a
// failed load) the dependency records are skipped and m_dependencies still
// taken. A content component that cannot be made (package not loaded, no
// such component) is logged and replaced by an empty full-screen component,
// and the hooks run as usual.
//
// Peer hooks: no peer table or no such function does nothing; a script error
// is written to the error log and the window goes on (its state has already
// changed). With "DoShowAnimation" in the peer, OnShown (state Showing,
// listeners) waits until the script ends the show through the toolkit; with
// "DoHideAnimation", OnHide waits until the hide ends.
//
// Show is the window's own (UIWindowBase::Show is not virtual): call it on
// the UIWindow. Main thread only; the listened commands arrive from the
// session's frame update.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Core/Net/ScriptByteBuffer.h"
#include "Core/Net/SocketPack.h"
#include "Core/WindowUI/UISortLayerType.h"
#include "Core/WindowUI/UIWindowState.h"
#include "host/ui/UIRoot.h"

namespace google::protobuf {
class Message;
}

namespace Host {
class UIPackage;
}

namespace VornEngine::WindowUI {

class UI3DObject;

class UIWindow : public Host::UIWindowBase {
public:
    UIWindow(UISortLayerType layer, std::string comName, std::string packageName,
             std::optional<std::vector<std::string>> dependPackageNames = std::nullopt,
             std::optional<std::vector<std::int32_t>> tcpCmds = std::nullopt);
    ~UIWindow() override;

    /// The window's layer (a UISortLayerType value); fixed by the constructor.
    const std::int32_t layer;
    UIWindowState state() const { return m_state; }
    /// The UI package holding the window's component.
    std::string m_mainPackageName;
    /// The main package as the registry returned it at the first show (null without one).
    Host::UIPackage* m_mianPackage = nullptr;
    /// Further packages the window needs besides the main package's own dependencies.
    std::optional<std::vector<std::string>> m_dependencies;
    /// The component of the main package that becomes the content.
    std::string m_comName;
    /// Game-server command ids listened to while shown.
    std::optional<std::vector<std::int32_t>> m_tcpCmds;
    /// For the scripts; the window does not read them (every window is made full screen).
    bool enabledLog = true;
    std::string logMark;
    bool fullScreen = true;
    bool showAlways = false;
    /// The window's 3D models, made on the first read of uiSceneObject().
    std::shared_ptr<UI3DObject> m_uiSceneObject;
    /// Real time since start-up at the last Show.
    float m_elapsedTime = 0;

    /// The content component.
    Host::UIComponent* windowHandle() const { return contentPane(); }
    /// The window's set of 3D models; the first read makes it (UIWindow3DObject::Add)
    /// at the 3D order of the window's sort order then.
    std::shared_ptr<UI3DObject> uiSceneObject();
    /// The package names given to UIPackageRegistry::Add, in order, until Dispose.
    const std::vector<std::string>& takenPackages() const { return m_takenPackages; }

    void Show();
    /// When Showing, OnRefresh; otherwise nothing.
    void Refresh();
    void Dispose() override;

    /// The session's send forms (an empty body, a ready pack, a protocol
    /// message, bytes a script encoded); the session id is dropped.
    void TCPSend(std::int32_t cmd);
    void TCPSend(const Core::SocketPackPtr& pack);
    void TCPSend(std::int32_t cmd, std::shared_ptr<google::protobuf::Message> message);
    void TCPSend(std::int32_t cmd, const Core::ScriptByteBuffer& buffer);

    /// For the scripts; they write nothing.
    void Log(std::string_view message) const { (void)message; }
    void LogError(std::string_view message) const { (void)message; }
    void LogWarning(std::string_view message) const { (void)message; }

protected:
    void OnInit() override;
    void OnShown() override;
    void OnHide() override;
    virtual void OnRefresh();
    virtual void OnTCPReceived(const Core::SocketPackPtr& pack);

private:
    template <class... A>
    void LuaCall(const char* name, const A&... args);
    void TakePackages();

    UIWindowState m_state = UIWindowState::Init;
    bool m_packagesTaken = false;
    std::vector<std::string> m_takenPackages;
};

} // namespace VornEngine::WindowUI
