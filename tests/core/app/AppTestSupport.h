#pragma once
// A running engine over a scratch application with a built-in AppConfig, and
// App services that write each call into a journal, with what the earlier
// start-up steps had visibly done at that moment, before doing the real work
// (all but starting the script host, which would run the entry scripts).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Core/App/App.h"
#include "Core/Console/VornConsole.h"
#include "Core/Event/Messenger.h"
#include "Core/Log/Logger.h"
#include "Core/Log/ScriptWatch.h"
#include "Core/Native/UNative.h"
#include "Core/Net/TCPSession.h"
#include "Core/Res/ResBundleTextBackend.h"
#include "Core/SDK/SDK.h"
#include "core/config/ConfigTestSupport.h"
#include "host/Application.h"
#include "host/Log.h"
#include "host/scene/Engine.h"
#include "host/scene/GameObject.h"
#include "host/tween/TweenSettings.h"
#include "host/ui/UIToolkitSettings.h"
#include "support/LogCapture.h"

namespace AppTest {

using VornEngine::App;
using VornEngine::AppRunModel;

/// What the start-up steps have visibly done so far, as words in step order.
inline std::string Done() {
    std::vector<std::string> words;
    if (App::runModel != AppRunModel::Develop || App::logEnabled || App::channel || App::package) words.push_back("facts");
    if (Host::Application::runInBackground() && Host::Screen::fullScreen() &&
        Host::Screen::sleepTimeout() == Host::Screen::NeverSleep)
        words.push_back("host");
    const auto scale = Host::UIToolkitSettings::contentScale();
    if (!Host::UIToolkitSettings::autoUnloadPackageBundles() && scale &&
        *scale == Host::UIToolkitSettings::ContentScale{2048, 1152, Host::ScreenMatchMode::MatchWidthOrHeight} &&
        Host::UIToolkitSettings::defaultFont() == "Helvetica Condensed" &&
        Host::UIToolkitSettings::registeredFonts().count("Rosenrot") &&
        Host::UIToolkitSettings::registeredFonts().at("Rosenrot") == "ROSENROT" &&
        Host::UIToolkitSettings::loaderExtensionName() == "VornEngine.WindowUI.IconLoader")
        words.push_back("ui");
    if (Host::TweenSettings::initialized() &&
        Host::TweenSettings::options() == Host::TweenSettings::Options{true, true, Host::TweenLogBehaviour::Default})
        words.push_back("tween");
    if (Host::GameObject::Find("VornConsole")) words.push_back("console");
    if (VornEngine::Debuger::ScriptWatch::enabledWatch) words.push_back("watch");
    if (VornEngine::Core::Logger::logEnabled()) words.push_back("log");
    if (VornEngine::Core::TCPSession::HasInstance() && VornEngine::Core::TCPSession::Instance()->client())
        words.push_back("session");
    if (VornEngine::Core::SDK::HasInstance() && VornEngine::Core::SDK::Instance()->initializeCount() > 0)
        words.push_back("sdk");
    std::string text;
    for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
    return text;
}

class RecordingServices : public VornEngine::AppServices {
public:
    explicit RecordingServices(std::vector<std::string>* journal) : m_journal(journal) {}

    void InitializeConsole(bool enabled) override {
        Note("InitializeConsole(" + std::to_string(enabled) + ")");
        AppServices::InitializeConsole(enabled);
    }
    void InitializeSession(bool enabledLog) override {
        Note("InitializeSession(" + std::to_string(enabledLog) + ")");
        AppServices::InitializeSession(enabledLog);
    }
    void InitializeLocalization(VornEngine::Core::LanguageId language, VornEngine::Core::LanguageId defaultLanguage) override {
        Note(std::string("InitializeLocalization(") + Host::ToString(language) + ", " +
             Host::ToString(defaultLanguage) + ")");
        AppServices::InitializeLocalization(language, defaultLanguage);
    }
    void InitializePlatformServices() override {
        Note("InitializePlatformServices");
        AppServices::InitializePlatformServices();
    }
    /// Recorded only: the script host would look for the entry scripts.
    void StartScripts() override { Note("StartScripts"); }
    void DisconnectSession() override {
        Note("DisconnectSession");
        AppServices::DisconnectSession();
    }
    void CloseScripts() override {
        Note("CloseScripts");
        AppServices::CloseScripts();
    }
    void DisposeLocalization() override {
        Note("DisposeLocalization");
        AppServices::DisposeLocalization();
    }
    void DisposePlatformServices() override {
        Note("DisposePlatformServices");
        AppServices::DisposePlatformServices();
    }
    void DisposeNativeBridge() override {
        Note("DisposeNativeBridge");
        AppServices::DisposeNativeBridge();
    }

