#include "Core/Native/UNative.h"

#include "host/TypeName.h"

namespace VornEngine::Core {

// Defined here so that every user of UNative links this file and its name registration.
UNative::UNative() = default;

HOST_TYPE_NAME(UNative, "VornEngine.Core.UNative");

} // namespace VornEngine::Core
