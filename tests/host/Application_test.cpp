// Application: the device profile (file, defaults, bad input), the system
// language numbering, paths and recorded settings.
#include <gtest/gtest.h>

#include <fstream>

#include "host/Application.h"
#include "host/scene/Engine.h"
#include "support/TempDir.h"
#include "tests/host/scene/SceneTestSupport.h"

namespace {

using namespace Host;

// The device profile is shared by the whole process, so it is put back both before and after each
// test. A test can load any profile without changing what the next one reads.
class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override { Application::SetDeviceProfile(DeviceProfile::AndroidDefault()); }
    void TearDown() override { Application::SetDeviceProfile(DeviceProfile::AndroidDefault()); }
};

TEST_F(ApplicationTest, SystemLanguagesUseTheEngineNumbering) {
    // The rows are in number order and cover every value from 0 to 42. The size check below makes
    // the test fail when a language is added to the enum but not here.
    const std::pair<const char*, int> rows[] = {
        {"Afrikaans", 0},    {"Arabic", 1},      {"Basque", 2},          {"Belarusian", 3},  {"Bulgarian", 4},
        {"Catalan", 5},      {"Chinese", 6},     {"Czech", 7},           {"Danish", 8},      {"Dutch", 9},
        {"English", 10},     {"Estonian", 11},   {"Faroese", 12},        {"Finnish", 13},    {"French", 14},
        {"German", 15},      {"Greek", 16},      {"Hebrew", 17},         {"Hungarian", 18},  {"Icelandic", 19},
        {"Indonesian", 20},  {"Italian", 21},    {"Japanese", 22},       {"Korean", 23},     {"Latvian", 24},
        {"Lithuanian", 25},  {"Norwegian", 26},  {"Polish", 27},         {"Portuguese", 28}, {"Romanian", 29},
        {"Russian", 30},     {"SerboCroatian", 31}, {"Slovak", 32},      {"Slovenian", 33},  {"Spanish", 34},
        {"Swedish", 35},     {"Thai", 36},       {"Turkish", 37},        {"Ukrainian", 38},  {"Vietnamese", 39},
        {"ChineseSimplified", 40}, {"ChineseTraditional", 41}, {"Unknown", 42},
    };
    ASSERT_EQ(std::size(rows), static_cast<size_t>(SYSTEM_LANGUAGE_COUNT));
    for (auto [name, number] : rows) {
        EXPECT_EQ(ToString(static_cast<SystemLanguage>(number)), name);
        auto parsed = ParseSystemLanguage(name);
        // Stops before the optional is dereferenced when a name is not recognised.
        ASSERT_TRUE(parsed.has_value()) << name;
        EXPECT_EQ(static_cast<int>(*parsed), number);
        // A number written as text must parse to the same value as the name.
        EXPECT_EQ(ParseSystemLanguage(std::to_string(number)), parsed);
    }
    EXPECT_EQ(ParseSystemLanguage("Hugarian"), SystemLanguage::Hungarian) << "older files spell it so";
    // Names are matched with their exact case, and numbers only within 0 to 42. Anything else
    // gives no value instead of falling back to Unknown.
    EXPECT_FALSE(ParseSystemLanguage("english").has_value());
    EXPECT_FALSE(ParseSystemLanguage("43").has_value());
    EXPECT_FALSE(ParseSystemLanguage("-1").has_value());
    EXPECT_FALSE(ParseSystemLanguage("").has_value());
}

// Mostly looks at the shape of the values, not at exact strings or sizes, so the default device
// can be swapped for another phone without touching this test.
TEST_F(ApplicationTest, DefaultProfileLooksLikeAnAndroidPhone) {
    EXPECT_EQ(Application::platform(), RuntimePlatform::Android);
    EXPECT_TRUE(Application::isMobilePlatform());
    EXPECT_EQ(SystemInfo::deviceType(), DeviceType::Handheld);
    EXPECT_NE(SystemInfo::operatingSystem().find("Android OS"), std::string::npos);
    EXPECT_NE(SystemInfo::operatingSystem().find("API-"), std::string::npos);
    EXPECT_GT(Screen::width(), 0);
    EXPECT_GT(Screen::dpi(), 0.0f);
    EXPECT_FALSE(Application::identifier().empty());
}

