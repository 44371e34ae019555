// Arbitrary text read as a device profile (the file the runner is given for
// the device it stands in for). Beyond "no crash, no sanitizer report": a
// profile comes back exactly when no reason is given, and a profile's screen
// is within the bounds the reader promises.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/Application.h"
#include "host/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Host::Debug::SetStderrEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto profile =
        Host::DeviceProfile::FromJson(std::string_view(reinterpret_cast<const char*>(data), size), &error);
    if (profile.has_value() == !error.empty()) __builtin_trap();
    if (profile && (profile->screenWidth < 0 || profile->screenWidth > 100000 || profile->screenHeight < 0 ||
                    profile->screenHeight > 100000 || !(profile->dpi >= 0.0f && profile->dpi <= 100000.0f)))
        __builtin_trap();
    return 0;
}
