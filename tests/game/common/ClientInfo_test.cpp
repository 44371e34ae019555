// The operating-system tag: the first family that matches, in a fixed order.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <sstream>
#include <tuple>
#include <vector>

#include "Scripts/Common/ClientInfo.h"

namespace {

using Host::RuntimePlatform;
using TavikGame::ClientInfo;

// Checks the device facts ClientInfo reports, from system and platform tags to time zone, language
// and clipboard. Functions ending in "Of" take their facts as arguments, so tables of inputs can
// drive them directly. The getters without that ending read the host's device profile, device
// facts or Android bridge and may keep the answer for the whole process. A test that replaces such
// a source therefore calls ResetCaches after each change, and once more after putting the source
// back, or later tests would see its values.
struct OsCase {
    const char* name;
    RuntimePlatform platform;
    const char* operatingSystem;
    const char* deviceModel;
    const char* expected;
};

class ClientInfoOs : public ::testing::TestWithParam<OsCase> {};

// The system text is not the only input. "Android OS 9" with an Amazon model gives FIREOS, and the
// TvOS platform gives TVOS even though its text reads "Windows 10". Letter case does not matter,
// and an empty text gives UNKNOWN even on the Android platform.
TEST_P(ClientInfoOs, TakesTheFirstFamilyThatMatches) {
    const OsCase& c = GetParam();
    EXPECT_EQ(ClientInfo::OperatingSystemOf(c.platform, c.operatingSystem, c.deviceModel), c.expected);
}

// The name field becomes part of the test's name, so GoogleTest needs it unique among the rows and
// made of letters, digits or underscores.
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
    // Comparing addresses shows that both calls return the same stored string, not two equal ones.
    EXPECT_EQ(&ClientInfo::OperatingSystem(), &first);
}

} // namespace

// ---- the other device facts -----------------------------------------------------------

#include <cmath>
#include <limits>

#include "Core/Hotfix/HotfixUpdate.h"
#include "host/DeviceFacts.h"
#include "host/android/AndroidStandIn.h"
#include "support/LogCapture.h"

