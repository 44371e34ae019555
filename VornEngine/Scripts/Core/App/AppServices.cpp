/*
 * Forwards the start-up and shutdown steps to the singletons and static facades that do the work,
 * so that App depends on one replaceable object. Start-up steps create the console and the
 * platform SDK on first use, while the matching shutdown steps act on an instance that already
 * exists. No state is kept here, so the order is entirely the caller's.
 */
#include "Core/App/AppServices.h"

#include "Core/Console/VornConsole.h"
#include "Core/Lua/Lua.h"
#include "Core/Native/UNative.h"
#include "Core/Net/TCPSession.h"
#include "Core/SDK/SDK.h"
#include "Core/i18n/i18n.h"
#include "host/RoadTrace.h"

namespace VornEngine {

void AppServices::InitializeConsole(bool enabled) {
    if (::VornConsole::VornConsole* console = ::VornConsole::VornConsole::inst()) console->Initialize(enabled);
}

void AppServices::InitializeSession(bool enabledLog) { Core::TCPSession::Initialize(enabledLog); }

void AppServices::InitializeLocalization(Core::LanguageId language, Core::LanguageId defaultLanguage) {
    Core::i18n::Initialize(language, defaultLanguage);
}

void AppServices::InitializePlatformServices() {
    if (Core::SDK* sdk = Core::SDK::Instance()) sdk->Initialize();
}

void AppServices::StartScripts() {
    // The trace step is recorded before the script state starts, so it precedes whatever the entry
    // scripts record themselves.
    if (Host::RoadTrace::enabled()) Host::RoadTrace::Step("script_host", {{"event", "start"}});
    Core::Lua::Initialize();
}

void AppServices::DisconnectSession() { Core::TCPSession::Disconnecte(); }

void AppServices::CloseScripts() { Core::Lua::Close(); }

void AppServices::DisposeLocalization() { Core::i18n::Dispose(); }

void AppServices::DisposePlatformServices() {
    // Asking for the instance would make one (or log that it is gone) only to end it.
    if (Core::SDK::HasInstance()) Core::SDK::Instance()->Dispose();
}

void AppServices::DisposeNativeBridge() {
    // HasInstance is asked first so that a shutdown without a native bridge does not create one.
    if (Core::UNative::HasInstance()) Core::UNative::Instance()->Dispose();
}

} // namespace VornEngine
