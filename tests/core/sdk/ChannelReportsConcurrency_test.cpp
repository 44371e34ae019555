// Channel reporters called from several threads at once: every record reaches
// its listener on the main thread, one per frame. Run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Core/SDK/SDK.h"
#include "core/sdk/SdkTestSupport.h"

namespace {

using namespace SdkTest;

/// Reporters made callable from the test's threads; initialisation succeeds at once.
class ReportingChannel : public SDKChannel {
public:
    explicit ReportingChannel(ChannelName name) : SDKChannel(Info(name)) {}
    // The number goes into userId because the test reads a successful login back from there; the
    // other reporters pass it as the message.
    void ReportLogin(int n) {
        auto info = std::make_shared<LoginCallbackInfo>(channelName());
        info->userId = std::to_string(n);
        OnLoginSucceed(info);
    }
    void ReportError(int n) { OnLoginError(std::to_string(n)); }
    void ReportPay(int n) { OnPurchaserError(std::to_string(n)); }
    void ReportInitFailure(int n) { OnInitializeFailed(std::to_string(n)); }

protected:
    // Reports success inside the call, so initialisation does not wait for a frame or another
    // thread.
    void OnInitialize() override { OnInitializeSucceed(); }
};

// Adds nothing to SdkFixture; the separate type gives these tests their own suite name.
class ChannelReportsConcurrency : public SdkFixture {};

TEST_F(ChannelReportsConcurrency, ReportsFromManyThreadsReachListenersOnePerFrameOnTheMainThread) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 25;
    std::vector<std::shared_ptr<ReportingChannel>> channels;
    // One channel per thread count: the index below is taken modulo kThreads, so this list must
    // not become shorter than that.
    for (ChannelName name : {ChannelName::Google, ChannelName::Apple, ChannelName::Facebook, ChannelName::Purchasing})
        channels.push_back(std::make_shared<ReportingChannel>(name));
    for (auto& c : channels) c->Login();  // each channel in operation while the reports arrive

    // Start gate: each thread counts itself in and spins until all four are there, so that the
    // reports overlap instead of running one thread after another.
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The loop variable t is captured by value because it changes while the threads start. The
        // rest is captured by reference and outlives them, as they are joined below.
        threads.emplace_back([&, t] {
            ready.fetch_add(1);
            while (ready.load() < kThreads) std::this_thread::yield();
            for (int i = 0; i < kPerThread; ++i) {
                // Unique over the whole run as long as kPerThread stays below 1000: thread 2 at
                // step 7 reports 2007.
                const int n = t * 1000 + i;
                // The thread number shifts the channel against the kind of report. Thread 2 at
                // step 7 uses channel 1 and reports an initialisation failure (7 % 4 = 3), while
                // thread 0 reaches channel 1 with login errors. Each channel thus gets all four
                // kinds, each from a different thread.
                ReportingChannel& channel = *channels[static_cast<std::size_t>((t + i) % kThreads)];
                switch (i % 4) {
                case 0: channel.ReportLogin(n); break;
                case 1: channel.ReportError(n); break;
                case 2: channel.ReportPay(n); break;
                default: channel.ReportInitFailure(n); break;
                }
            }
        });
    }
    // The main thread keeps framing while the reports arrive.
    while (ready.load() < kThreads) std::this_thread::yield();
    // At most 20 of the 100 records can be delivered here; the others have to wait in the queue
    // without being lost.
    for (int f = 0; f < 20; ++f) {
        const std::size_t before = delivered.size();
        Frames(1);
        EXPECT_LE(delivered.size(), before + 1);
    }
    // After the join no new report can arrive, so the loop below drains a fixed number of records.
    for (std::thread& t : threads) t.join();
    const int total = kThreads * kPerThread;
    // The bound of 105 frames ends the loop if a record went missing; the size check after it then
    // fails instead of the test hanging.
    for (int f = 0; f < total + 5 && delivered.size() < static_cast<std::size_t>(total); ++f) {
        const std::size_t before = delivered.size();
        Frames(1);
        ASSERT_LE(delivered.size(), before + 1);
    }
    ASSERT_EQ(delivered.size(), static_cast<std::size_t>(total));

    // The set drops duplicates, so reaching 100 distinct texts proves that each report arrived
    // exactly once.
    std::set<std::string> seen;
    std::set<int> frames;
    for (const Delivered& d : delivered) {
        EXPECT_EQ(d.thread, std::this_thread::get_id());
        frames.insert(d.frame);
        if (auto login = std::dynamic_pointer_cast<LoginCallbackInfo>(d.info))
            seen.insert(login->isSucceed ? login->userId : login->message);
        else if (auto pay = std::dynamic_pointer_cast<PayCallbackInfo>(d.info)) seen.insert(pay->message);
        else if (auto common = std::dynamic_pointer_cast<CommonCallbackInfo>(d.info)) seen.insert(common->message);
    }
    EXPECT_EQ(frames.size(), delivered.size());  // one per frame
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(total));
    // Login() put each channel in operation before the threads started; the reports must have
    // ended that.
    for (auto& c : channels) EXPECT_FALSE(c->inOperation());
}

TEST_F(ChannelReportsConcurrency, StandInsAnsweringFromTheirThreadsSignInOnEveryChannelAtOnce) {
    playGames->authOutcomes().Push({true, "", Host::Delivery::Thread()});
    playGames->SetPlatformUser({"g", "", ""});
    apple->outcomes().Push({{"", "a", "", ""}, Host::Delivery::Thread()});
    facebook->SetInitScript({true, Host::Delivery::Thread()});
    facebook->loginOutcomes().Push({Host::ScriptedFacebook::LoginOutcome::Kind::Ok, "", "{}", Host::Delivery::Thread()});
    facebook->profileOutcomes().Push({R"({"id":"f"})", "", Host::Delivery::Thread()});
    WriteConfig(Config({ChannelName::Google, ChannelName::Apple, ChannelName::Facebook}));
    SDK* sdk = SDK::Instance();
    sdk->Initialize();
    for (ChannelName name : {ChannelName::Google, ChannelName::Apple, ChannelName::Facebook}) sdk->loginService()->Login(name);
    // The answers come from separate threads at no fixed time, so frames are stepped until all
    // three logins are in.
    ASSERT_TRUE(TestSupport::StepUntil(engine, [&] { return Logins().size() == 3u; }));
    std::set<std::string> users;
    for (const auto& login : Logins()) {
        EXPECT_TRUE(login->isSucceed);
        users.insert(login->userId);
    }
    // Compared as a set because the order in which the channels answer is open.
    EXPECT_EQ(users, (std::set<std::string>{"g", "a", "f"}));
    for (const Delivered& d : delivered) EXPECT_EQ(d.thread, std::this_thread::get_id());
    std::set<int> frames;
    for (const Delivered& d : delivered) frames.insert(d.frame);
    EXPECT_EQ(frames.size(), 3u);
}

} // namespace
