// The local address and the time-zone offset: set, read from a device
// profile file, or the host's own.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <fstream>

#include "host/Application.h"
#include "host/DeviceFacts.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using Host::DeviceFacts;

TEST(DeviceFacts, TheHostsOwnFactsUnlessSet) {
    DeviceFacts::Reset();
    const std::string address = DeviceFacts::localIPAddress();
    if (!address.empty()) {
        in_addr parsed{};
        EXPECT_EQ(inet_pton(AF_INET, address.c_str(), &parsed), 1) << address;
        EXPECT_NE(address.rfind("127.", 0), 0u) << address;
    }
    EXPECT_TRUE(DeviceFacts::timezoneOffsetMinutes().has_value());
    DeviceFacts::SetLocalIPAddress("10.1.2.3");
    DeviceFacts::SetTimezoneOffsetMinutes(-210);
    EXPECT_EQ(DeviceFacts::localIPAddress(), "10.1.2.3");
    EXPECT_EQ(DeviceFacts::timezoneOffsetMinutes(), -210);
    DeviceFacts::SetTimezoneUnavailable(true);
    EXPECT_EQ(DeviceFacts::timezoneOffsetMinutes(), std::nullopt);
    DeviceFacts::Reset();
}

TEST(DeviceFacts, TheProfileFileNamesThem) {
    TestSupport::LogCapture log;
    TestSupport::TempDir dir;
    const std::string path = (dir / "profile.json").string();
    auto load = [&](const std::string& text) {
        std::ofstream(path) << text;
        return Host::Application::LoadDeviceProfile(path);
    };
    DeviceFacts::Reset();
    ASSERT_TRUE(load(R"({"localIPAddress":"192.168.0.5","timezoneOffsetMinutes":480})"));
    EXPECT_EQ(DeviceFacts::localIPAddress(), "192.168.0.5");
    EXPECT_EQ(DeviceFacts::timezoneOffsetMinutes(), 480);
    ASSERT_TRUE(load(R"({"timezoneOffsetMinutes":"unavailable"})"));
    EXPECT_EQ(DeviceFacts::timezoneOffsetMinutes(), std::nullopt);
    for (const char* bad : {R"({"timezoneOffsetMinutes":"later"})", R"({"timezoneOffsetMinutes":5000})",
                            R"({"localIPAddress":7})"}) {
        EXPECT_FALSE(load(bad)) << bad;
        EXPECT_EQ(DeviceFacts::localIPAddress(), "192.168.0.5");
    }
    EXPECT_EQ(log.Errors().size(), 3u);
    DeviceFacts::Reset();
    Host::Application::SetDeviceProfile(Host::DeviceProfile::AndroidDefault());
}

} // namespace
