#pragma once
// A running engine over a scratch bundle root (ResTest::ResFixture), a fresh
// UI root with the App frame's toolkit settings, an empty package registry and
// listener registry, run model Release, and a bare script state installed as
// the script host's state. The state records every "ui.require_<name>" call
// and makes recording peer tables: Peer('a') answers OnInit, OnShown, OnHide,
// OnRefresh and OnTCPReceived (with the pack's cmd) by appending
// "a.<hook>[(args)]" to `calls`, checking that the table came first. The
// script function Test.Run() runs the fixture's scriptHook.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Core/App/App.h"
#include "Core/Lua/Lua.h"
#include "Core/Net/SocketPack.h"
#include "Core/Net/TCPSessionService.h"
#include "Core/WindowUI/UIPackageRegistry.h"
#include "Core/WindowUI/UIWindow.h"
#include "core/res/ResTestSupport.h"
#include "host/lua/LuaState.h"
#include "host/ui/LuaWindowPeer.h"
#include "host/ui/UIPackage.h"
#include "host/ui/UIRoot.h"
#include "host/ui/UIToolkitSettings.h"

namespace WindowUITest {

using VornEngine::App;
using VornEngine::AppRunModel;
using VornEngine::WindowUI::UIPackageRegistry;
using VornEngine::WindowUI::UISortLayerType;
using VornEngine::WindowUI::UIWindow;

inline constexpr const char* RECORDER = R"(
calls = {}
function record(name, ...)
    local parts = {}
    for i = 1, select('#', ...) do parts[i] = tostring((select(i, ...))) end
    calls[#calls + 1] = #parts > 0 and (name .. '(' .. table.concat(parts, ',') .. ')') or name
end
ui = setmetatable({}, { __index = function(_, key) return function(...) record('ui.' .. key, ...) end end })
function Peer(name)
    local peer = {}
    for _, hook in ipairs({ 'OnInit', 'OnShown', 'OnHide', 'OnRefresh' }) do
        peer[hook] = function(self)
            assert(self == peer, 'the peer table comes first')
            record(name .. '.' .. hook)
        end
    end
    peer.OnTCPReceived = function(self, pack)
        assert(self == peer, 'the peer table comes first')
        record(name .. '.OnTCPReceived', pack.cmd)
    end
    return peer
end
)";

class Fixture : public ResTest::ResFixture {
protected:
    void SetUp() override {
        ResFixture::SetUp();
        m_savedModel = App::runModel;
        App::runModel = AppRunModel::Release;
        Host::UIToolkitSettings::Reset();
        Host::UIToolkitSettings::SetAutoUnloadPackageBundles(false);
        Host::UIPackage::RemoveAllPackages();
        Host::UIRoot::Reset();
        Host::UIRoot::inst().SetScreenSize(2048, 1152);
        UIPackageRegistry::Reset();
        VornEngine::Core::TCPSessionService::Clear();
        lua = VornEngine::Core::Lua::Instance();
        ASSERT_TRUE(lua);
        lua->luaState = std::make_unique<Host::Lua::LuaState>();
        Host::Lua::LuaState& L = *lua->luaState;
        L.BeginModule(nullptr);
        auto pack = L.BeginClass<VornEngine::Core::SocketPack>("SocketPack");
        pack.PropRO("cmd", [](VornEngine::Core::SocketPack* p) { return p->cmd; });
        pack.End();
        auto test = L.BeginStaticLib("Test");
        test.Static("Run", +[] {
            if (scriptHook) scriptHook();
        });
        test.End();
        L.EndModule();
        L.FinishRegistration();
        L.DoString(RECORDER);
    }
    void TearDown() override {
        Host::UIRoot::Reset();
        UIPackageRegistry::Reset();
        Host::UIPackage::RemoveAllPackages();
        VornEngine::Core::TCPSessionService::Clear();
        scriptHook = nullptr;
        if (lua) lua->luaState.reset();
        Host::UIToolkitSettings::Reset();
        App::runModel = m_savedModel;
        ResFixture::TearDown();
    }

    Host::Lua::LuaState& L() { return *lua->luaState; }
    /// The recorded calls, space-separated; cleared with ClearCalls.
    std::string Calls() { return L().Eval<std::string>("return table.concat(calls, ' ')"); }
    void ClearCalls() { L().DoString("calls = {}"); }

    /// Packs the bundle "ui/<name>" holding a package description (the text asset "package").
    static nlohmann::json UIBundle(const std::string& name, nlohmann::json components,
                                   nlohmann::json dependencies = nlohmann::json::array()) {
        nlohmann::json description = {{"id", name + "01"},
                                      {"name", name},
                                      {"dependencies", std::move(dependencies)},
                                      {"components", std::move(components)}};
        return {{"assets", {{{"name", "package"}, {"text", description.dump()}}}}};
    }
    static nlohmann::json Component(const std::string& name) { return {{"name", name}, {"width", 100}, {"height", 50}}; }

    /// A window made with std::make_shared (the toolkit shows only those).
    static std::shared_ptr<UIWindow> Window(UISortLayerType layer, const std::string& com, const std::string& pkg,
                                            std::optional<std::vector<std::string>> deps = std::nullopt,
                                            std::optional<std::vector<std::int32_t>> cmds = std::nullopt) {
        return std::make_shared<UIWindow>(layer, com, pkg, std::move(deps), std::move(cmds));
    }
    /// Attaches the recording peer Peer(name) to the window.
    void AttachPeer(UIWindow& window, const std::string& name) {
        window.scriptPeer = std::make_shared<Host::Lua::LuaWindowPeer>(
            L().Eval<Host::Lua::LuaTable>("return Peer('" + name + "')"));
    }
    /// The count of a package in use or parked, -1 when the registry has none.
    static int Count(const std::string& name) {
        auto p = UIPackageRegistry::Find(name);
        return p ? p->refCount() : -1;
    }

    VornEngine::Core::Lua* lua = nullptr;
    /// What the script function Test.Run() does.
    inline static std::function<void()> scriptHook;

private:
    AppRunModel m_savedModel = AppRunModel::Develop;
};

} // namespace WindowUITest