namespace {

using Host::DeviceType;

// Holds two separate entry points to one answer: a change to the matching in one of them must be
// made in the other too, or the row it affects fails here.
TEST(ClientInfoRules, TheFrameworksHotUpdateTagIsTheSameOverTheOsTable) {
    const Host::DeviceProfile saved = Host::Application::deviceProfile();
    const std::vector<std::tuple<RuntimePlatform, const char*, const char*>> rows = {
        {RuntimePlatform::Android, "Android OS 10 / API-29", "TST"}, {RuntimePlatform::Android, "Android OS 9", "Amazon KFMAWI"},
        {RuntimePlatform::TvOS, "tvOS 17", ""},                     {RuntimePlatform::Windows, "Windows 11", ""},
        {RuntimePlatform::MacOS, "Mac OS X 14", ""},                {RuntimePlatform::IOS, "iPhone OS 17", "iPhone15,2"},
        {RuntimePlatform::Linux, "Linux 6.1", ""},                  {RuntimePlatform::Unknown, "BlackBerry 10", ""},
        {RuntimePlatform::Unknown, "Plan 9", ""}};
    for (const auto& [platform, os, model] : rows) {
        // Each row starts from the saved profile, so the fields it does not set keep the process's
        // values.
        Host::DeviceProfile p = saved;
        p.platform = platform;
        p.operatingSystem = os;
        p.deviceModel = model;
        Host::Application::SetDeviceProfile(p);
        // Without this reset ClientInfo would go on returning the first row's tag.
        ClientInfo::ResetCaches();
        EXPECT_EQ(VornEngine::Core::HotfixUpdate::OperatingSystemTag(), ClientInfo::OperatingSystem()) << os;
    }
    // The profile goes back before the caches are cleared, so the next value kept is worked out
    // from the restored one.
    Host::Application::SetDeviceProfile(saved);
    ClientInfo::ResetCaches();
}

// Only the first run counts: "Android OS 10 / API-29" gives 10 and ignores the 29. A text without
// digits gives an empty version.
TEST(ClientInfoRules, TheVersionIsTheFirstRunOfDigitsAndDots) {
    EXPECT_EQ(ClientInfo::OperatingSystemVersionOf("Android OS 10 / API-29"), "10");
    EXPECT_EQ(ClientInfo::OperatingSystemVersionOf("iPhone OS 17.1.2"), "17.1.2");
    EXPECT_EQ(ClientInfo::OperatingSystemVersionOf("Plan Nine"), "");
}

// For Android handhelds the screen diagonal decides. 1080 x 2400 pixels make about 2632 along the
// diagonal: at 480 dpi that is 5.5 inches, a phone, and at 420 dpi 6.3 inches, a tablet. A dpi of
// 0 also counts as a tablet. On iOS the model decides instead, so an iPhone stays a phone at 56
// inches and an iPad a tablet at a third of an inch. The TvOS platform outranks the handheld kind.
TEST(ClientInfoRules, DeviceKindsAndTheDiagonalOverSixInches) {
    const float inf = std::numeric_limits<float>::infinity();
    (void)inf;
    struct Row {
        RuntimePlatform platform;
        DeviceType kind;
        const char* model;
        int w, h;
        float dpi;
        const char* expected;
    };
    for (const Row& r : {Row{RuntimePlatform::Android, DeviceType::Handheld, "TST-PHONE-1", 1080, 2400, 480.0f, "MOBILE_PHONE"},
                         Row{RuntimePlatform::Android, DeviceType::Handheld, "TST-PHONE-1", 1080, 2400, 420.0f, "TABLET"},
                         Row{RuntimePlatform::Android, DeviceType::Handheld, "TST", 1080, 2400, 0.0f, "TABLET"},
                         Row{RuntimePlatform::IOS, DeviceType::Handheld, "iPhone12,1", 4000, 4000, 100.0f, "MOBILE_PHONE"},
                         Row{RuntimePlatform::IOS, DeviceType::Handheld, "iPad8,1", 100, 100, 400.0f, "TABLET"},
                         Row{RuntimePlatform::TvOS, DeviceType::Handheld, "x", 1, 1, 1.0f, "TV"},
                         Row{RuntimePlatform::Android, DeviceType::Console, "x", 1, 1, 1.0f, "CONSOLE"},
                         Row{RuntimePlatform::Linux, DeviceType::Desktop, "x", 1, 1, 1.0f, "PC"},
                         Row{RuntimePlatform::Linux, DeviceType::Unknown, "x", 1, 1, 1.0f, "UNKNOWN"}})
        EXPECT_EQ(ClientInfo::DeviceTypeOf(r.platform, r.kind, r.model, r.w, r.h, r.dpi), r.expected) << r.model << " " << r.dpi;
}

// This tag follows from the platform value alone. Linux shares PC_CLIENT with Windows, while TvOS
// keeps a tag apart from IOS.
TEST(ClientInfoRules, PlatformTags) {
    EXPECT_EQ(ClientInfo::PlatformOf(RuntimePlatform::Android), "ANDROID");
    EXPECT_EQ(ClientInfo::PlatformOf(RuntimePlatform::IOS), "IOS");
    EXPECT_EQ(ClientInfo::PlatformOf(RuntimePlatform::TvOS), "IOS_TV");
    EXPECT_EQ(ClientInfo::PlatformOf(RuntimePlatform::MacOS), "MAC_CLIENT");
    EXPECT_EQ(ClientInfo::PlatformOf(RuntimePlatform::Windows), "PC_CLIENT");
    EXPECT_EQ(ClientInfo::PlatformOf(RuntimePlatform::Linux), "PC_CLIENT");
    EXPECT_EQ(ClientInfo::PlatformOf(RuntimePlatform::WebGL), "WEB");
    EXPECT_EQ(ClientInfo::PlatformOf(RuntimePlatform::Unknown), "UNKNOWN");
}

// The published model identifiers, written out here from the list by name,
// one line per marketing name.
TEST(ClientInfoRules, TheDeviceNameTableHas112IdentifiersAnd67Names) {
    // Each line reads name=identifier, with further identifiers of the same name after a "|". The
    // order of lines and identifiers matters, because the table is compared as a sequence.
    const char* listing = R"(iPhone 1G=iPhone1,1
iPhone 3G=iPhone1,2
iPhone 3GS=iPhone2,1
iPhone 4=iPhone3,1|iPhone3,2|iPhone3,3
iPhone 4S=iPhone4,1
iPhone 5=iPhone5,1|iPhone5,2
iPhone 5C=iPhone5,3|iPhone5,4
iPhone 5S=iPhone6,1|iPhone6,2
iPhone 6 Plus=iPhone7,1
iPhone 6=iPhone7,2
iPhone 6s=iPhone8,1
iPhone 6s Plus=iPhone8,2
iPhone SE=iPhone8,4
iPhone 7=iPhone9,1|iPhone9,3
iPhone 7 Plus=iPhone9,2|iPhone9,4
iPhone 8=iPhone10,1|iPhone10,4
iPhone 8 Plus=iPhone10,2|iPhone10,5
iPhone X=iPhone10,3|iPhone10,6
iPhone XS=iPhone11,2
iPhone XS Max=iPhone11,4|iPhone11,6
iPhone XR=iPhone11,8
iPhone 11=iPhone12,1
iPhone 11 Pro=iPhone12,3
iPhone 11 Pro Max=iPhone12,5
iPad 1G=iPad1,1
iPad 2=iPad2,1|iPad2,2|iPad2,3|iPad2,4
iPad Mini 1G=iPad2,5|iPad2,6|iPad2,7
iPad 3G=iPad3,1|iPad3,2|iPad3,3
iPad 4G=iPad3,4|iPad3,5|iPad3,6
iPad Air=iPad4,1|iPad4,2|iPad4,3
iPad Mini 2G=iPad4,4|iPad4,5|iPad4,6
iPad Mini 3=iPad4,7|iPad4,8|iPad4,9
iPad Mini 4=iPad5,1|iPad5,2
iPad Air 2=iPad5,3|iPad5,4
iPad Pro 9.7=iPad6,3|iPad6,4
iPad Pro 12.9=iPad6,7|iPad6,8
iPad 5G=iPad6,11|iPad6,12
iPad Pro 12.9 2G=iPad7,1|iPad7,2
iPad Pro 10.5=iPad7,3|iPad7,4
iPad 6G=iPad7,5|iPad7,6
iPad 7G=iPad7,11|iPad7,12
iPad Pro 11 3G=iPad8,1|iPad8,2|iPad8,3|iPad8,4
iPad Pro 12.9 3G=iPad8,5|iPad8,6|iPad8,7|iPad8,8
iPad Mini 5=iPad11,1|iPad11,2
iPod Touch 1G=iPod1,1
iPod Touch 2G=iPod2,1
iPod Touch 3G=iPod3,1
iPod Touch 4G=iPod4,1
iPod Touch 5G=iPod5,1
iPod Touch 6G=iPod7,1
Kindle Fire (1st Gen)=Amazon Kindle Fire
Kindle Fire (2nd Gen)=Amazon KFOT
Kindle Fire HD 7 (2nd Gen)=Amazon KFTT
Kindle Fire HD 8.9 (2nd Gen)=Amazon KFJWA|Amazon KFJWI
Kindle Fire HD 7 (3rd Gen)=Amazon KFSOWI
Kindle Fire HDX 7 (3rd Gen)=Amazon KFTHWA|Amazon KFTHWI
Kindle Fire HDX 8.9 (3rd Gen)=Amazon KFAPWA|Amazon KFAPWI
Fire HD 6 (4th Gen)=Amazon KFARWI
Fire HD 7 (4th Gen)=Amazon KFASWI
Fire HDX 8.9 (4th Gen)=Amazon KFSAWA
Fire HD 8 (2016)=Amazon KFGIWI
Fire 7 (2017)=Amazon KFAUWI
Fire HD 8 (2017)=Amazon KFDOWI
Fire HD 10 (2017)=Amazon KFSUWI
Fire HD 8 (2018)=Amazon KFKAWI
Fire 7 (2019)=Amazon KFMUWI
Fire HD 10 (2019)=Amazon KFMAWI)";
    std::vector<std::pair<std::string, std::string>> expected;
    std::set<std::string> names;
    std::istringstream in(listing);
    for (std::string line; std::getline(in, line);) {
        const auto eq = line.find('=');
        const std::string name = line.substr(0, eq);
        names.insert(name);
        std::istringstream ids(line.substr(eq + 1));
        // One pair is added per identifier: the "iPhone 4" line adds three pairs but a single name
        // to the set.
        for (std::string id; std::getline(ids, id, '|');) expected.emplace_back(id, name);
    }
    EXPECT_EQ(expected.size(), 112u);
    EXPECT_EQ(names.size(), 67u);
    EXPECT_EQ(ClientInfo::DeviceNameTable(), expected);
    for (const auto& [id, name] : expected) EXPECT_EQ(ClientInfo::MarketingNameOf(id), name);
    // An identifier outside the table yields no value rather than a substitute name.
    EXPECT_EQ(ClientInfo::MarketingNameOf("iPhone99,1"), std::nullopt);
}

