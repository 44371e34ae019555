// The platform facade: the game-login reports, the account flows against the
// binding routes of the loopback server, the bound list, the PAY and COMMON
// records, and the scene entries.
#include <gtest/gtest.h>

#include "game/sdk/StoreTestSupport.h"
#include "Core/Net/SocketPack.h"
#include "protocol/CommandIds.h"

using namespace StoreTest;

namespace {

// Drives the facade through its static entry points and reads the outcome in three places: the
// reports caught by a replaced sender, the requests that reached the loopback server, and the call
// record of the scripts. An account flow raises its mark, runs a scripted Apple sign-in, posts the
// result to the flow's route and ends in a script function. The marks, the bound set and the
// stored attribution are static members of GameSDK, so tests may set them directly before they
// start a flow.
class GameSDKFacade : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so without this check the
        // code below would run on a half-built fixture.
        if (HasFatalFailure()) return;
        apple = std::make_shared<Host::ScriptedAppleSignIn>();
        Host::PlatformServices::SetAppleSignIn(apple);
        sdk->Initialize();  // the sign-in channels take the stand-in above
        // Takes the place of the game-server session. The message type is found by trying each in
        // turn, and the pack is kept as readable text, such as "907 before" for an attribution
        // report.
        GameSDK::SetReportSenderForTests([this](const std::shared_ptr<SocketPack>& pack) {
            if (auto device = pack->GetMessage<TavikGame::PB::C2S_ClientDevice>())
                sent.push_back("906 " + device->devicetype() + "|" + device->devicename() + "|" + device->clientversion() +
                               "|" + device->operatingsystem() + "|" + device->operatingsystemversion());
            else if (auto attribution = pack->GetMessage<TavikGame::PB::C2S_KochavaAttribution>())
                sent.push_back("907 " + attribution->attribution());
            return connected ? 0 : -1;
        });
    }
    void TearDown() override {
        // The pointer is null when SetUp returned early. Sign-in threads must end before the base
        // fixture takes down what they report to.
        if (apple) apple->runner().JoinThreads();
        StoreFixture::TearDown();
    }

    static std::shared_ptr<DNACallbackInfo> Attribution(const std::string& text, ChannelName channel = ChannelName::Kochava) {
        auto info = std::make_shared<DNACallbackInfo>(channel);
        info->attribution = text;
        return info;
    }
    // Scripts one successful sign-in; the userId given here is what the bind request later carries
    // as spUserId.
    void SignInAs(const std::string& userId) { apple->ApplyJson({{"login", {{{"userId", userId}, {"email", "a@b.c"}, {"displayName", "Ann"}}}}}); }
    // A "stats" of "1" marks the answer as a success. The names go out unchanged, so a test can
    // include unknown or repeated ones.
    void BoundList(const std::vector<std::string>& names) {
        server().SetReplies("/bind/list", {{200, nlohmann::json{{"stats", "1"}, {"spTypeList", names}}.dump()}});
    }

    std::shared_ptr<Host::ScriptedAppleSignIn> apple;
    std::vector<std::string> sent;
    bool connected = true;
    // The device report expected from the scratch application: device type, device name, client
    // version, system and system version, in the order the sender above joins them.
    const std::string device = "906 MOBILE_PHONE|TST-PHONE-1|1.2.3|ANDROID|10";
};

// The second OnLoginSucceed sends nothing because the login already counts as reported. A logout
// lifts that but keeps the stored attribution, so the next login sends both reports: four entries
// in all.
TEST_F(GameSDKFacade, OneDeviceReportPerGameLogin) {
    GameSDK::OnLoginSucceed();
    GameSDK::OnLoginSucceed();
    EXPECT_EQ(sent, std::vector<std::string>{device});
    EXPECT_TRUE(GameSDK::loginSucceed());
    GameSDK::OnDNACallback(Attribution(R"({"network":"organic"})"));
    GameSDK::OnLogout();
    EXPECT_FALSE(GameSDK::loginSucceed());
    GameSDK::OnLoginSucceed();
    EXPECT_EQ(sent, (std::vector<std::string>{device, R"(907 {"network":"organic"})", device,
                                              R"(907 {"network":"organic"})"}));
}

