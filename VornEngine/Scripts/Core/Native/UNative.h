#pragma once
// The Android native bridge's component singleton on "VornEngine/UNative".
// Initialize(), called by the launch scene at its start, makes the device and
// utility facades and starts the plugin (NativeAndroid::Initialize), so the
// expansion downloader knows the version code before any expansion-file call.
// The framework's quit handling disposes the singleton; the facades stay.
//
// Main thread.
#include <memory>

#include "Core/Native/Device.h"
#include "Core/Native/Utils.h"
#include "Core/Singleton/ComponentSingleton.h"
#include "Core/Singleton/ComponentSingletonPath.h"

namespace VornEngine::Core {

class UNative : public ComponentSingleton<UNative> {
public:
    static constexpr ComponentSingletonPath componentSingletonPath{"VornEngine/UNative"};

    UNative();

    /// The device facade; none until Initialize.
    static std::shared_ptr<Device> device();
    /// The restart and clipboard facade; none until Initialize.
    static std::shared_ptr<Utils> utils();

    /// Sets device and utils to new facades, then NativeAndroid::Initialize().
    /// Java errors reach the caller as Host::JavaException (the facades are set by then).
    void Initialize();
};

} // namespace VornEngine::Core