// Minutes are cut towards zero, not rounded down: 330 gives +05 and -210 gives -03. The sign
// follows the hours that remain, so -30 gives +00 and not -00.
TEST(ClientInfoRules, TimezoneOffsetsInWholeHours) {
    TestSupport::LogCapture log;
    struct Row {
        std::optional<int> minutes;
        const char* text;
    };
    for (const Row& r : {Row{8 * 60, "+08"}, Row{-5 * 60, "-05"}, Row{5 * 60 + 30, "+05"}, Row{-(3 * 60 + 30), "-03"},
                         Row{-30, "+00"}, Row{0, "+00"}, Row{14 * 60, "+14"}, Row{-12 * 60, "-12"}})
        EXPECT_EQ(ClientInfo::TimezoneOffsetOf(r.minutes), r.text) << *r.minutes;
    // Known offsets log nothing, even those that come out as +00. The warning is what tells an
    // unknown offset from a real zero.
    EXPECT_TRUE(log.Warnings().empty());
    EXPECT_EQ(ClientInfo::TimezoneOffsetOf(std::nullopt), "+00");
    EXPECT_EQ(log.Warnings(), std::vector<std::string>{"Failed to retrieve timezone offset"});

    Host::DeviceFacts::SetTimezoneUnavailable(true);
    ClientInfo::ResetCaches();
    EXPECT_EQ(ClientInfo::TimezoneOffset(), "+00");
    // Drops the unavailable setting before an offset is set, so that the getter can read the 330
    // minutes.
    Host::DeviceFacts::Reset();
    Host::DeviceFacts::SetTimezoneOffsetMinutes(330);
    ClientInfo::ResetCaches();
    EXPECT_EQ(ClientInfo::TimezoneOffset(), "+05");
    Host::DeviceFacts::Reset();
    ClientInfo::ResetCaches();
}

