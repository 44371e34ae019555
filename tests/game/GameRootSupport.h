#pragma once
// A running game root over the real session and a recording script state:
// build scene 1 loaded from the content folder (the game root with its
// roots, cameras and video objects), run model Release (so the framework
// never starts the script host itself), a fake transport under the session,
// and scripts that write every call the client makes into `calls`,
// "services.system.onSessionStatus" with the status it reads back.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "Core/Lua/Lua.h"
#include "Core/Net/TCPSession.h"
#include "Core/Net/TCPSessionService.h"
#include "Scripts/Cookie.h"
#include "Scripts/MainGame.h"
#include "core/app/AppTestSupport.h"
#include "core/net/FakeTransport.h"
#include "core/net/peer/FakeGameServer.h"
#include "host/KeyValueStore.h"
#include "host/RenderComponents.h"
#include "host/lua/LuaFileLoader.h"
#include "host/lua/LuaState.h"
#include "host/scene/ComponentFactory.h"
#include "host/scene/Scene.h"
#include "host/ui/UIPackage.h"
#include "host/ui/UIRoot.h"

namespace GameRootTest {

inline constexpr const char* RECORDER = R"(
calls = {}
sendOnLogin = nil
local function note(text) calls[#calls + 1] = text end
services = {
    system = {
        onSessionStatus = function(...) note('status:' .. Probe.status() .. (select('#', ...) > 0 and '+args' or '')) end,
        onReconnected = function() note('reconnected') end,
    },
    login = { login = function() note('login'); if sendOnLogin then Probe.send(sendOnLogin) end end },
}
manager = { window = {
    open_window = function(name, v) note('open:' .. name .. (v ~= nil and (':' .. tostring(v)) or '')) end,
    hide_window = function(name) note('hide:' .. name) end,
    destory_window = function(name) note('destroy:' .. name) end,
    call_window = function(name, fn, v) note('call:' .. name .. ':' .. fn .. ':' .. tostring(v)) end,
} }
ui = { require_map = function(loaded) note('require_map:' .. tostring(loaded)) end }
)";

class GameRootFixture : public AppTest::AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        Host::RegisterRenderComponents();
        Host::ComponentFactory::Register<TavikGame::MainGame>("MainGame");
        const std::string dir = std::string(TAVIK_SOURCE_DIR) + "/content/scenes/";
        std::vector<Host::BuildScene> list;
        for (const char* f : {"launch.json", "game.json", "loader.json", "login.json", "main.json", "battle.json"})
            list.push_back(Host::BuildScene::File(dir + f));
        Host::SceneManager::SetBuildScenes(list);
        Host::UIPackage::RemoveAllPackages();
        Host::UIRoot::Reset();
        Host::UIRoot::inst().SetScreenSize(2048, 1152);
        VornEngine::Core::TCPSessionService::Clear();
        TavikGame::MainGame::serverTimestamp = 0;
        TavikGame::MainGame::recordTickCount = 0;
        WriteAppConfig({{"runModel", 1}});
        services->withProgress = false;
        TavikGame::Cookie::SetServerIP("127.0.0.1");
        TavikGame::Cookie::SetServerPort(4000);
        if (loadScene) {
            ASSERT_TRUE(Host::SceneManager::LoadScene(1).IsValid());
            game = TavikGame::MainGame::Instance();
            ASSERT_TRUE(game);
        }
        if (recordScripts) StartRecorder();
    }
    void TearDown() override {
        if (VornEngine::Core::Lua::HasInstance()) VornEngine::Core::Lua::Instance()->luaState.reset();
        if (game) game->Dispose();
        engine.Step(0.01f);
        VornEngine::Core::TCPSession::SetWaitOverlay(nullptr);
        VornEngine::Core::TCPSessionService::Clear();
        Host::UIRoot::Reset();
        Host::UIPackage::RemoveAllPackages();
        Host::SceneManager::SetBuildScenes({});
        AppFixture::TearDown();
    }

    void StartRecorder() {
        VornEngine::Core::Lua* lua = VornEngine::Core::Lua::Instance();
        ASSERT_TRUE(lua);
        lua->luaState = std::make_unique<Host::Lua::LuaState>();
        Host::Lua::LuaState& L = *lua->luaState;
        loader.AddSearchPath(std::string(TAVIK_SOURCE_DIR) + "/VornEngine/Runtime/Lua/?.lua");
        L.SetLoader(&loader);
        L.BeginModule(nullptr);
        auto probe = L.BeginStaticLib("Probe");
        probe.Static("status", +[]() {
            return std::string(TavikGame::ToString(TavikGame::MainGame::Instance()->sessionStatus));
        });
        probe.Static("send", +[](int cmd) { return VornEngine::Core::TCPSession::Send(cmd); });
        probe.End();
        L.EndModule();
        L.FinishRegistration();
        L.Start();
        L.DoString(RECORDER);
    }

    /// The calls recorded since the last Calls(), joined by "; ".
    std::string Calls() {
        Host::Lua::LuaState& L = *VornEngine::Core::Lua::Instance()->luaState;
        std::string text = L.Eval<std::string>("return table.concat(calls, '; ')");
        L.DoString("calls = {}");
        return text;
    }
    /// Steps until the scripts were called (at most `maxFrames`); those calls.
    /// The socket's threads hand events over in real time: one frame is
    /// stepped per poll.
    std::string StepUntilCalls(int maxFrames = 20, float dt = 0.25f) {
        for (int i = 0; i < maxFrames; ++i) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
            while (VornEngine::Core::TCPSession::Instance()->queuedEventCount() == 0 &&
                   std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
            engine.Step(dt);
            std::string calls = Calls();
            if (!calls.empty()) return calls;
        }
        return "";
    }
    /// The server closes the connection; the calls its -2 made.
    std::string Drop() {
        transport->last()->InjectClose();
        return StepUntilCalls();
    }
    /// The pending connect attempt fails; the calls its -2 made.
    std::string FailConnect() {
        transport->last()->CompleteConnect(false);
        return StepUntilCalls();
    }
    void Frames(int n, float dt = 0.25f) {
        for (int i = 0; i < n; ++i) engine.Step(dt);
    }
    /// Steps until the transport has `count` sockets (at most `maxFrames`); the
    /// frame time it took, or -1.
    float UntilSockets(std::size_t count, int maxFrames = 100, float dt = 0.25f) {
        float t = 0;
        for (int i = 0; i < maxFrames && transport->socketCount() < count; ++i) {
            engine.Step(dt);
            t += dt;
        }
        return transport->socketCount() >= count ? t : -1.0f;
    }
    /// The first connect of a login, completed.
    void ConnectAndLogin() {
        VornEngine::Core::TCPSession::Connecte(TavikGame::Cookie::GetServerIP(), TavikGame::Cookie::GetServerPort());
        transport->last()->CompleteConnect(true);
        engine.Step(0.25f);
    }

    bool loadScene = true;
    bool recordScripts = true;
    std::shared_ptr<NetTest::FakeTransport> transport = std::make_shared<NetTest::FakeTransport>();
    NetTest::TransportScope scope{transport};
    Host::Lua::LuaFileLoader loader;
    TavikGame::MainGame* game = nullptr;
};

} // namespace GameRootTest
