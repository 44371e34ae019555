// The request rules every channel shares: initialisation once and on demand,
// one operation at a time, a waiting request carried out after initialisation.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/sdk/SdkTestSupport.h"
#include "host/MainThread.h"

namespace {

using namespace SdkTest;

/// A channel whose hooks only write what they were asked; the test ends
/// operations through the public reporters below.
class ProbeChannel : public SDKChannel {
public:
    explicit ProbeChannel(ChannelName name = ChannelName::Google) : SDKChannel(Info(name)) {}

    std::vector<std::string> hooks;
    // Filled in step with hooks: entry i is the thread on which hooks[i] ran.
    std::vector<std::thread::id> hookThreads;
    // When set, OnInitialize reports success before it returns, so a test can go on to Login()
    // without calling Succeed() first.
    bool succeedAtOnce = false;

    void Succeed() { OnInitializeSucceed(); }
    void Fail(const std::string& m) { OnInitializeFailed(m); }
    void LoginDone() {
        auto info = std::make_shared<LoginCallbackInfo>(channelName());
        info->userId = "u";
        OnLoginSucceed(info);
    }
    void PurchaseDone() { OnPurchaserSucceed(std::make_shared<PayCallbackInfo>(channelName())); }

protected:
    void OnInitialize() override {
        // Written before success is reported, because that report can run a waiting request inside
        // the same call; the other order would put "login" ahead of "init".
        Hook("init");
        if (succeedAtOnce) OnInitializeSucceed();
    }
    void OnLogin() override { Hook("login"); }
    void OnLogout() override { Hook("logout"); }
    void OnSendEvent(const std::string& name) override { Hook("event " + name); }
    void OnSendEvent(const std::string& name, const ParamDictionary& param) override {
        // The parameters are appended as JSON, so the two overloads leave different lines.
        Hook("event " + name + " " + param.AsJson());
    }
    void OnPurchaset(const PayItemInfo& item) override { Hook("purchase " + item.itemId); }

private:
    void Hook(const std::string& name) {
        hooks.push_back(name);
        hookThreads.push_back(std::this_thread::get_id());
    }
};

// Channels are created directly here, without a service; the base fixture supplies the bound main
// thread, the pump and the recording listeners.
class ChannelRules : public SdkFixture {};

TEST_F(ChannelRules, LoginBeforeInitialisationInitialisesOnceThenLogsInWithOneCallback) {
    auto channel = std::make_shared<ProbeChannel>();
    channel->Login();
    EXPECT_TRUE(channel->initializing());
    // The operation counts as running from the request on, while the login itself still waits for
    // initialisation. That is why the second Login() is dropped.
    EXPECT_TRUE(channel->inOperation());
    channel->Login();  // dropped: a request is under way
    EXPECT_EQ(channel->hooks, (std::vector<std::string>{"init"}));
    channel->Succeed();
    EXPECT_EQ(channel->hooks, (std::vector<std::string>{"init", "login"}));
    EXPECT_TRUE(channel->inOperation());
    channel->LoginDone();
    EXPECT_FALSE(channel->inOperation());
    // The pump hands over one record per frame, so three frames leave room for an unwanted second
    // record to show up.
    Frames(3);
    ASSERT_EQ(Logins().size(), 1u);
    EXPECT_TRUE(Logins()[0]->isSucceed);
    EXPECT_EQ(Logins()[0]->channelName(), ChannelName::Google);
    EXPECT_EQ(Logins()[0]->userId, "u");
}

TEST_F(ChannelRules, LoginWhileInitialisingFromInitChannelStartsNoSecondInitialisation) {
    auto channel = std::make_shared<ProbeChannel>();
    channel->Initialize();
    // Initialisation alone is not an operation, so the login that follows is accepted and kept
    // until it ends.
    EXPECT_FALSE(channel->inOperation());
    channel->Login();
    channel->Initialize();
    EXPECT_EQ(channel->hooks, (std::vector<std::string>{"init"}));
    channel->Succeed();
    EXPECT_EQ(channel->hooks, (std::vector<std::string>{"init", "login"}));
}

TEST_F(ChannelRules, SecondRequestWhileOneRunsIsIgnoredWithoutCallback) {
    auto channel = std::make_shared<ProbeChannel>();
    channel->succeedAtOnce = true;
    channel->Initialize();
    channel->Login();
    channel->Login();
    // The limit is one operation per channel, not one per kind: a running login blocks a purchase
    // too.
    channel->Purchase({"item", "p", 1.0});
    EXPECT_EQ(channel->hooks, (std::vector<std::string>{"init", "login"}));
    channel->LoginDone();
    Frames(3);
    EXPECT_EQ(Logins().size(), 1u);
    // Counts records of the other kinds as well, so a refusal reported as PAY or COMMON would be
    // noticed.
    EXPECT_TRUE(delivered.size() == 1u);
}

TEST_F(ChannelRules, PurchaseBeforeInitialisationKeepsItsItemAndLoginGoesFirst) {
    auto channel = std::make_shared<ProbeChannel>();
    channel->Purchase({"gems", "com.p", 4.99});
    EXPECT_EQ(channel->hooks, (std::vector<std::string>{"init"}));
    channel->Succeed();
    // The item was handed over only with the original request, so its id in this line shows that
    // it was kept through the wait.
    EXPECT_EQ(channel->hooks, (std::vector<std::string>{"init", "purchase gems"}));
    channel->PurchaseDone();
    Frames(2);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].kind, SDKCallbackEvent::PAY);
}

