#pragma once
// The services that App's start-up and shutdown hand over to: the debug
// console, the game-server session, localization, the platform services,
// the native bridge and the script host. The default implementation calls
// those classes; a test installs a subclass (App::SetServices) to see the
// calls in order, usually forwarding to the default.
// Main thread.
#include "Core/i18n/LanguageId.h"

namespace VornEngine {

class AppServices {
public:
    virtual ~AppServices() = default;

    // Start-up, in AppRun's order.
    /// VornConsole::inst() (made on first use), then Initialize(enabled).
    virtual void InitializeConsole(bool enabled);
    /// TCPSession::Initialize(enabledLog).
    virtual void InitializeSession(bool enabledLog);
    /// i18n::Initialize(language, defaultLanguage).
    virtual void InitializeLocalization(Core::LanguageId language, Core::LanguageId defaultLanguage);
    /// SDK::Instance() (made on first use), then Initialize().
    virtual void InitializePlatformServices();
    /// Lua::Initialize(): the script state starts and runs its entry scripts.
    virtual void StartScripts();

    // Shutdown, in AppQuit's order.
    /// TCPSession::Disconnecte().
    virtual void DisconnectSession();
    /// Lua::Close().
    virtual void CloseScripts();
    /// i18n::Dispose().
    virtual void DisposeLocalization();
    /// Dispose() on the SDK singleton when one exists (none is made).
    virtual void DisposePlatformServices();
    /// Dispose() on the current UNative instance when one exists (none is made).
    virtual void DisposeNativeBridge();
};

} // namespace VornEngine
