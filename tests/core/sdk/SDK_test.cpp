// The SDK component and its services: channels built from the built-in
// configuration, the Google channel initialised at start-up, per-frame update
// and disposal in service order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/SDK/GoogleChannelSDK.h"
#include "Core/SDK/SDK.h"
#include "core/sdk/SdkTestSupport.h"

namespace {

using namespace SdkTest;

// Starts the SDK component from configurations written to the scratch resources folder and checks
// which channels its login, pay and DNA services end up with. Start fetches the singleton and
// calls Initialize, which reads the configuration, so WriteConfig has to come first. Tests look
// channels up by name through a service, where null means that none was built. The scripted
// platform clients record the calls made on them, which shows what start-up and disposal did
// outside the program.
class SdkStart : public SdkFixture {
protected:
    SDK* Start() {
        SDK* sdk = SDK::Instance();
        sdk->Initialize();
        return sdk;
    }
};

TEST_F(SdkStart, BuildsEveryServiceFromTheAndroidSectionAndInitialisesOnlyGoogle) {
    nlohmann::json config = Config({ChannelName::Tavik, ChannelName::Google, ChannelName::Facebook, ChannelName::Apple});
    config["develop"] = Config({ChannelName::Apple})["android"];  // read, never used
    WriteConfig(config);
    SDK* sdk = Start();
    // The call in Start() is the only initialisation counted; fetching the instance adds none.
    EXPECT_EQ(sdk->initializeCount(), 1);
    for (ChannelName name : {ChannelName::Tavik, ChannelName::Google, ChannelName::Facebook, ChannelName::Apple})
        ASSERT_NE(sdk->loginService()->GetChannel(name), nullptr) << ToString(name);
    EXPECT_NE(sdk->dnaService()->GetChannel(ChannelName::Kochava), nullptr);
    // Google is configured for login only, and a service finds only the channels of its own list.
    EXPECT_EQ(sdk->dnaService()->GetChannel(ChannelName::Google), nullptr);
    // Already true without stepping a frame: the scripted client lets Google finish inside
    // Initialize().
    EXPECT_TRUE(sdk->loginService()->GetChannel(ChannelName::Google)->initialized());
    for (ChannelName name : {ChannelName::Tavik, ChannelName::Facebook, ChannelName::Apple})
        EXPECT_FALSE(sdk->loginService()->GetChannel(name)->initializing()) << ToString(name);
    EXPECT_FALSE(sdk->dnaService()->GetChannel(ChannelName::Kochava)->initializing());
    // The false comes from the log switch that the fixture turned off. No authentication call
    // appears, so start-up prepares the client but does not sign anybody in.
    EXPECT_EQ(playGames->calls().Lines(),
              (std::vector<std::string>{"setDebugLog(false)", "buildDefaultConfiguration()", "initialize(default)", "activate()"}));
    EXPECT_TRUE(tracker->calls().Calls().empty());
}

TEST_F(SdkStart, ConfigurationWithoutAndroidSectionOrGoogleStartsNothing) {
    // The first configuration names Google only under "develop"; the second has an android section
    // but no Google in it. Neither may reach the Play Games client.
    for (const nlohmann::json& config :
         {nlohmann::json{{"develop", Config({ChannelName::Google})["android"]}}, Config({ChannelName::Facebook})}) {
        // This also removes the fixture's listeners, which is fine here because no delivered
        // records are checked.
        SDKCallback::Clean();
        WriteConfig(config);
        SDK* sdk = Start();
        EXPECT_EQ(sdk->loginService()->GetChannel(ChannelName::Google), nullptr);
        for (const auto& channel : sdk->loginService()->Channels()) EXPECT_FALSE(channel->initializing());
        EXPECT_TRUE(playGames->calls().Calls().empty());
    }
}

TEST_F(SdkStart, MissingOrBrokenConfigurationIsLoggedAndLeavesNoChannels) {
    SDK* sdk = Start();  // no SDKConfig resource at all
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("[SDK]"), std::string::npos);
    EXPECT_TRUE(sdk->loginService()->Channels().empty());
    sdk->loginService()->Login(ChannelName::Google);  // nothing to call, nothing breaks
    // The JSON breaks off in the middle of an object, so the file exists but cannot be parsed.
    TestSupport::ScratchApplication::Write(app.resources() / "Config" / "SDKConfig.json", R"({"android": {"login": )");
    sdk->Initialize();
    // The log is cumulative: one error for the absent resource and one for the broken text.
    EXPECT_EQ(log.Errors().size(), 2u);
    EXPECT_TRUE(sdk->payService()->Channels().empty());
}

