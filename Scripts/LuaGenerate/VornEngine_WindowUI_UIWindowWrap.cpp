#include <memory>
#include <stdexcept>

#include "Core/WindowUI/UIWindow.h"
#include "Scripts/LuaGenerate/LuaGlueTypes.h"
#include "Scripts/LuaGenerate/LuaShellWraps.h"
#include "host/lua/MessageTraits.h"

// Script windows: made by scripts with New (the script keeps the window),
// shown and hidden through the window's own Show and the toolkit's Hide.
// The toolkit window's members are reached through the base.
void VornEngine_WindowUI_UIWindowWrap::Register(Host::Lua::LuaState& L) {
    using VornEngine::Core::ScriptByteBuffer;
    using VornEngine::Core::SocketPackPtr;
    using VornEngine::WindowUI::UISortLayerType;
    using VornEngine::WindowUI::UIWindow;
    using Host::Lua::AsMethod;
    using Host::Lua::Defaults;
    using Host::Lua::With;
    using Names = std::optional<std::vector<std::string>>;
    using Cmds = std::optional<std::vector<std::int32_t>>;
    auto c = L.BeginClass<UIWindow, Host::UIWindowBase>("UIWindow");
    c.Method("Show", &UIWindow::Show);
    c.Method("Hide", AsMethod([](UIWindow* w) { w->Hide(); }));
    c.Method("Dispose", AsMethod([](UIWindow* w) { w->Dispose(); }));
    c.Method("Refresh", &UIWindow::Refresh);
    // The frame form tests nil as a pack like any object parameter; a nil
    // pack is refused here rather than sent.
    c.Overloads("TCPSend", AsMethod([](UIWindow* w, std::int32_t cmd) { w->TCPSend(cmd); }),
                AsMethod([](UIWindow* w, std::int32_t cmd, std::shared_ptr<google::protobuf::Message> message) {
                    w->TCPSend(cmd, std::move(message));
                }),
                AsMethod([](UIWindow* w, const SocketPackPtr& pack) {
                    if (!pack) throw std::invalid_argument("UIWindow.TCPSend: a SocketPack expected, got nil");
                    w->TCPSend(pack);
                }),
                AsMethod([](UIWindow* w, std::int32_t cmd, const ScriptByteBuffer& luabyte) { w->TCPSend(cmd, luabyte); }));
    c.Method("Log", AsMethod([](UIWindow* w, const std::string& m) { w->Log(m); }));
    c.Method("LogError", AsMethod([](UIWindow* w, const std::string& m) { w->LogError(m); }));
    c.Method("LogWarning", AsMethod([](UIWindow* w, const std::string& m) { w->LogWarning(m); }));
    c.Factories(With(
        [](UISortLayerType layer, const std::string& comName, const std::string& packageName, Names dependPackageNames,
           Cmds tcpCmds) {
            return std::make_shared<UIWindow>(layer, comName, packageName, std::move(dependPackageNames),
                                              std::move(tcpCmds));
        },
        Defaults(Names{}, Cmds{})));
    c.ToString();
    c.Var("enabledLog", &UIWindow::enabledLog);
    c.Var("logMark", &UIWindow::logMark);
    c.Var("fullScreen", &UIWindow::fullScreen);
    c.Var("showAlways", &UIWindow::showAlways);
    c.PropRO("layer", [](UIWindow* w) { return static_cast<UISortLayerType>(w->layer); });
    c.PropRO("state", [](UIWindow* w) { return w->state(); });
    c.PropRO("windowHandle", [](UIWindow* w) { return w->windowHandle(); });
    c.End();
}
