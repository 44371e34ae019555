#pragma once
// A sample component of the debug console: made, it sets the UI content
// scale (2048 x 1152, matched on width or height) and initializes the console
// with logging on; started, it writes one info, one warning and one error
// line. It holds two sample command bodies; the static one is declared as
// the console command "static_method". Nothing in the client creates it.
#include "host/scene/Component.h"

namespace VornConsole::Example {

class Example : public Host::ScriptBehaviour {
    HOST_COMPONENT(Example, "VornConsole.Example.Example")

    /// Writes "my name is object method command" (never registered as a command).
    void ObjectMethodCommand();
    /// Writes "my name is static method command"; the command "static_method".
    static void StaticMethodCommand();

    /// Registers the sample's command-callable functions and its declaration
    /// (run once, before the console's first look-up).
    static void RegisterConsoleFunctions();

protected:
    void Awake() override;
    void Start() override;
};

} // namespace VornConsole::Example