TEST_F(SdkStart, UnknownAndRepeatedChannelNamesMakeNoChannel) {
    nlohmann::json config = Config({ChannelName::Apple, static_cast<ChannelName>(77), ChannelName::Apple});
    config["android"]["pay"]["channels"] = {Channel(ChannelName::Purchasing)};
    WriteConfig(config);
    SDK* sdk = Start();
    // Of Apple, 77 and Apple only the first yields a channel: nothing builds one for 77, and the
    // second Apple finds its name taken.
    EXPECT_EQ(sdk->loginService()->Channels().size(), 1u);
    EXPECT_EQ(sdk->loginService()->GetChannel(static_cast<ChannelName>(77)), nullptr);
    EXPECT_EQ(sdk->loginService()->channelNames()->size(), 3u);  // the names as configured
    EXPECT_EQ(sdk->payService()->GetChannel(ChannelName::Purchasing), nullptr);  // the store channel is not built here
    // A single warning also means that neither 77 nor the Purchasing entry raises one.
    EXPECT_EQ(log.Warnings().size(), 1u);  // the repeated Apple
    Frames(2);  // the update skips what made no channel
}

TEST_F(SdkStart, RegisteredFactoryProvidesTheStoreChannel) {
    struct Store : SDKChannel {
        using SDKChannel::SDKChannel;
    };
    SDKService::SetChannelFactory(ChannelName::Purchasing,
                                  [](const SDKChannelInfo& info) { return std::make_shared<Store>(info); });
    nlohmann::json config = Config({});
    config["android"]["pay"]["channels"] = {Channel(ChannelName::Purchasing)};
    WriteConfig(config);
    SDK* sdk = Start();
    // The factory table is static, so the entry is cleared before the first assertion that could
    // leave the test early; otherwise later tests would build this local type. The channel already
    // made is not affected.
    SDKService::SetChannelFactory(ChannelName::Purchasing, nullptr);
    auto store = sdk->payService()->GetChannel(ChannelName::Purchasing);
    ASSERT_NE(store, nullptr);
    // Channel() writes this class name into the configuration, so finding it here shows that the
    // factory received the configured entry.
    EXPECT_EQ(store->channelInfo().className, "Purchasing");
}

TEST_F(SdkStart, ServicesBeforeInitializeHaveNothingToTouch) {
    // Created on its own rather than by the component, so it has never read a configuration.
    LoginService service;
    EXPECT_EQ(service.GetChannel(ChannelName::Google), nullptr);
    EXPECT_FALSE(service.channelNames().has_value());
    service.Update();
    service.Dispose();
    service.Login(ChannelName::Google);
    service.InitChannel(ChannelName::Google);
}

TEST_F(SdkStart, ChannelsOfTwoServicesAreIndependent) {
    nlohmann::json config = Config({ChannelName::Apple});
    // Replaces the Kochava entry that Config() puts into the DNA list, so that two services hold a
    // channel of the same name.
    config["android"]["dna"]["channels"] = {Channel(ChannelName::Apple)};
    WriteConfig(config);
    SDK* sdk = Start();
    auto login = sdk->loginService()->GetChannel(ChannelName::Apple);
    auto dna = sdk->dnaService()->GetChannel(ChannelName::Apple);
    ASSERT_TRUE(login && dna);
    EXPECT_NE(login, dna);
    sdk->dnaService()->InitChannel(ChannelName::Apple);
    EXPECT_TRUE(dna->initialized());
    EXPECT_FALSE(login->initializing());
}

TEST_F(SdkStart, DestroyingTheComponentDisposesTheServicesSigningOut) {
    WriteConfig(Config({ChannelName::Google, ChannelName::Facebook}));
    // Gives disposal a session to end; the Google channel asks isAuthenticated() before it signs
    // out.
    playGames->SetAuthenticated(true);
    SDK* sdk = Start();
    // Start-up initialises only Google, so Facebook has to be initialised by hand.
    sdk->loginService()->InitChannel(ChannelName::Facebook);
    // Start-up calls are dropped from both recordings, so the lists below hold only what disposal
    // did.
    facebook->calls().Clear();
    playGames->calls().Clear();
    sdk->Dispose();
    Frames(1);  // the scene object goes at the end of the frame
    EXPECT_FALSE(SDK::HasInstance());
    EXPECT_EQ(playGames->calls().Lines(), (std::vector<std::string>{"isAuthenticated()", "signOut()"}));
    EXPECT_EQ(facebook->calls().Lines(), (std::vector<std::string>{"isLoggedIn()", "isInitialized()", "logOut()"}));
    // The next test's component singleton must be creatable again.
    Host::GameObject* wake = Host::GameObject::Create("wake");
    wake->AddComponent<SDK>();
    Host::Object::DestroyImmediate(wake);
}

} // namespace
