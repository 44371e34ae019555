#include "Core/Native/UNative.h"

#include "Core/Native/NativeAndroid.h"
#include "host/TypeName.h"

namespace VornEngine::Core {

namespace {
std::shared_ptr<Device> s_device;
std::shared_ptr<Utils> s_utils;
} // namespace

// Defined here so that every user of UNative links this file and its name registration.
UNative::UNative() = default;

std::shared_ptr<Device> UNative::device() {
    return s_device;
}

std::shared_ptr<Utils> UNative::utils() {
    return s_utils;
}

void UNative::Initialize() {
    s_device = std::make_shared<Device>();
    s_utils = std::make_shared<Utils>();
    NativeAndroid::Initialize();
}

HOST_TYPE_NAME(UNative, "VornEngine.Core.UNative");

} // namespace VornEngine::Core
