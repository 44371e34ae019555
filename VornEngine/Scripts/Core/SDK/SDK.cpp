#include "Core/SDK/SDK.h"

#include "host/TypeName.h"

namespace VornEngine::Core {

// Defined here so that every user of SDK links this file and its name registration.
SDK::SDK() = default;

void SDK::Initialize() { ++m_initializeCount; }

HOST_TYPE_NAME(SDK, "VornEngine.Core.SDK");

} // namespace VornEngine::Core
