/*
 * Keeps the object it sits on alive across scene loads and takes no action once a scene has
 * loaded.
 */
#include "Core/Event/MessengerHelper.h"

#include "host/TypeName.h"
#include "host/scene/GameObject.h"

namespace VornEngine::Core {

HOST_TYPE_NAME(MessengerHelper, "VornEngine.Core.MessengerHelper");

void MessengerHelper::Awake() { Host::Object::DontDestroyOnLoad(gameObject()); }

void MessengerHelper::OnSceneLoaded(const Host::Scene& scene) { (void)scene; }

} // namespace VornEngine::Core