// The configuration changes between two logins. The first report keeps 1.2.3 and the second says
// 1.2.4, so a version cached at start-up would fail here. The resource number 7 does not appear in
// the report.
TEST_F(GameSDKFacade, TheClientVersionIsReadWhenTheReportIsSent) {
    GameSDK::OnLoginSucceed();
    TestSupport::ScratchApplication::Write(
        app.resources() / "Config" / "AppConfig.json",
        R"({"runModel":0,"enableLog":false,"language":10,"defaultLanguage":10,"supportedLanuages":[10],)"
        R"("version":{"large":1,"middle":2,"small":4,"resource":7},"channel":"gp","package":"com.tavik.vdn"})");
    GameSDK::OnLogout();
    GameSDK::OnLoginSucceed();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], device);
    EXPECT_EQ(sent[1], "906 MOBILE_PHONE|TST-PHONE-1|1.2.4|ANDROID|10");
}

// The attribution report needs both a login and a stored attribution, and goes out with whichever
// arrives second. The first half stores the attribution before the login, the second half logs in
// first.
TEST_F(GameSDKFacade, TheAttributionReportFollowsWhicheverComesSecond) {
    GameSDK::OnDNACallback(Attribution("before"));
    EXPECT_TRUE(sent.empty());
    GameSDK::OnLoginSucceed();
    EXPECT_EQ(sent, (std::vector<std::string>{device, "907 before"}));

    // Forgets the login and the attribution of the first half. The handlers registered by
    // Initialize stay, since the Broadcast further down still reaches the facade.
    GameSDK::ResetForTests();
    GameSDK::SetReportSenderForTests([this](const std::shared_ptr<SocketPack>& pack) {
        sent.push_back(std::to_string(pack->cmd));
        return 0;
    });
    sent.clear();
    GameSDK::OnLoginSucceed();
    // A record from another channel is neither stored nor reported, even while logged in.
    GameSDK::OnDNACallback(Attribution("other channel", ChannelName::Google));
    EXPECT_EQ(sent, std::vector<std::string>{"906"});
    EXPECT_FALSE(GameSDK::kochavaAttribution);
    // Through the callback queue, as the attribution channel reports it.
    SDKCallback::Broadcast(SDKCallbackEvent::DNA, Attribution("after"));
    // Broadcast only queues the record, so frames have to run before the report appears.
    ASSERT_TRUE(StepUntil([&] { return sent.size() == 2; }));
    EXPECT_EQ(sent[1], "907");
}

// The first login tries both reports, device and attribution, and each is dropped with a log line.
// The second login finds itself already reported and tries nothing, so the count stays at 2
// instead of reaching 4.
TEST_F(GameSDKFacade, WithoutAConnectionTheReportsAreDroppedAndTheLoginStaysReported) {
    GameSDK::SetReportSenderForTests(nullptr);  // the real session, never connected here
    GameSDK::OnDNACallback(Attribution("x"));
    GameSDK::OnLoginSucceed();
    EXPECT_TRUE(GameSDK::loginSucceed());
    GameSDK::OnLoginSucceed();
    int dropped = 0;
    for (const auto& l : log.Lines()) dropped += l.text.find("not sent: no game-server connection") != std::string::npos;
    EXPECT_EQ(dropped, 2);
}

// Asks for the report directly, without the login path that checks for an attribution first; the
// function itself must notice that nothing is stored and leave a warning.
TEST_F(GameSDKFacade, AnAttributionReportAskedForWithoutAnAttributionSendsNothing) {
    GameSDK::DeltaDNA_Send_KochavaAttribution();
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(log.Warnings(), std::vector<std::string>{"[GameSDK] no attribution is stored; the attribution report is not sent"});
}

