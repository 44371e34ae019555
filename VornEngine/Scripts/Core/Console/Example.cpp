/*
 * Awake initialises the console and Start logs afterwards, so the three sample lines are written
 * once the console is already set up. RegisterConsoleFunctions stands apart from this life cycle:
 * it is static and needs no instance.
 */
#include "Core/Console/Example.h"

#include "Core/Console/Command.h"
#include "Core/Console/VornConsole.h"
#include "host/Log.h"
#include "host/ui/UIToolkitSettings.h"

namespace VornConsole::Example {

void Example::Awake() {
    Host::UIToolkitSettings::SetContentScale(2048, 1152, Host::ScreenMatchMode::MatchWidthOrHeight);
    ::VornConsole::VornConsole::inst()->Initialize(true);
}

void Example::Start() {
    Host::Debug::Log("Sample Log");
    Host::Debug::LogWarning("Sample LogWarning");
    Host::Debug::LogError("Sample LogError");
}

void Example::ObjectMethodCommand() { Host::Debug::Log("my name is object method command"); }

void Example::StaticMethodCommand() { Host::Debug::Log("my name is static method command"); }

void Example::RegisterConsoleFunctions() {
    VORN_CONSOLE_MEMBER_FUNCTION(Example, ObjectMethodCommand);
    VORN_CONSOLE_STATIC_FUNCTION(Example, StaticMethodCommand);
    // Only the static method gets a command name here; the object method is registered as a
    // callable function alone.
    VORN_CONSOLE_COMMAND(Example, StaticMethodCommand, "static_method", "static method");
}

} // namespace VornConsole::Example
