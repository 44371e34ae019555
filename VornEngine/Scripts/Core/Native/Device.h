#pragma once
// Device identity through the native bridge. The facade Device always uses
// its Android implementation; the iOS and unknown-platform ones only raise
// NotImplementedException.
//
// Main thread (the Java calls run on the caller's thread).
#include <string>

namespace VornEngine::Core {

class IDevice {
public:
    virtual ~IDevice() = default;
    /// The device identifier the plugin reports.
    virtual std::string DeviceId() = 0;
    /// The device's country code (ISO) the plugin reports.
    virtual std::string DeviceCountryISO() = 0;
};

/// Static calls "getDeviceId" / "getDeviceCountry" on the plugin's App class.
/// Java errors reach the caller as Host::JavaException.
class AndroidDevice : public IDevice {
public:
    std::string DeviceId() override;
    std::string DeviceCountryISO() override;
};

/// Both operations raise NotImplementedException.
class IOSDevice : public IDevice {
public:
    std::string DeviceId() override;
    std::string DeviceCountryISO() override;
};

/// Both operations raise NotImplementedException.
class UnknownDevice : public IDevice {
public:
    std::string DeviceId() override;
    std::string DeviceCountryISO() override;
};

/// Owns one implementation per platform and forwards to the Android one.
class Device : public IDevice {
public:
    UnknownDevice unknown;
    AndroidDevice android;
    IOSDevice ios;

    std::string DeviceId() override;
    std::string DeviceCountryISO() override;

private:
    IDevice& GetChannel();
};

} // namespace VornEngine::Core
