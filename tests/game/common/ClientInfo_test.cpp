// The operating-system tag: the first family that matches, in a fixed order.
#include <gtest/gtest.h>

#include "Scripts/Common/ClientInfo.h"

namespace {

using Host::RuntimePlatform;
using TavikGame::ClientInfo;

struct OsCase {
    const char* name;
    RuntimePlatform platform;
    const char* operatingSystem;
    const char* deviceModel;
    const char* expected;
};

class ClientInfoOs : public ::testing::TestWithParam<OsCase> {};

TEST_P(ClientInfoOs, TakesTheFirstFamilyThatMatches) {
    const OsCase& c = GetParam();
    EXPECT_EQ(ClientInfo::OperatingSystemOf(c.platform, c.operatingSystem, c.deviceModel), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClientInfoOs,
    ::testing::Values(
        OsCase{"Android", RuntimePlatform::Android, "Android OS 13 / API-33 (TP1A.220624.014)", "samsung SM-S911B", "ANDROID"},
        OsCase{"AmazonIsFireOs", RuntimePlatform::Android, "Android OS 9 / API-28", "Amazon KFMAWI", "FIREOS"},
        OsCase{"LowerCaseText", RuntimePlatform::Android, "android os 11", "amazon aftmm", "FIREOS"},
        OsCase{"TvOsByPlatform", RuntimePlatform::TvOS, "Windows 10", "", "TVOS"},
        OsCase{"Windows", RuntimePlatform::Windows, "Windows 10  (10.0.19045) 64bit", "", "WINDOWS"},
        OsCase{"MacBeforeIos", RuntimePlatform::MacOS, "Mac OS X 14.1", "MacBookPro18,1", "OSX"},
        // "IOS" is looked for before "LINUX" and "ANDROID".
        OsCase{"Iphone", RuntimePlatform::IOS, "iPhone OS 17.1", "iPhone15,2", "IOS"},
        OsCase{"Ipad", RuntimePlatform::IOS, "iPadOS 17.1", "iPad13,4", "IOS"},
        OsCase{"Linux", RuntimePlatform::Linux, "Linux 6.1 Debian GNU/Linux 12", "", "LINUX"},
        OsCase{"BlackBerry", RuntimePlatform::Unknown, "BlackBerry 10", "", "BLACKBERRY"},
        OsCase{"Unknown", RuntimePlatform::Unknown, "Plan 9", "", "UNKNOWN"},
        OsCase{"Empty", RuntimePlatform::Android, "", "", "UNKNOWN"}),
    [](const ::testing::TestParamInfo<OsCase>& info) { return std::string(info.param.name); });

TEST(ClientInfo, TheDevicesTagIsWorkedOutOnceFromItsProfile) {
    // The process runs with the Android default profile unless a test replaced it.
    const std::string& first = ClientInfo::OperatingSystem();
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(&ClientInfo::OperatingSystem(), &first);
}

} // namespace