TEST_F(ApplicationTest, ProfileFileOverridesTheDefaults) {
    TestSupport::TempDir dir;
    // The raw string needs its own delimiter because the operating system text contains a closing
    // bracket followed by a quote, which would end a plain one. The stream is a temporary, so it
    // is flushed and closed at the end of this statement, before the file is read back.
    std::ofstream(dir / "tablet.json") << R"json({
        "operatingSystem": "Android OS 10 / API-29 (QP1A.190711.020/T865XXU3BTE2)",
        "deviceModel": "samsung SM-T865", "deviceType": "Handheld",
        "screen": { "width": 2560, "height": 1600, "dpi": 287 },
        "systemLanguage": "ChineseSimplified",
        "supportsInstancing": false })json";
    ASSERT_TRUE(Application::LoadDeviceProfile((dir / "tablet.json").string()));
    EXPECT_EQ(SystemInfo::deviceModel(), "samsung SM-T865");
    EXPECT_EQ(Screen::width(), 2560);
    EXPECT_EQ(Screen::height(), 1600);
    EXPECT_FLOAT_EQ(Screen::dpi(), 287.0f);
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::ChineseSimplified);
    EXPECT_FALSE(SystemInfo::supportsInstancing());
    EXPECT_EQ(SystemInfo::deviceName(), DeviceProfile::AndroidDefault().deviceName) << "missing members keep the default";
    // The language may also be given as a JSON number, using the same numbering as the enum: 22 is
    // Japanese.
    auto byNumber = DeviceProfile::FromJson(R"({"systemLanguage": 22})");
    ASSERT_TRUE(byNumber);
    EXPECT_EQ(byNumber->systemLanguage, SystemLanguage::Japanese);
}

TEST_F(ApplicationTest, BadProfilesAreRefusedWithAReasonAndChangeNothing) {
    // One entry for each way to fail: cut-off text, a wrong top-level type, members of the wrong
    // type, unknown names, a number one past the last language and a negative size.
    const char* bad[] = {
        "{",
        "[]",
        R"({"deviceModel": 5})",
        R"({"systemLanguage": "Klingon"})",
        R"({"systemLanguage": 43})",
        R"({"deviceType": "Phone"})",
        R"({"platform": "Amiga"})",
        R"({"screen": {"width": -1}})",
        R"({"screen": [1, 2]})",
        R"({"supportsInstancing": "yes"})",
    };
    for (const char* text : bad) {
        // Declared inside the loop so that each case starts with no reason; one left over from the
        // case before would hide a missing message.
        std::string why;
        EXPECT_FALSE(DeviceProfile::FromJson(text, &why).has_value()) << text;
        EXPECT_FALSE(why.empty()) << text;
    }
    TestSupport::TempDir dir;
    std::ofstream(dir / "bad.json") << R"({"screen": {"width": "wide"}})";
    SceneTest::LogCapture log;
    // Loading from disk reports through the log instead of a string: one error naming the file,
    // whether its content is bad or it does not exist.
    EXPECT_FALSE(Application::LoadDeviceProfile((dir / "bad.json").string()));
    EXPECT_FALSE(Application::LoadDeviceProfile((dir / "missing.json").string()));
    EXPECT_EQ(log.Count(LogType::Error, {"bad.json"}), 1);
    EXPECT_EQ(log.Count(LogType::Error, {"missing.json"}), 1);
    EXPECT_EQ(Screen::width(), DeviceProfile::AndroidDefault().screenWidth) << "the profile in use is unchanged";
}

TEST_F(ApplicationTest, PathsAndRecordedSettings) {
    // The order is persistent data, streaming assets, data, temporary cache. All four are strings,
    // so a swapped pair would still compile; the four distinct values here catch it.
    Application::SetPaths({"/data/root", "/raw", "/app", "/tmp/cache"});
    EXPECT_EQ(Application::persistentDataPath(), "/data/root");
    EXPECT_EQ(Application::streamingAssetsPath(), "/raw");
    EXPECT_EQ(Application::dataPath(), "/app");
    EXPECT_EQ(Application::temporaryCachePath(), "/tmp/cache");
    {
        // The inner scope ends this engine before the next one starts, which is what separates the
        // two runs being compared.
        Engine engine;
        Application::SetRunInBackground(true);
        Screen::SetFullScreen(false);
        Screen::SetSleepTimeout(Screen::NeverSleep);
        // This overrides the answer for one run without editing the device profile, so the next
        // engine reports true again.
        SystemInfo::SetSupportsInstancing(false);
        Application::OpenURL("market://details?id=com.tavik.vdn");
        EXPECT_TRUE(Application::runInBackground());
        EXPECT_FALSE(Screen::fullScreen());
        EXPECT_EQ(Screen::sleepTimeout(), -1);
        EXPECT_FALSE(SystemInfo::supportsInstancing());
        ASSERT_EQ(Application::openedURLs().size(), 1u);
    }
    Engine fresh;  // settings recorded by one run do not leak into the next
    EXPECT_FALSE(Application::runInBackground());
    EXPECT_TRUE(Screen::fullScreen());
    EXPECT_TRUE(SystemInfo::supportsInstancing());
    EXPECT_TRUE(Application::openedURLs().empty());
    EXPECT_EQ(Application::persistentDataPath(), "/data/root") << "paths belong to the process";
    // Paths outlast the engine and TearDown restores only the device profile, so they are emptied
    // by hand.
    Application::SetPaths({});
}

TEST_F(ApplicationTest, PlayModeCanBeTurnedOffForEditorTimeCode) {
    Engine engine;
    EXPECT_TRUE(Application::isPlaying());
    Application::SetPlaying(false);
    EXPECT_FALSE(Application::isPlaying());
    // Switched back on by hand, since TearDown does not touch it.
    Application::SetPlaying(true);
}

} // namespace
