#pragma once
// The process root of the framework: the component singleton on the
// persistent object "VornEngine/App". Its start-up copies the build facts
// (run model, log switch, channel, package) from AppConfig into AppSettings,
// which its static members of the same names refer to; frame routines run on
// its component (handed to FrameRoutine at start-up).
//
// AppRun() is the framework's start-up, AppQuit() its shutdown (both in a
// fixed order, see App.cpp). The component turns the host's lifecycle and
// frame messages into callbacks bound per AppBehaviour:
//
// | host message                | broadcast                                   |
// |-----------------------------|---------------------------------------------|
// | application quits           | AppQuit() first (when AppRun ran), then the |
// |                             | AppQuit callbacks                           |
// | paused / resumed (paused)   | AppPause, with paused                       |
// | focus gained / lost         | AppFocus, with focused                      |
// | Update, FixedUpdate,        | Update, FixedUpdate, LateUpdate, OnGUI,     |
// | LateUpdate, OnGUI, gizmos   | OnDrawGizmos                                |
//
// Callbacks run in binding order, synchronously. A callback that throws ends
// its event's chain: the later callbacks do not run and the error leaves the
// broadcast (the host logs it for its message). Nothing is caught here.
//
// Main thread only; no locks.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "Core/App/AppBehaviour.h"
#include "Core/App/AppServices.h"
#include "Core/Config/AppRunModel.h"
#include "Core/Config/AppSettings.h"
#include "Core/Singleton/ComponentSingleton.h"
#include "Core/Singleton/ComponentSingletonPath.h"
#include "host/CallbackChain.h"

namespace VornEngine {

class App : public ComponentSingleton<App> {
public:
    static constexpr ComponentSingletonPath componentSingletonPath{"VornEngine/App"};

    App();
    ~App() override;

    // The build facts (see AppSettings, where the lower folders read them):
    /// Run model of the build; Develop until start-up has read AppConfig.
    inline static AppRunModel& runModel = AppSettings::runModel;
    /// The log switch; false until start-up.
    inline static bool& logEnabled = AppSettings::logEnabled;
    /// Distribution channel; none until start-up (and when AppConfig has none).
    inline static std::optional<std::string>& channel = AppSettings::channel;
    /// Package name; none until start-up (and when AppConfig has none).
    inline static std::optional<std::string>& package = AppSettings::package;

    /// The start-up. Reads the built-in AppConfig first: when it is missing
    /// (Core::ConfigResourceNotFound) or does not parse (Core::ConfigParseError)
    /// the error leaves AppRun before anything is set.
    void AppRun();
    /// The shutdown: session, script host, localization, platform services,
    /// native bridge.
    void AppQuit();

    /// Appends the callback to the chain of `act` (an entry is made when
    /// missing; a null callback leaves it empty). Nothing is de-duplicated and
    /// nothing can be unbound. Throws Host::CallbackKindMismatch when the chain
    /// holds callbacks of the other kind.
    void BindCallback(AppBehaviour act, AppBehaviourCallback<> callback);
    template <class T>
    void BindCallback(AppBehaviour act, AppBehaviourCallback<T> callback) {
        m_callbackDic[act].Add(Host::AnyCallback(callback));
    }

    /// Runs the chain of `act`: nothing without an entry or with an empty
    /// one. A chain of the one-argument kind refuses with
    /// Host::CallbackKindMismatch before any callback runs.
    void BroadcastCallback(AppBehaviour act);
    /// The same for one-argument chains (BroadcastCallback<bool>(AppPause, true));
    /// a chain of another kind (e.g. no-argument callbacks bound to AppPause)
    /// refuses with Host::CallbackKindMismatch and none of them runs.
    template <class T>
    void BroadcastCallback(AppBehaviour act, std::type_identity_t<T> arg) {
        auto it = m_callbackDic.find(act);
        if (it == m_callbackDic.end()) return;
        const Host::AnyChain chain = it->second;  // the callbacks bound when the broadcast began
        chain.Invoke<void(T)>(arg);
    }

    /// True once AppRun has read AppConfig on this component.
    bool started() const { return m_started; }

    /// The bound chains by event (entries are only ever added).
    const std::map<AppBehaviour, Host::AnyChain>& callbacks() const { return m_callbackDic; }

    /// The services start-up and shutdown call; none restores the default.
    static void SetServices(std::shared_ptr<AppServices> services);
    static AppServices& services();

protected:
    void OnApplicationQuit() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnGUI() override;
    void OnDrawGizmos() override;

private:
    /// The one listener of "HOTFIX_FINISHED": starts the script host.
    static void OnHotfixFinished();

    std::map<AppBehaviour, Host::AnyChain> m_callbackDic;
    bool m_started = false;
};

} // namespace VornEngine