TEST_F(GameSDKFacade, TheBoundListKeepsTheKnownNamesOnce) {
    EXPECT_FALSE(GameSDK::IsAccounrBoundChannel(ChannelName::Google));
    EXPECT_FALSE(GameSDK::IsAccounrBoundChannel(ChannelName::Apple));
    // Four names shrink to two channels: "google" in lower case matches no channel, and the second
    // "Google" is a duplicate.
    BoundList({"Google", "google", "Apple", "Google"});
    GameSDK::RequestAccountBoundList();
    ASSERT_TRUE(UntilCall("sdk callback_account_bound_channels true"));
    EXPECT_EQ(GameSDK::accountBoundHasSet, (std::set<ChannelName>{ChannelName::Google, ChannelName::Apple}));
    EXPECT_TRUE(GameSDK::IsAccounrBoundChannel(ChannelName::Apple));
    EXPECT_FALSE(GameSDK::IsAccounrBoundChannel(ChannelName::Facebook));
    // The request object is kept to compare it later: an unchanged pointer together with a single
    // request at the server shows that the second call was answered from the stored set.
    auto request = GameSDK::accountBoundListRequest;
    GameSDK::RequestAccountBoundList();  // known: answered at once, with the same request kept
    EXPECT_EQ(server().RequestsFor("/bind/list").size(), 1u);
    EXPECT_EQ(GameSDK::accountBoundListRequest, request);
}

// The HTTP status is 200, so the failure is read from "stats" in the body. The set stays without a
// value, which differs from an empty set: an empty one would mean a list that is known.
TEST_F(GameSDKFacade, AFailedBoundListAnswersFalseAndKeepsTheSet) {
    server().SetReplies("/bind/list", {{200, R"({"stats":"0","errorCode":"E1"})"}});
    GameSDK::RequestAccountBoundList();
    ASSERT_TRUE(UntilCall("sdk callback_account_bound_channels false"));
    EXPECT_FALSE(GameSDK::accountBoundHasSet);
}

// A successful bind creates the set with just the bound channel, and a set that has a value counts
// as known. The list request that follows is therefore answered without asking the server, and
// channels bound earlier do not show up in it.
TEST_F(GameSDKFacade, ABindThenTheListAnswersAtOnceWithOnlyThatChannel) {
    SignInAs("a-1");
    server().SetReplies("/bind", {{200, R"({"stats":"1"})"}});
    GameSDK::BoundAccountLogin(ChannelName::Apple);
    // The mark is raised as the flow starts and must be down again once the script has its answer,
    // or a later LOGIN record would be taken for another bind.
    EXPECT_TRUE(GameSDK::isBoundLogin);
    ASSERT_TRUE(UntilCall("sdk callback_account_bound_succeed"));
    EXPECT_FALSE(GameSDK::isBoundLogin);
    const auto bodies = Bodies("/bind");
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(Field(bodies[0], "spUserId"), "a-1");
    EXPECT_EQ(Field(bodies[0], "spUserType"), "Apple");
    GameSDK::RequestAccountBoundList();
    ASSERT_TRUE(UntilCall("sdk callback_account_bound_channels true"));
    EXPECT_TRUE(server().RequestsFor("/bind/list").empty());
    EXPECT_EQ(GameSDK::accountBoundHasSet, std::set<ChannelName>{ChannelName::Apple});
    // The net wait window: opened by the sign-in and destroyed by its LOGIN callback.
    const auto calls = Windows();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0], "open wait_net_window nil");
    // Other window calls may lie between the opening and this one, so only its presence is checked
    // and not its position.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "destroy wait_net_window"), calls.end());
}