// Languages without a code of their own fall back to "en". That includes the simplified and
// traditional Chinese values; only the plain Chinese value gives "zh".
TEST(ClientInfoRules, LanguageCodes) {
    using L = Host::SystemLanguage;
    EXPECT_EQ(ClientInfo::LanguageCodeOf(L::Chinese), "zh");
    EXPECT_EQ(ClientInfo::LanguageCodeOf(L::ChineseSimplified), "en");
    EXPECT_EQ(ClientInfo::LanguageCodeOf(L::ChineseTraditional), "en");
    EXPECT_EQ(ClientInfo::LanguageCodeOf(L::Unknown), "en");
    EXPECT_EQ(ClientInfo::LanguageCodeOf(L::Norwegian), "nn");
    EXPECT_EQ(ClientInfo::LanguageCodeOf(L::SerboCroatian), "sr");
    EXPECT_EQ(ClientInfo::LanguageCodeOf(L::Vietnamese), "vi");
    int distinct = 0;
    for (int i = 0; i < Host::SYSTEM_LANGUAGE_COUNT; ++i)
        distinct += ClientInfo::LanguageCodeOf(static_cast<L>(i)) != "en" || static_cast<L>(i) == L::English;
    EXPECT_EQ(distinct, 40);
}

// The 100-letter model is not in the name table, so DeviceName shows the same cut text as
// DeviceModel.
TEST(ClientInfoRules, LongModelsAreCutTo72Characters) {
    const Host::DeviceProfile saved = Host::Application::deviceProfile();
    Host::DeviceProfile p = saved;
    p.deviceModel = std::string(100, 'M');
    Host::Application::SetDeviceProfile(p);
    ClientInfo::ResetCaches();
    EXPECT_EQ(ClientInfo::DeviceModel(), std::string(72, 'M'));
    EXPECT_EQ(ClientInfo::DeviceName(), std::string(72, 'M'));
    // The limit counts characters, not bytes. Each character here takes two bytes in UTF-8, so a
    // limit of 2 keeps four bytes and splits none.
    EXPECT_EQ(ClientInfo::CutText("\xc3\xa9\xc3\xa9\xc3\xa9", 2), "\xc3\xa9\xc3\xa9");
    Host::Application::SetDeviceProfile(saved);
    ClientInfo::ResetCaches();
}

