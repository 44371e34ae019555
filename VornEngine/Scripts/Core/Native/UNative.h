#pragma once
// The Android native bridge's component singleton on "VornEngine/UNative".
// For now only its singleton shape: the device and utility facades and the
// plugin start-up are not part of it yet.
#include "Core/Singleton/ComponentSingleton.h"
#include "Core/Singleton/ComponentSingletonPath.h"

namespace VornEngine::Core {

class UNative : public ComponentSingleton<UNative> {
public:
    static constexpr ComponentSingletonPath componentSingletonPath{"VornEngine/UNative"};

    UNative();
};

} // namespace VornEngine::Core
