#pragma once
// The game root over a loopback portal server, for the start-up and login
// scenes: build settings pointing at the server, the built-in UI package
// "init", the attribution channel with a tracker that writes each event into
// the scripts' call record (so events and window calls read in one order)
// together with what the start-up window showed at that moment, and the
// scene loaded only once the test chose its run model.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/App/App.h"
#include "Core/SDK/SDK.h"
#include "Scripts/Portal/ConfigRequests.h"
#include "Scripts/Scene/InitScene.h"
#include "Scripts/Scene/LoginScene.h"
#include "game/GameRootSupport.h"
#include "host/platform/AttributionTracker.h"
#include "host/platform/PlatformServices.h"
#include "tests/support/HttpServer.h"
#include "tests/support/StepUntil.h"

namespace SceneTest {

/// Every event sent, with the probe's view of the screen at that moment.
class ProbingTracker : public Host::ScriptedAttributionTracker {
public:
    void SendEvent(const Host::AttributionEvent& event) override {
        sent.push_back(event.name + (probe ? " [" + probe() + "]" : ""));
        if (onEvent) onEvent(event.name);
        ScriptedAttributionTracker::SendEvent(event);
    }
    std::vector<std::string> sent;
    std::function<std::string()> probe;
    std::function<void(const std::string&)> onEvent;
};

class SceneFixture : public GameRootTest::GameRootFixture {
protected:
    SceneFixture() {
        loadScene = false;
        recordScripts = false;
    }
    static void SetUpTestSuite() { s_server = std::make_unique<TestSupport::HttpServer>(); }
    static void TearDownTestSuite() { s_server.reset(); }

    void SetUp() override {
        GameRootFixture::SetUp();
        server().Clear();
        namespace fs = std::filesystem;
        const fs::path init = app.resources() / "UI" / "init";
        fs::create_directories(init);
        for (const char* f : {"init.json", "init_bg.png"})
            fs::copy_file(fs::path(TAVIK_SOURCE_DIR) / "content" / "resources" / "UI" / "init" / f, init / f,
                          fs::copy_options::overwrite_existing);
        TestSupport::ScratchApplication::Write(
            app.resources() / "Config" / "BuildSettings.json",
            nlohmann::json{{"appId", APP_ID}, {"liveConfigEndpoint", server().Url("")}, {"devConfigEndpoint", server().Url("")}}
                .dump());
        TestSupport::ScratchApplication::Write(
            app.resources() / "Config" / "SDKConfig.json",
            R"({"android":{"login":{"channels":[]},"pay":{"channels":[]},)"
            R"("dna":{"channels":[{"index":0,"channelName":1000,"className":"KochavaChannelSDK"}]}}})");
        tracker = std::make_shared<ProbingTracker>();
        Host::PlatformServices::SetAttributionTracker(tracker);
        for (std::string* field : std::vector<std::string*>(TavikGame::GlobalConfig::Fields(),
                                                            TavikGame::GlobalConfig::Fields() + TavikGame::GlobalConfig::COUNT))
            field->clear();
    }
    void TearDown() override {
        GameRootFixture::TearDown();
        Host::PlatformServices::ResetToDefaults();
        for (std::string* field : std::vector<std::string*>(TavikGame::GlobalConfig::Fields(),
                                                            TavikGame::GlobalConfig::Fields() + TavikGame::GlobalConfig::COUNT))
            field->clear();
    }

    /// The run model written into the built-in AppConfig, then build scene 1
    /// (the game root, which enters InitScene) and the recording scripts.
    void Boot(VornEngine::AppRunModel model) {
        WriteAppConfig({{"runModel", static_cast<int>(model)},
                        {"version", {{"large", 1}, {"middle", 2}, {"small", 3}, {"resource", 0}}}});
        ASSERT_TRUE(Host::SceneManager::LoadScene(1).IsValid());
        game = TavikGame::MainGame::Instance();
        ASSERT_TRUE(game);
        StartRecorder();
    }

    static TestSupport::HttpServer& server() { return *s_server; }
    void Reply(const std::string& path, int status, const std::string& body) { server().SetReplies(path, {{status, body}}); }
    /// The remote configuration naming the server's routes.
    void ServeConfig(const std::string& path) {
        const std::string b = server().Url("");
        Reply(path, 200,
              nlohmann::json{{"VersionCheck", b + "/version/check"}, {"HotfixRoot", b + "/hotfix"},
                             {"HotfixVersion", b + "/hotfix/version"}, {"HomeServer", b + "/server/home"},
                             {"HomeServerDetail", b + "/server/detail"}, {"ServerList", b + "/server/list"},
                             {"SystemIdToPeltaId", b + "/account/pelta"}, {"RegistertPeltaId", b + "/account/register"},
                             {"PayOrderRegister", b + "/pay/register"}, {"PayOrderCallBackAndroid", b + "/pay/android"},
                             {"PayOrderCallBackIOS", b + "/pay/ios"}, {"AccountBoundList", b + "/bind/list"},
                             {"AccountBound", b + "/bind"}, {"AccountSDKLogin", b + "/bind/login"},
                             {"AccountCancellation", b + "/bind/cancel"}}
                  .dump());
    }
    bool Until(const std::function<bool()>& done) { return TestSupport::StepUntil(engine, done); }
    /// True once an event of that name was sent.
    bool Sent(const std::string& name) const {
        for (const std::string& s : tracker->sent)
            if (s == name || s.rfind(name + " [", 0) == 0) return true;
        return false;
    }
    /// The event names sent, without the probe's part.
    std::vector<std::string> EventNames() const {
        std::vector<std::string> out;
        for (const std::string& s : tracker->sent) out.push_back(s.substr(0, s.find(" [")));
        return out;
    }

    static constexpr const char* APP_ID = "0123456789abcdef0123456789abcdef";
    inline static std::unique_ptr<TestSupport::HttpServer> s_server;
    std::shared_ptr<ProbingTracker> tracker;
};

} // namespace SceneTest