    /// Also write the start-up progress with each call.
    bool withProgress = true;

private:
    void Note(const std::string& call) { m_journal->push_back(withProgress ? call + " [" + Done() + "]" : call); }
    std::vector<std::string>* m_journal;
};

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Host::Debug::SetStderrEnabled(false);
        // A disposed component singleton refuses Instance() until a new
        // component of its class wakes (an earlier test may have quit).
        WakeOnce<VornEngine::Core::SDK>();
        WakeOnce<VornEngine::Core::UNative>();
        m_profile = Host::Application::deviceProfile();
        // Everything start-up sets, put in the opposite state.
        App::runModel = AppRunModel::Develop;
        App::logEnabled = false;
        App::channel.reset();
        App::package.reset();
        Host::Application::SetRunInBackground(false);
        Host::Screen::SetFullScreen(false);
        Host::Screen::SetSleepTimeout(Host::Screen::SystemSetting);
        Host::UIToolkitSettings::Reset();
        Host::TweenSettings::Reset();
        VornEngine::Debuger::ScriptWatch::enabledWatch = false;
        VornEngine::Core::Logger::Initialize(false);
        Host::Debug::SetLoggerEnabled(true);  // the client's switch stays off; the tests read the host's log
        VornEngine::Core::Messenger::Reset();
        services = std::make_shared<RecordingServices>(&journal);
        App::SetServices(services);
    }
    void TearDown() override {
        // Quit this engine, then clear the quit flags its shutdown left, so
        // later tests find the singletons as a fresh process would.
        m_engine.reset();
        {
            Host::Engine fresh;
            WakeOnce<VornEngine::Core::SDK>();
            WakeOnce<VornEngine::Core::UNative>();
        }
        App::SetServices(nullptr);
        VornEngine::Core::ResBundleTextBackend::Uninstall();
        VornEngine::Core::Messenger::Reset();
        VornEngine::Core::Logger::Initialize(false);
        Host::Debug::SetLoggerEnabled(true);
        VornEngine::Debuger::ScriptWatch::enabledWatch = false;
        Host::Application::SetRunInBackground(false);
        Host::Screen::SetFullScreen(true);
        Host::Screen::SetSleepTimeout(Host::Screen::SystemSetting);
        Host::Application::SetDeviceProfile(m_profile);
        Host::UIToolkitSettings::Reset();
        Host::TweenSettings::Reset();
        App::runModel = AppRunModel::Develop;
        App::logEnabled = false;
        App::channel.reset();
        App::package.reset();
    }

    /// Writes the built-in AppConfig (a few members over the test defaults).
    void WriteAppConfig(const nlohmann::json& members = {}) {
        nlohmann::json config = {{"runModel", 0},           {"enableLog", true},      {"useSystemLanguage", false},
                                 {"language", 10},          {"defaultLanguage", 10},  {"supportedLanuages", {10, 15}},
                                 {"channel", "gp"},         {"package", "com.tavik.vdn"}};
        for (auto it = members.begin(); it != members.end(); ++it) config[it.key()] = it.value();
        TestSupport::ScratchApplication::Write(app.resources() / "Config" / "AppConfig.json", config.dump());
    }

    TestSupport::ScratchApplication app;
    std::unique_ptr<Host::Engine> m_engine = std::make_unique<Host::Engine>();
    Host::Engine& engine = *m_engine;
    TestSupport::LogCapture log;
    std::vector<std::string> journal;
    std::shared_ptr<RecordingServices> services;

private:
    template <class T>
    static void WakeOnce() {
        Host::GameObject* object = Host::GameObject::Create("wake");
        object->AddComponent<T>();
        Host::Object::DestroyImmediate(object);
    }

    Host::DeviceProfile m_profile;
};

} // namespace AppTest
