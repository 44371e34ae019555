// The framework's start-up and shutdown: their order, the run models, the
// language choice and the missing configuration.
#include <gtest/gtest.h>

#include "Core/App/Launch.h"
#include "Core/Config/ConfigObject.h"
#include "Core/Event/MessengerEvent.h"
#include "Core/i18n/i18n.h"
#include "host/scene/ComponentFactory.h"
#include "tests/core/app/AppTestSupport.h"

namespace {

using namespace AppTest;
using VornEngine::AppBehaviour;
using VornEngine::Core::Messenger;
using VornEngine::Core::MessengerEvent;

// Runs App's start-up and shutdown over a written AppConfig and checks them through the journal
// that RecordingServices fills. An entry is noted before the real work of its call, and its
// bracketed words tell which earlier steps had taken effect by then. Tests that compare bare call
// names switch withProgress off before the calls they check. The parameterised suites vary the run
// model, the device language and the broken configuration, and the last tests start the framework
// through the Launch component.
TEST_F(AppFixture, AppRunTakesItsStepsInOrder) {
    WriteAppConfig({{"runModel", 0}, {"enableLog", true}});
    // Removed first, so that finding the backend installed further down can only be the work of
    // AppRun.
    VornEngine::Core::ResBundleTextBackend::Uninstall();
    App::Instance()->AppRun();
    // A step's own word first appears in a later entry: "console" is missing from the
    // InitializeConsole entry and present in the next. "watch" and "log" turn up there as well, so
    // both are switched on between the console and the session.
    const std::vector<std::string> expected = {
        "InitializeConsole(1) [facts host ui tween]",
        "InitializeSession(1) [facts host ui tween console watch log]",
        "InitializeLocalization(English, English) [facts host ui tween console watch log session]",
        "InitializePlatformServices [facts host ui tween console watch log session]",
        "StartScripts [facts host ui tween console watch log session sdk]",
    };
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(App::runModel, AppRunModel::Develop);
    EXPECT_TRUE(App::logEnabled);
    EXPECT_EQ(App::channel, "gp");
    EXPECT_EQ(App::package, "com.tavik.vdn");
    EXPECT_TRUE(VornConsole::VornConsole::inst()->initialized());
    EXPECT_EQ(VornEngine::Core::i18n::language(), Host::SystemLanguage::English);
    // Tables and language models read from bundles through the resource cache.
    EXPECT_TRUE(VornEngine::Core::ResBundleTextBackend::installed());
    // Develop starts the scripts at once and listens to nothing.
    EXPECT_EQ(Messenger::eventTable().count(MessengerEvent::HOTFIX_FINISHED), 0u);
}

TEST_F(AppFixture, WithLoggingOffTheConsoleAndLoggerStayOff) {
    // The two nulls replace the defaults "gp" and "com.tavik.vdn" and leave the optionals empty.
    // With logging off as well, the run model other than Develop is the one thing that still makes
    // Done() report "facts".
    WriteAppConfig({{"runModel", 1}, {"enableLog", false}, {"channel", nullptr}, {"package", nullptr}});
    App::Instance()->AppRun();
    services->withProgress = false;
    EXPECT_EQ(journal.front(), "InitializeConsole(0) [facts host ui tween]");
    EXPECT_EQ(journal[1], "InitializeSession(0) [facts host ui tween console]");
    EXPECT_FALSE(VornConsole::VornConsole::inst()->initialized());
    EXPECT_FALSE(App::logEnabled);
    EXPECT_FALSE(App::channel);
    EXPECT_FALSE(App::package);
    EXPECT_FALSE(Host::Debug::IsLoggerEnabled());
}

// One run model with its expected effects: whether the script watch is on after AppRun, and
// whether AppRun itself starts the scripts instead of waiting for HOTFIX_FINISHED.
struct RunModelCase {
    const char* name;
    AppRunModel model;
    bool watch;
    bool scriptsAtOnce;
};

class AppRunModels : public AppFixture, public ::testing::WithParamInterface<RunModelCase> {};

TEST_P(AppRunModels, ScriptsStartAtOnceInDevelopAndOtherwiseOnHotfixFinished) {
    WriteAppConfig({{"runModel", static_cast<int>(GetParam().model)}});
    // Bare entries are needed here, because std::count below compares whole strings with
    // "StartScripts".
    services->withProgress = false;
    App::Instance()->AppRun();
    EXPECT_EQ(App::runModel, GetParam().model);
    EXPECT_EQ(VornEngine::Debuger::ScriptWatch::enabledWatch, GetParam().watch);
    // Captures the journal through the fixture and counts afresh on each call, so it can be asked
    // before and after the broadcast.
    const auto started = [&] { return std::count(journal.begin(), journal.end(), "StartScripts"); };
    EXPECT_EQ(started(), GetParam().scriptsAtOnce ? 1 : 0);
    engine.StepFrames(3, 0.02f);
    EXPECT_EQ(started(), GetParam().scriptsAtOnce ? 1 : 0);  // never without the event
    if (GetParam().scriptsAtOnce) return;
    Messenger::Broadcast(MessengerEvent::HOTFIX_FINISHED);
    // No frame is stepped in between: the broadcast runs its listener before it returns.
    EXPECT_EQ(started(), 1);
    EXPECT_EQ(journal.back(), "StartScripts");
}

// Develop is the one model that starts scripts at once, and Release the one without the watch; the
// two test models watch but wait for the event.
INSTANTIATE_TEST_SUITE_P(Models, AppRunModels,
                         ::testing::Values(RunModelCase{"Develop", AppRunModel::Develop, true, true},
                                           RunModelCase{"Release", AppRunModel::Release, false, false},
                                           RunModelCase{"Test", AppRunModel::Test, true, false},
                                           RunModelCase{"TestRelease", AppRunModel::TestRelease, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// expected is the language name that should appear as the first argument of the
// InitializeLocalization entry.
struct LanguageCase {
    const char* name;
    bool useSystemLanguage;
    Host::SystemLanguage device;
    const char* expected;
};

class AppLanguage : public AppFixture, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(AppLanguage, TheSystemLanguageIsTakenOnlyWhenAsked) {
    Host::DeviceProfile profile = Host::DeviceProfile::AndroidDefault();
    profile.systemLanguage = GetParam().device;
    Host::Application::SetDeviceProfile(profile);
    // Code 14 reads as French and 10 as English. Choosing a configured language unlike both the
    // default and the device's makes it plain which source was taken.
    WriteAppConfig({{"useSystemLanguage", GetParam().useSystemLanguage}, {"language", 14}, {"defaultLanguage", 10}});
    services->withProgress = false;
    App::Instance()->AppRun();
    // Index 2 is the third service call, after the console and the session. With the switch off
    // and a German device the entry reads "InitializeLocalization(French, English)".
    EXPECT_EQ(journal.at(2), std::string("InitializeLocalization(") + GetParam().expected + ", English)");
}

INSTANTIATE_TEST_SUITE_P(Cases, AppLanguage,
                         ::testing::Values(LanguageCase{"OffTakesTheConfiguredOne", false, Host::SystemLanguage::German, "French"},
                                           LanguageCase{"OnTakesTheDevices", true, Host::SystemLanguage::German, "German"},
                                           LanguageCase{"OnWithAChineseDevice", true, Host::SystemLanguage::Chinese, "Chinese"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadConfigCase {
    const char* name;
    const char* text;  // null: no AppConfig resource at all
};

class AppBadConfig : public AppFixture, public ::testing::WithParamInterface<BadConfigCase> {};

TEST_P(AppBadConfig, StopsAppRunBeforeAnythingIsSet) {
    if (GetParam().text)
        TestSupport::ScratchApplication::Write(app.resources() / "Config" / "AppConfig.json", GetParam().text);
    // ConfigError covers the three cases, so a caller can catch an absent resource, broken JSON
    // and a wrongly typed member alike.
    EXPECT_THROW(App::Instance()->AppRun(), VornEngine::Core::ConfigError);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(Done(), "");
    EXPECT_EQ(Messenger::eventTable().size(), 0u);
}

// "Truncated" breaks off after a comma and cannot be parsed; "WrongType" is valid JSON whose
// runModel holds text where a number is expected.
INSTANTIATE_TEST_SUITE_P(Cases, AppBadConfig,
                         ::testing::Values(BadConfigCase{"Missing", nullptr}, BadConfigCase{"Truncated", "{\"runModel\": 1,"},
                                           BadConfigCase{"WrongType", "{\"runModel\": \"fast\"}"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppFixture, AMissingAppConfigIsTheConfigurationErrorNamingTheResource) {
    try {
        App::Instance()->AppRun();
        // Reached only if AppRun returns normally. An exception of another type passes the catch
        // below and fails the test as well.
        FAIL() << "no error";
    } catch (const VornEngine::Core::ConfigResourceNotFound& e) {
        EXPECT_NE(std::string(e.what()).find("AppConfig"), std::string::npos) << e.what();
    }
}

TEST_F(AppFixture, AppQuitTakesItsStepsInOrderAndTheQuitCallbacksRunAfterIt) {
    WriteAppConfig();
    App* app = App::Instance();
    app->AppRun();
    VornEngine::Core::UNative::Instance();  // the native bridge is made by the game's start scene
    services->withProgress = false;
    journal.clear();
    app->BindCallback(AppBehaviour::AppQuit, [this] { journal.push_back("quit callback"); });

    engine.Quit();

    const std::vector<std::string> expected = {"DisconnectSession",       "CloseScripts",        "DisposeLocalization",
                                               "DisposePlatformServices", "DisposeNativeBridge", "quit callback"};
    EXPECT_EQ(journal, expected);
    // Disposal has to remove the singletons themselves, not just shut down what they manage.
    EXPECT_FALSE(VornEngine::Core::SDK::HasInstance());
    EXPECT_FALSE(VornEngine::Core::UNative::HasInstance());
}

TEST_F(AppFixture, AppQuitDoesNotMakeANativeBridge) {
    WriteAppConfig();
    // Called without AppRun, so no bridge exists. Disposal must check for one first, since merely
    // asking for the instance could create it during shutdown.
    App::Instance()->AppQuit();
    EXPECT_FALSE(VornEngine::Core::UNative::HasInstance());
    EXPECT_EQ(Host::GameObject::Find("UNative"), nullptr);
}

TEST_F(AppFixture, LaunchRunsTheStartUpWhenItIsCreated) {
    WriteAppConfig({{"runModel", 2}});
    // The component is added by its name below, which works only for types known to the factory,
    // so registration comes first.
    VornEngine::RegisterAppComponents();
    for (const char* name : {"VornEngine.Launch", "VornEngine.Example.TCPSessionExample", "VornEngine.Example.TableExample"})
        EXPECT_TRUE(Host::ComponentFactory::IsRegistered(name)) << name;

    Host::GameObject* scene = Host::GameObject::Create("Start");
    // Must precede AddComponent, because that call already fills the journal.
    services->withProgress = false;
    ASSERT_TRUE(scene->AddComponent("VornEngine.Launch"));
    // No engine frame has been stepped: the whole start-up ran inside AddComponent. StartScripts
    // is absent because run model 2 is Test, which waits for the hotfix event.
    EXPECT_EQ(journal, (std::vector<std::string>{"InitializeConsole(1)", "InitializeSession(1)",
                                                 "InitializeLocalization(English, English)", "InitializePlatformServices"}));
    EXPECT_EQ(App::runModel, AppRunModel::Test);
    ASSERT_TRUE(App::HasInstance());
    // App lives on its own object under "VornEngine", not on the "Start" object that carries the
    // Launch component.
    EXPECT_EQ(App::Instance()->gameObject()->GetPath(), "VornEngine/App");
}

TEST_F(AppFixture, ALaunchWithoutAppConfigLogsTheErrorAndSetsNothing) {
    // The configuration error does not leave AddComponent; the host catches it and logs it once.
    Host::GameObject::Create("Start")->AddComponent<VornEngine::Launch>();
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(Done(), "");
    std::vector<std::string> errors = log.Texts(Host::LogType::Exception);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("AppConfig"), std::string::npos) << errors[0];
}

} // namespace
