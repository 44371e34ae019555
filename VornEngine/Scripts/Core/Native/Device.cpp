#include "Core/Native/Device.h"

#include "Core/Native/NativeAndroid.h"
#include "Core/Utils/NotImplementedException.h"
#include "host/android/JavaBridge.h"

namespace VornEngine::Core {

std::string AndroidDevice::DeviceId() {
    return NativeAndroid::Native().CallStatic<std::string>("getDeviceId");
}

std::string AndroidDevice::DeviceCountryISO() {
    return NativeAndroid::Native().CallStatic<std::string>("getDeviceCountry");
}

std::string IOSDevice::DeviceId() {
    throw NotImplementedException("IOSDevice.DeviceId is not implemented");
}

std::string IOSDevice::DeviceCountryISO() {
    throw NotImplementedException("IOSDevice.DeviceCountryISO is not implemented");
}

std::string UnknownDevice::DeviceId() {
    throw NotImplementedException("UnknownDevice.DeviceId is not implemented");
}

std::string UnknownDevice::DeviceCountryISO() {
    throw NotImplementedException("UnknownDevice.DeviceCountryISO is not implemented");
}

IDevice& Device::GetChannel() {
    return android;
}

std::string Device::DeviceId() {
    return GetChannel().DeviceId();
}

std::string Device::DeviceCountryISO() {
    return GetChannel().DeviceCountryISO();
}

} // namespace VornEngine::Core
