// UNative start-up, the package facts it reads once, and the device and
// utility facades over the plugin.
#include <gtest/gtest.h>

#include "Core/Utils/NotImplementedException.h"
#include "Core/Native/UNative.h"
#include "tests/core/native/NativeFixture.h"

namespace NativeTest {

using VornEngine::Core::NativeAndroid;
using VornEngine::Core::NotImplementedException;
using VornEngine::Core::UNative;

using UNativeTest = NativeFixture;

TEST_F(UNativeTest, InitializeMakesTheFacadesAndStartsThePluginInOrder) {
    Host::Engine engine;
    UNative* native = UNative::Instance();
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->gameObject()->GetPath(), "VornEngine/UNative");
    native->Initialize();
    ASSERT_NE(UNative::device(), nullptr);
    ASSERT_NE(UNative::utils(), nullptr);
    const std::vector<std::string> expected = {
        "com.vorn.player.VornPlayerActivity.get currentActivity()",
        "com.helvane.vornkit.App.initialize(android.app.Activity#)",
        "com.helvane.vornkit.obbdownloader.ObbDownloader.initialize(android.app.Activity#, false)",
        "android.app.Activity#.getPackageManager()",
        "android.app.Activity#.getPackageName()",
        "android.content.pm.PackageManager#.getPackageInfo(\"p\", 0)",
        "android.content.pm.PackageInfo#.get versionCode()",
        "com.helvane.vornkit.obbdownloader.ObbDownloader.set MAIN_OBB_VERSION(37)",
    };
    EXPECT_EQ(CallsWithoutIds(), expected);
    EXPECT_EQ(std::get<int32_t>(Host::JavaWorld::StaticFieldValue(Host::AndroidClasses::OBB_DOWNLOADER,
                                                                 "MAIN_OBB_VERSION")),
              37);
}

TEST_F(UNativeTest, PackageFactsAreReadFromJavaOnce) {
    EXPECT_EQ(NativeAndroid::VersionCode(), 37);
    standIn->SetVersionCode(38);  // an update meanwhile does not change the running process
    EXPECT_EQ(NativeAndroid::VersionCode(), 37);
    EXPECT_EQ(NativeAndroid::PackageName(), "p");
    EXPECT_EQ(NativeAndroid::PackageName(), "p");
    EXPECT_EQ(NativeAndroid::Context(), standIn->activity());
    EXPECT_EQ(CountCalls("get versionCode"), 1);
    EXPECT_EQ(CountCalls("getPackageInfo"), 1);
    EXPECT_EQ(CountCalls("getPackageName"), 1);
    EXPECT_EQ(CountCalls("get currentActivity"), 1);
}

TEST_F(UNativeTest, AnEmptyPackageNameIsAskedAgain) {
    Host::JavaRef activity = standIn->activity();
    int asked = 0;
    activity->DefineMethod("getPackageName", [&](const Host::JavaArgs&) -> Host::JavaValue {
        return ++asked == 1 ? std::string() : std::string("p");
    });
    EXPECT_EQ(NativeAndroid::PackageName(), "");
    EXPECT_EQ(NativeAndroid::PackageName(), "p");
    EXPECT_EQ(NativeAndroid::PackageName(), "p");
    EXPECT_EQ(asked, 2);
}

TEST_F(UNativeTest, NoCurrentActivityIsAJavaErrorNotANullReceiver) {
    Host::JavaWorld::SetStaticFieldValue(Host::JavaWorld::PLAYER_CLASS, "currentActivity", Host::JavaValue());
    EXPECT_THROW(NativeAndroid::Initialize(), Host::JavaException);
    EXPECT_THROW(NativeAndroid::VersionCode(), Host::JavaException);
    // Nothing reached the plugin without its context.
    EXPECT_EQ(CountCalls("initialize"), 0);
    // Once the activity is there it is read.
    Host::JavaWorld::SetStaticFieldValue(Host::JavaWorld::PLAYER_CLASS, "currentActivity", standIn->activity());
    EXPECT_EQ(NativeAndroid::VersionCode(), 37);
}

TEST_F(UNativeTest, JavaErrorsOfThePluginReachTheCaller) {
    Host::JavaWorld::RemoveClass(Host::AndroidClasses::APP);
    Host::Engine engine;
    EXPECT_THROW(UNative::Instance()->Initialize(), Host::JavaException);
    // The facades are made before the plugin is called.
    EXPECT_NE(UNative::device(), nullptr);
}

TEST_F(UNativeTest, FacadesGoThroughThePluginWhateverThePlatform) {
    Host::Engine engine;
    UNative::Instance()->Initialize();
    Host::JavaWorld::ClearCalls();
    auto device = UNative::device();
    auto utils = UNative::utils();
    EXPECT_EQ(device->DeviceId(), "DEV-1");
    EXPECT_EQ(device->DeviceCountryISO(), "US");
    utils->SetClipBoard("invite 42");
    EXPECT_EQ(utils->GetClipBoard(), "invite 42");
    utils->Restart();
    EXPECT_EQ(standIn->restarts(), 1);
    const std::vector<std::string> expected = {
        "com.helvane.vornkit.App.getDeviceId()",
        "com.helvane.vornkit.App.getDeviceCountry()",
        "com.helvane.vornkit.core.Utils.setClipBoard(\"invite 42\")",
        "com.helvane.vornkit.core.Utils.getClipBoard()",
        "com.helvane.vornkit.core.Utils.restart()",
    };
    EXPECT_EQ(Host::JavaWorld::callTexts(), expected);
}

TEST_F(UNativeTest, OtherPlatformImplementationsRaiseNotImplemented) {
    VornEngine::Core::Device device;
    VornEngine::Core::Utils utils;
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"IOSDevice.DeviceId", [&] { device.ios.DeviceId(); }},
        {"IOSDevice.DeviceCountryISO", [&] { device.ios.DeviceCountryISO(); }},
        {"UnknownDevice.DeviceId", [&] { device.unknown.DeviceId(); }},
        {"UnknownDevice.DeviceCountryISO", [&] { device.unknown.DeviceCountryISO(); }},
        {"IOSUtils.Restart", [&] { utils.ios.Restart(); }},
        {"IOSUtils.SetClipBoard", [&] { utils.ios.SetClipBoard("x"); }},
        {"IOSUtils.GetClipBoard", [&] { utils.ios.GetClipBoard(); }},
        {"UnknownUtils.Restart", [&] { utils.unknown.Restart(); }},
        {"UnknownUtils.SetClipBoard", [&] { utils.unknown.SetClipBoard("x"); }},
        {"UnknownUtils.GetClipBoard", [&] { utils.unknown.GetClipBoard(); }},
    };
    for (const auto& [name, call] : cases) {
        try {
            call();
            ADD_FAILURE() << name << ": no exception";
        } catch (const NotImplementedException& e) {
            EXPECT_EQ(std::string(e.what()), std::string(name) + " is not implemented");
        }
    }
    EXPECT_TRUE(Host::JavaWorld::calls().empty());
}

} // namespace NativeTest
