#pragma once
// A running engine with scratch application folders, a key-value store in the
// test's folder, fresh platform stand-ins, and listeners that record every
// platform callback the pump hands over (with the frame and thread).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "Core/Log/Logger.h"
#include "Core/SDK/SDKCallback.h"
#include "Core/SDK/SDKService.h"
#include "core/config/ConfigTestSupport.h"
#include "host/KeyValueStore.h"
#include "host/Log.h"
#include "host/MainThread.h"
#include "host/Time.h"
#include "host/platform/PlatformServices.h"
#include "host/scene/Engine.h"
#include "host/scene/GameObject.h"
#include "support/LogCapture.h"
#include "support/StepUntil.h"

namespace SdkTest {

using namespace VornEngine::Core;

/// Runs the callback pump once per frame in the game root's slot, as the game root does.
class PumpBehaviour : public Host::ScriptBehaviour {
protected:
    void Update() override { SDKCallback::Pump(); }
};

/// One delivered record.
struct Delivered {
    SDKCallbackEvent kind;
    std::shared_ptr<SDKCallbackInfo> info;  // null when the handler got none
    int frame;
    std::thread::id thread;
};

/// A channel entry of a configuration.
inline nlohmann::json Channel(ChannelName name, int index = 0) {
    return {{"index", index}, {"channelName", static_cast<int>(name)}, {"className", ToString(name)}};
}

inline SDKChannelInfo Info(ChannelName name) {
    SDKChannelInfo info;
    info.channelName = name;
    info.className = ToString(name);
    return info;
}

class SdkFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Host::Debug::SetStderrEnabled(false);
        Host::MainThread::BindCurrentThread();
        // The client's log switch decides the Play Games debug log; earlier tests may have left it on.
        Logger::Initialize(false);
        Host::Debug::SetLoggerEnabled(true);
        Host::PlatformServices::ResetToDefaults();
        playGames = std::make_shared<Host::ScriptedPlayGames>();
        facebook = std::make_shared<Host::ScriptedFacebook>();
        apple = std::make_shared<Host::ScriptedAppleSignIn>();
        tracker = std::make_shared<Host::ScriptedAttributionTracker>();
        Host::PlatformServices::SetPlayGames(playGames);
        Host::PlatformServices::SetFacebook(facebook);
        Host::PlatformServices::SetAppleSignIn(apple);
        Host::PlatformServices::SetAttributionTracker(tracker);
        Host::PlayerPrefs::Open(app.persistent());
        SDKCallback::Clean();
        Listen();
        Host::GameObject::Create("pump")->AddComponent<PumpBehaviour>();
    }
    void TearDown() override {
        for (auto* runner : {&playGames->runner(), &facebook->runner(), &apple->runner(), &tracker->runner()})
            runner->JoinThreads();
        SDKCallback::Clean();
        m_engine.reset();
        Host::PlayerPrefs::Close();
        Host::PlatformServices::ResetToDefaults();
    }

    /// Registers one recording handler for each of the four kinds.
    void Listen() {
        SDKCallback::AddListener(SDKCallbackEvent::LOGIN, LoginSDKCallbackEventHandler([this](std::shared_ptr<LoginCallbackInfo> i) {
                                     Note(SDKCallbackEvent::LOGIN, i);
                                 }));
        SDKCallback::AddListener(SDKCallbackEvent::PAY, PaySDKCallbackEventHandler([this](std::shared_ptr<PayCallbackInfo> i) {
                                     Note(SDKCallbackEvent::PAY, i);
                                 }));
        SDKCallback::AddListener(SDKCallbackEvent::DNA, DNASDKCallbackEventHandler([this](std::shared_ptr<DNACallbackInfo> i) {
                                     Note(SDKCallbackEvent::DNA, i);
                                 }));
        SDKCallback::AddListener(SDKCallbackEvent::COMMON,
                                 SDKCommonCallbackEventHandler([this](std::shared_ptr<CommonCallbackInfo> i) {
                                     Note(SDKCallbackEvent::COMMON, i);
                                 }));
    }

    /// Writes the built-in SDKConfig.
    void WriteConfig(const nlohmann::json& config) {
        TestSupport::ScratchApplication::Write(app.resources() / "Config" / "SDKConfig.json", config.dump());
    }
    /// A configuration whose android login service lists `login` and whose DNA service lists Kochava.
    static nlohmann::json Config(const std::vector<ChannelName>& login) {
        nlohmann::json channels = nlohmann::json::array();
        for (std::size_t i = 0; i < login.size(); ++i) channels.push_back(Channel(login[i], static_cast<int>(i)));
        return {{"android",
                 {{"login", {{"channels", channels}}},
                  {"pay", {{"channels", nlohmann::json::array()}}},
                  {"dna", {{"channels", {Channel(ChannelName::Kochava)}}}}}}};
    }

    /// Steps frames until nothing is left to deliver (at most `frames`).
    void Frames(int frames = 1, float dt = 1.0f / 30.0f) { engine.StepFrames(frames, dt); }

    std::vector<std::shared_ptr<LoginCallbackInfo>> Logins() const {
        std::vector<std::shared_ptr<LoginCallbackInfo>> out;
        for (const Delivered& d : delivered)
            if (d.kind == SDKCallbackEvent::LOGIN) out.push_back(std::dynamic_pointer_cast<LoginCallbackInfo>(d.info));
        return out;
    }
    std::vector<std::shared_ptr<DNACallbackInfo>> Attributions() const {
        std::vector<std::shared_ptr<DNACallbackInfo>> out;
        for (const Delivered& d : delivered)
            if (d.kind == SDKCallbackEvent::DNA) out.push_back(std::dynamic_pointer_cast<DNACallbackInfo>(d.info));
        return out;
    }

    TestSupport::ScratchApplication app;
    std::unique_ptr<Host::Engine> m_engine = std::make_unique<Host::Engine>();
    Host::Engine& engine = *m_engine;
    TestSupport::LogCapture log;
    std::shared_ptr<Host::ScriptedPlayGames> playGames;
    std::shared_ptr<Host::ScriptedFacebook> facebook;
    std::shared_ptr<Host::ScriptedAppleSignIn> apple;
    std::shared_ptr<Host::ScriptedAttributionTracker> tracker;
    std::vector<Delivered> delivered;

private:
    void Note(SDKCallbackEvent kind, std::shared_ptr<SDKCallbackInfo> info) {
        delivered.push_back({kind, std::move(info), Host::Time::frameCount(), std::this_thread::get_id()});
    }
};

} // namespace SdkTest
