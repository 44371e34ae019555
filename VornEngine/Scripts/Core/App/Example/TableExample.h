#pragma once
// A sample component with empty start and frame handlers; nothing in the
// client uses it.
#include "host/scene/Component.h"

namespace VornEngine::Example {

class TableExample : public Host::ScriptBehaviour {
    HOST_COMPONENT(TableExample, "VornEngine.Example.TableExample")

    TableExample();

protected:
    void Start() override {}
    void Update() override {}
};

} // namespace VornEngine::Example