// Runs the three flows against the same refusal E7, each on its own route, so a result sent to the
// wrong flow's error function would leave the wait for the expected call unmet.
TEST_F(GameSDKFacade, AccountFlowFailuresReachTheirErrorFunctions) {
    struct Case {
        void (*start)(ChannelName);
        std::string route;
        std::string expected;
    } cases[] = {
        {&GameSDK::BoundAccountLogin, "/bind", "sdk callback_account_bound_error E7"},
        {&GameSDK::SwitchAccountLogin, "/bind/login", "sdk callback_account_switch_error E7"},
        {&GameSDK::CancellationAccountLogin, "/bind/cancel", "sdk callback_account_cancellation_error E7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route);
        // The sign-in is scripted again for each flow, so every pass gets through it and fails
        // only at its route.
        SignInAs("a-1");
        server().SetReplies(c.route, {{200, R"({"stats":"0","errorCode":"E7"})"}});
        c.start(ChannelName::Apple);
        ASSERT_TRUE(UntilCall(c.expected));
    }
    // A sign-in error goes to the flow's error function with the channel's message.
    apple->ApplyJson({{"login", {{{"error", "The user canceled the authorization"}}}}});
    // This flow ends before any route is asked: the sign-in itself fails, its message reaches the
    // script unchanged, and the mark is lowered all the same.
    GameSDK::CancellationAccountLogin(ChannelName::Apple);
    ASSERT_TRUE(UntilCall("sdk callback_account_cancellation_error The user canceled the authorization"));
    EXPECT_FALSE(GameSDK::isCancellation);
}

// Fixes the order at the end of a switch: the new id is stored and the old set cleared, then the
// script hears of the success, and the switch handler runs last.
TEST_F(GameSDKFacade, ASuccessfulSwitchClearsTheSetStoresTheIdAndRestartsTheLogin) {
    // A set is put in place first, since clearing could not be seen on one that never had a value.
    GameSDK::accountBoundHasSet.emplace(std::set<ChannelName>{ChannelName::Google});
    std::vector<std::string> order;
    GameSDK::SetSwitchAccountHandler([&] {
        order.push_back("switch with id " + TavikGame::Cookie::GetPeltaId() + ", set " +
                        (GameSDK::accountBoundHasSet ? "kept" : "cleared"));
        // The handler writes into the scripts' own call list, so its place among the script
        // callbacks can be read from a single sequence.
        lua->luaState->DoString("calls[#calls + 1] = 'SwitchAccount'");
    });
    SignInAs("a-1");
    server().SetReplies("/bind/login", {{200, R"({"stats":"1","peltaId":"NEW-1"})"}});
    GameSDK::SwitchAccountLogin(ChannelName::Apple);
    ASSERT_TRUE(UntilCall("SwitchAccount"));
    const auto calls = Calls();
    ASSERT_GE(calls.size(), 2u);
    // With SwitchAccount as the last entry, the one before it must be the success callback. The
    // size check above keeps the subtraction from going below zero.
    EXPECT_EQ(calls[calls.size() - 2], "sdk callback_account_switch_succeed");
    EXPECT_EQ(order, std::vector<std::string>{"switch with id NEW-1, set cleared"});
    EXPECT_EQ(TavikGame::Cookie::GetPeltaId(), "NEW-1");
    // The new id is linked on the attribution channel.
    const auto links = tracker->identityLinks();
    ASSERT_FALSE(links.empty());
    // Only the latest link is compared, as earlier ids may have been linked before the switch.
    EXPECT_EQ(links.back(), (Host::IdentityLink{{"PeltaId", "NEW-1"}}));
}

// All three marks are up when the LOGIN record arrives, because BoundAccountLogin adds its own to
// the two set here. Only the bind runs; it lowers its own mark and leaves the other two as they
// were.
TEST_F(GameSDKFacade, TheMarksDecideTheFlowBindBeforeSwitchBeforeCancellation) {
    GameSDK::isSwitchLogin = true;
    GameSDK::isCancellation = true;
    SignInAs("a-1");
    server().SetReplies("/bind", {{200, R"({"stats":"1"})"}});
    GameSDK::BoundAccountLogin(ChannelName::Apple);
    ASSERT_TRUE(UntilCall("sdk callback_account_bound_succeed"));
    EXPECT_TRUE(GameSDK::isSwitchLogin);
    EXPECT_TRUE(GameSDK::isCancellation);
    EXPECT_TRUE(server().RequestsFor("/bind/login").empty());
}

// No mark is set, so even a successful sign-in has no flow to continue. Settle then lets frames
// pass, so that a request sent by mistake would have time to reach the server.
TEST_F(GameSDKFacade, ALoginRecordWithoutAFlowOnlyDestroysTheWaitWindow) {
    auto info = std::make_shared<LoginCallbackInfo>(ChannelName::Google);
    info->isSucceed = true;
    GameSDK::OnLoginCallback(info);
    EXPECT_EQ(Windows(), std::vector<std::string>{"destroy wait_net_window"});
    Settle();
    EXPECT_TRUE(server().Requests().empty());
}

// A cancelled purchase hides the wait window before the script is told. The comparison covers the
// complete list, so it also shows that the COMMON record added nothing.
TEST_F(GameSDKFacade, PayAndCommonRecordsReachTheScripts) {
    auto cancel = std::make_shared<PayCallbackInfo>(ChannelName::Purchasing);
    cancel->isCancel = true;
    GameSDK::OnPayCallback(cancel);
    auto other = std::make_shared<CommonCallbackInfo>(ChannelName::Kochava);  // not a failure: nothing
    GameSDK::OnCommonCallback(other);
    EXPECT_EQ(Windows(), (std::vector<std::string>{"hide wait_purchase_window", "sdk callback_purchase_cancel"}));
}

// The flow still opens the wait window before it finds no channel, so the error path has to
// destroy that window and lower the mark as any other failure does.
TEST_F(GameSDKFacade, ASignInWithoutTheChannelReportsAtOnce) {
    GameSDK::BoundAccountLogin(ChannelName::Kochava);  // no sign-in channel of that name
    ASSERT_TRUE(UntilCall("sdk callback_account_bound_error channel not configured"));
    EXPECT_EQ(Windows(), (std::vector<std::string>{"open wait_net_window nil", "destroy wait_net_window",
                                                   "sdk callback_account_bound_error channel not configured"}));
    EXPECT_FALSE(GameSDK::isBoundLogin);
}

TEST_F(GameSDKFacade, EnteringTheMainSceneWhileTheStoreInitialisesStartsNothingNew) {
    // The store answers only after five frames, so the first two scene entries both fall within
    // the initialisation. Settle(8) then outlasts the delay, and the third entry meets a store
    // that is ready.
    store->SetInitOutcome(std::nullopt, Host::Delivery::NextFrame(5));
    GameSDK::OnEnterScene(TavikGame::SceneName::MainScene);
    GameSDK::OnEnterScene(TavikGame::SceneName::MainScene);
    EXPECT_TRUE(Ch().initializing());
    Settle(8);
    GameSDK::OnEnterScene(TavikGame::SceneName::MainScene);
    EXPECT_TRUE(Ch().initialized());
    // Three entries must lead to a single call: neither a running nor a finished initialisation
    // may be started again.
    int inits = 0;
    for (const auto& op : store->calls().Ops()) inits += op == "initialize";
    EXPECT_EQ(inits, 1);
    // The eight catalogue products, all consumable, in order.
    EXPECT_EQ(store->calls().Lines().front(),
              "initialize(standard, com.tavik.vdn.purchase1:Consumable,com.tavik.vdn.purchase2:Consumable,"
              "com.tavik.vdn.purchase3:Consumable,com.tavik.vdn.purchase4:Consumable,"
              "com.tavik.vdn.purchase5:Consumable,com.tavik.vdn.purchase6:Consumable,"
              "com.tavik.vdn.monthcard1:Consumable,com.tavik.vdn.monthcard2:Consumable)");
}

// The record is queued after the release, and the three frames would deliver it if a handler were
// still registered. An empty window list shows that none was.
TEST_F(GameSDKFacade, RelseaseRemovesTheHandlers) {
    GameSDK::Relsease();
    auto cancel = std::make_shared<PayCallbackInfo>(ChannelName::Purchasing);
    cancel->isCancel = true;
    SDKCallback::Broadcast(SDKCallbackEvent::PAY, cancel);
    Settle(3);
    EXPECT_TRUE(Windows().empty());
    GameSDK::Initialize();  // TearDown releases again
}

} // namespace
