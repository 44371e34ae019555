#pragma once
// The event bus's scene object ("MessengerHelper"): made persistent when it
// is created; it does nothing when a scene has loaded (entries are never
// cleaned up automatically).
#include "host/scene/Component.h"

namespace VornEngine::Core {

class MessengerHelper : public Host::ScriptBehaviour {
protected:
    void Awake() override;
    void OnSceneLoaded(const Host::Scene& scene) override;
};

} // namespace VornEngine::Core
