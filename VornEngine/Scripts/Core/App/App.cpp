#include "Core/App/App.h"

#include "Core/Config/AppConfig.h"
#include "Core/Config/Config.h"
#include "Core/Event/Messenger.h"
#include "Core/Event/MessengerEvent.h"
#include "Core/Log/Logger.h"
#include "Core/Log/ScriptWatch.h"
#include "Core/Res/ResBundleTextBackend.h"
#include "Core/Routine/FrameRoutine.h"
#include "Core/WindowUI/IconLoader.h"
#include "host/Application.h"
#include "host/Log.h"
#include "host/TypeName.h"
#include "host/tween/TweenSettings.h"
#include "host/ui/UIObject.h"
#include "host/ui/UIStageUpdater.h"
#include "host/ui/UIToolkitSettings.h"

namespace VornEngine {

// Defined here so that every user of App links this file and its name registrations.
App::App() = default;
App::~App() = default;

HOST_TYPE_NAME(App, "VornEngine.App");
using AppSingletonBase = ComponentSingleton<App>;
HOST_TYPE_NAME(AppSingletonBase, "VornEngine.ComponentSingleton`1[VornEngine.App]");

// Frame routines run on the App component. The routine folder sits below App
// and is handed it here, when the program starts; the framework's CMakeLists
// keeps this file in every program that links the framework, so routines
// have it also in a program that never names App.
extern "C" const bool vornAppRoutineHostInstalled = [] {
    Core::FrameRoutine::SetRoutineHost([]() -> Host::ScriptBehaviour* { return App::Instance(); });
    return true;
}();

std::string ToString(AppBehaviour act) {
    switch (act) {
    case AppBehaviour::AppQuit: return "AppQuit";
    case AppBehaviour::AppPause: return "AppPause";
    case AppBehaviour::AppFocus: return "AppFocus";
    case AppBehaviour::Update: return "Update";
    case AppBehaviour::FixedUpdate: return "FixedUpdate";
    case AppBehaviour::LateUpdate: return "LateUpdate";
    case AppBehaviour::OnGUI: return "OnGUI";
    case AppBehaviour::OnDrawGizmos: return "OnDrawGizmos";
    }
    return "Unknown";
}

namespace {

std::shared_ptr<AppServices>& InstalledServices() {
    static std::shared_ptr<AppServices> services;
    return services;
}

} // namespace

void App::SetServices(std::shared_ptr<AppServices> services) { InstalledServices() = std::move(services); }

AppServices& App::services() {
    static AppServices defaults;
    return InstalledServices() ? *InstalledServices() : defaults;
}

void App::AppRun() {
    // 1. Every later step uses this record; without it nothing is set.
    const Core::AppConfig config = Core::Config::ReadResourceDirectory<Core::AppConfig>();
    m_started = true;

    // 2. The build facts.
    channel = config.channel;
    package = config.package;
    runModel = config.runModel;
    logEnabled = config.enableLog;

    // 3. Host settings: keep running in the background, full screen, the screen never sleeps.
    Host::Application::SetRunInBackground(true);
    Host::Screen::SetFullScreen(true);
    Host::Screen::SetSleepTimeout(Host::Screen::NeverSleep);

    // 4. UI toolkit. Package bundles are released by the client's UI package
    // registry, so the toolkit must not unload them by itself.
    Host::UIToolkitSettings::SetAutoUnloadPackageBundles(false);
    Host::UIToolkitSettings::SetContentScale(2048, 1152, Host::ScreenMatchMode::MatchWidthOrHeight);
    Host::UIToolkitSettings::SetDefaultFont("Helvetica Condensed");
    Host::UIToolkitSettings::RegisterFont("ROSENROT", "Rosenrot");
    Host::UIToolkitSettings::SetLoaderExtension<WindowUI::IconLoader>();
    Host::UIObjectFactory::RegisterLoaderType<WindowUI::IconLoader>();
    // Script UI packages come from bundles except in Develop; built-in packages load in every run model.
    Host::UIToolkitSettings::SetBundlePackagesEnabled(runModel != AppRunModel::Develop);
    // The UI (its transitions, tweens and window updates) advances with every engine frame.
    if (!gameObject()->GetComponent<Host::UIStageUpdater>()) gameObject()->AddComponent<Host::UIStageUpdater>();

    // 5. Tween library: recycle tweens by default, safe mode, default logging.
    Host::TweenSettings::Init(true, true, Host::TweenLogBehaviour::Default);

    // 6. Debug console (a disabled console does nothing).
    services().InitializeConsole(config.enableLog);

    // 7. Script timing is measured in every run model but Release.
    Debuger::ScriptWatch::Initialize(runModel != AppRunModel::Release);

    // 8. Logging.
    Core::Logger::Initialize(config.enableLog);

    // 9. Game-server session (no connection yet).
    services().InitializeSession(config.enableLog);

    // The tables and the language models read their text assets from bundles
    // through the resource cache from here on, so a bundle they share with
    // other users is opened once and counted with theirs.
    Core::ResBundleTextBackend::Install();

    // 10. Localization.
    const Core::LanguageId language = config.useSystemLanguage ? Host::Application::systemLanguage()
                                                               : static_cast<Core::LanguageId>(config.language);
    services().InitializeLocalization(language, static_cast<Core::LanguageId>(config.defaultLanguage));

    // 11. Platform services (the SDK singleton is made on first use).
    services().InitializePlatformServices();

    // 12. Script host: at once in Develop; otherwise once the hot update has
    // completed the data set the scripts come from. The listener is one
    // shared function and is never removed.
    if (runModel == AppRunModel::Develop) {
        Host::Debug::Log("[App] AppRun: run model " + std::to_string(static_cast<int>(runModel)) +
                         ", services initialized, starting the script host");
        services().StartScripts();
    } else {
        Core::Messenger::AddListener(Core::MessengerEvent::HOTFIX_FINISHED, Core::Callback<>(&App::OnHotfixFinished));
        Host::Debug::Log("[App] AppRun: run model " + std::to_string(static_cast<int>(runModel)) +
                         ", services initialized, the script host starts on HOTFIX_FINISHED");
    }
}

void App::OnHotfixFinished() { services().StartScripts(); }

void App::AppQuit() {
    services().DisconnectSession();
    services().CloseScripts();
    services().DisposeLocalization();
    services().DisposePlatformServices();
    services().DisposeNativeBridge();
}

void App::BindCallback(AppBehaviour act, AppBehaviourCallback<> callback) {
    m_callbackDic[act].Add(Host::AnyCallback(callback));
}

void App::BroadcastCallback(AppBehaviour act) {
    auto it = m_callbackDic.find(act);
    if (it == m_callbackDic.end()) return;
    const Host::AnyChain chain = it->second;  // the callbacks bound when the broadcast began
    chain.Invoke<void()>();
}

void App::OnApplicationQuit() {
    // Only what start-up began is shut down: an App that only carried frame
    // routines (start-up never ran, or stopped at a missing AppConfig) has
    // no session, scripts or platform services of its own to end.
    if (m_started) AppQuit();
    // Runs after the script state has been closed, so callbacks made from
    // script functions find no live script behind them.
    BroadcastCallback(AppBehaviour::AppQuit);
}

void App::OnApplicationPause(bool paused) { BroadcastCallback<bool>(AppBehaviour::AppPause, paused); }
void App::OnApplicationFocus(bool focused) { BroadcastCallback<bool>(AppBehaviour::AppFocus, focused); }
void App::Update() { BroadcastCallback(AppBehaviour::Update); }
void App::FixedUpdate() { BroadcastCallback(AppBehaviour::FixedUpdate); }
void App::LateUpdate() { BroadcastCallback(AppBehaviour::LateUpdate); }
void App::OnGUI() { BroadcastCallback(AppBehaviour::OnGUI); }
void App::OnDrawGizmos() { BroadcastCallback(AppBehaviour::OnDrawGizmos); }

} // namespace VornEngine
