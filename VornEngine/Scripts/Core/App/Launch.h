#pragma once
// The framework's own start component: when it is created it runs the
// framework's start-up (App::AppRun on App::Instance()) and does nothing else.
// A scene that starts the framework without the game root carries it.
// Main thread.
#include "host/scene/Component.h"

namespace VornEngine {

class Launch : public Host::ScriptBehaviour {
    HOST_COMPONENT(Launch, "VornEngine.Launch")

    Launch();

protected:
    /// Runs the start-up; its failure (a missing AppConfig) leaves the hook
    /// and is logged by the host for this component.
    void Awake() override;
};

/// Registers the framework's scene components with the component factory
/// under their dotted names: "VornEngine.Launch",
/// "VornEngine.Example.TCPSessionExample", "VornEngine.Example.TableExample".
void RegisterAppComponents();

} // namespace VornEngine
