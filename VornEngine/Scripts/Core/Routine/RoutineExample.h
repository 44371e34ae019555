#pragma once
// A sample component: its routine logs "start 2 second", waits two seconds of
// game time and logs "end 2 second". Nothing in the client uses it.
#include "host/scene/Component.h"

namespace VornEngine::Example {

class RoutineExample : public Host::ScriptBehaviour {
    HOST_COMPONENT(RoutineExample, "VornEngine.Example.RoutineExample")

    RoutineExample();

protected:
    void Start() override;

private:
    Host::Routine Wait2Second();
};

} // namespace VornEngine::Example