// The two bridges live in separate scopes, so the first is gone before the second, with default
// settings, is set up.
TEST(ClientInfoBridge, TheDeviceIdentifierFallsBackAndTheCountryIsAskedWhileEmpty) {
    TestSupport::LogCapture log;
    Host::AndroidStandIn::Settings settings;
    settings.gameAnswersDeviceId = false;
    settings.deviceCountry = "";
    settings.manufacturer = std::string(80, 'F');
    {
        Host::AndroidStandIn bridge(settings);
        ClientInfo::ResetCaches();
        // With the game side giving no identifier, the host's own unique identifier is returned.
        EXPECT_EQ(ClientInfo::DeviceIdentifier(), Host::SystemInfo::deviceUniqueIdentifier());
        EXPECT_EQ(ClientInfo::Manufacturer(), std::string(72, 'F'));
        EXPECT_EQ(ClientInfo::DeviceCountryCode(), "");
        // Clears the recorded calls so that the count below covers the next query alone.
        Host::JavaWorld::ClearCalls();
        EXPECT_EQ(ClientInfo::DeviceCountryCode(), "");
        EXPECT_EQ(Host::JavaWorld::callTexts().size(), 1u);  // asked again
    }
    {
        Host::AndroidStandIn bridge;
        // Drops what was kept under the first bridge, such as the fallback identifier.
        ClientInfo::ResetCaches();
        EXPECT_EQ(ClientInfo::DeviceIdentifier(), "DEV-1");
        EXPECT_EQ(ClientInfo::DeviceCountryCode(), "US");
        Host::JavaWorld::ClearCalls();
        EXPECT_EQ(ClientInfo::DeviceCountryCode(), "US");
        EXPECT_TRUE(Host::JavaWorld::callTexts().empty());  // kept once known
        ClientInfo::CopyToClipBoard("hello");
        EXPECT_EQ(ClientInfo::GetTextFromClipBoard(), "hello");
    }
    // Keeps "DEV-1" and "US" from outliving the bridge that supplied them.
    ClientInfo::ResetCaches();
}

} // namespace