TEST_F(ChannelRules, InitialisationFailureGivesOneCommonRecordAndTheNextLoginRetries) {
    auto channel = std::make_shared<ProbeChannel>(ChannelName::Facebook);
    channel->Login();
    channel->Fail("no network");
    // The failure also ends the waiting login and puts the channel back in its starting state;
    // otherwise the retry below would be dropped.
    EXPECT_FALSE(channel->initializing() || channel->initialized() || channel->inOperation());
    Frames(3);
    // The login that was waiting gets no LOGIN record of its own; the COMMON record is the whole
    // answer.
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].kind, SDKCallbackEvent::COMMON);
    auto common = std::dynamic_pointer_cast<CommonCallbackInfo>(delivered[0].info);
    EXPECT_TRUE(common->isInitializeFailed);
    EXPECT_EQ(common->message, "no network");
    EXPECT_EQ(common->channelName(), ChannelName::Facebook);
    channel->Login();
    // The second "init" shows that a failed initialisation is not remembered as done.
    EXPECT_EQ(channel->hooks, (std::vector<std::string>{"init", "init"}));
    channel->Succeed();
    EXPECT_EQ(channel->hooks.back(), "login");
}

TEST_F(ChannelRules, LogoutAndEventsRunAtOnceInAnyState) {
    auto channel = std::make_shared<ProbeChannel>();
    channel->Logout();
    channel->SendEvent("Map_Start");
    ParamDictionary bag;
    bag.AddParam("a", 1);
    channel->SendEvent("Login_Start", bag);
    EXPECT_EQ(channel->hooks, (std::vector<std::string>{"logout", "event Map_Start", R"(event Login_Start {"a":1})"}));
    // Logout and events reach their hooks on a channel that was never initialised, and they do not
    // start an initialisation either.
    EXPECT_FALSE(channel->initializing());
    Frames(2);
    EXPECT_TRUE(delivered.empty());
}

TEST_F(ChannelRules, WaitingLoginOfAnInitialisationEndedOnAnotherThreadRunsOnTheMainThread) {
    auto channel = std::make_shared<ProbeChannel>();
    channel->Login();
    std::thread reporter([&] { channel->Succeed(); });
    // After the join the report is complete, so hooks can be read here without racing the other
    // thread.
    reporter.join();
    EXPECT_EQ(channel->hooks, (std::vector<std::string>{"init"}));  // not on the reporter's thread
    EXPECT_TRUE(channel->inOperation());                               // and nothing slips in meanwhile
    // The login is still waiting for the main thread, so this request is dropped; if it were
    // accepted, the list below could hold "login" twice.
    channel->Login();
    Frames(1);
    ASSERT_EQ(channel->hooks, (std::vector<std::string>{"init", "login"}));
    EXPECT_EQ(channel->hookThreads[1], std::this_thread::get_id());
}

} // namespace
