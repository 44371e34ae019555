#pragma once
// The in-game log viewer's component, on its own scene object "VornConsole".
// The framework's start-up reads `inst` (which makes the console object) and
// initializes it with the log switch. For now it keeps only what start-up
// relies on: the console object exists, and with logging on it is kept across
// scene loads; its log lists, commands, options and windows are not part of it yet.
// Main thread.
#include "host/scene/Component.h"

namespace VornConsole {

class VornConsole : public Host::ScriptBehaviour {
    HOST_COMPONENT(VornConsole, "VornConsole.VornConsole")

    VornConsole();

    /// The console; when there is none, a new scene object named
    /// "VornConsole" is made with the console component on it.
    static VornConsole* inst();

    /// Nothing when `enabled` is false; otherwise keeps the console object
    /// across scene loads and marks the console initialized.
    void Initialize(bool enabled);
    /// True once Initialize(true) ran.
    bool initialized() const { return m_initialized; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    bool m_initialized = false;
};

} // namespace VornConsole
