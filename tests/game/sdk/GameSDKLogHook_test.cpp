// The facade's log hook (crash-report lines) and the messaging client: the
// dependency check's continuation and the token arrive on other threads.
#include <gtest/gtest.h>

#include <chrono>

#include <algorithm>
#include <thread>
#include <vector>

#include "Core/SDK/SDKCallback.h"
#include "Scripts/SDK/GameSDK.h"
#include "host/Log.h"
#include "host/MainThread.h"
#include "host/platform/PlatformServices.h"
#include "support/LogCapture.h"
#include "support/StepUntil.h"

namespace {

using TavikGame::GameSDK;

// Checks the facade against a recording crash log and a scripted messaging client. Log calls made
// through Host::Debug end up as texts in the crash log, while tokens and channel records start on
// other threads and are read back from GameSDK's static state. That state is shared by the whole
// process, so the fixture resets it before and after each test. Each test calls Initialize itself,
// after any scripting of the messaging client, and joins its threads before it reads the results.
class GameSDKHooks : public ::testing::Test {
protected:
    void SetUp() override {
        Host::Debug::SetStderrEnabled(false);
        Host::Debug::SetLoggerEnabled(true);
        // The reset comes before the two Set calls below; run after them it would put the defaults
        // back in place of the recording doubles.
        Host::PlatformServices::ResetToDefaults();
        crash = std::make_shared<Host::RecordingCrashReportLog>();
        messaging = std::make_shared<Host::ScriptedMessaging>();
        Host::PlatformServices::SetCrashReportLog(crash);
        Host::PlatformServices::SetMessaging(messaging);
        VornEngine::Core::SDKCallback::Clean();
        GameSDK::ResetForTests();
    }
    void TearDown() override {
        GameSDK::Relsease();
        // The delivery threads must end before the resets below, or a late token could land in
        // state that was already cleared for the next test.
        messaging->runner().JoinThreads();
        GameSDK::ResetForTests();
        VornEngine::Core::SDKCallback::Clean();
        Host::PlatformServices::ResetToDefaults();
    }

    std::shared_ptr<Host::RecordingCrashReportLog> crash;
    std::shared_ptr<Host::ScriptedMessaging> messaging;
};

TEST_F(GameSDKHooks, OnlyErrorsAndExceptionsBecomeCrashLines) {
    messaging->SetDependencyStatus(Host::DependencyStatus::Available, Host::Delivery::Inline());
    GameSDK::Initialize();
    // Drops whatever Initialize itself wrote, so the checks below see only the lines logged by
    // this test.
    crash->Clear();
    Host::Debug::LogWarning("careful");
    Host::Debug::Log("hello");
    EXPECT_TRUE(crash->lines().empty());
    Host::Debug::LogException("boom", "at Frame.Update\nat Loop.Run");
    EXPECT_EQ(crash->lines(), std::vector<std::string>{"boom\nLogType:\nException\nstackTrace:\nat Frame.Update\nat Loop.Run\n"});
    crash->Clear();
    Host::Debug::LogError("bad");
    // An error logged without a trace keeps the same layout: the empty trace leaves one blank line
    // after "stackTrace:".
    EXPECT_EQ(crash->lines(), std::vector<std::string>{"bad\nLogType:\nError\nstackTrace:\n\n"});
    GameSDK::Relsease();
    crash->Clear();
    Host::Debug::LogError("after release");
    EXPECT_TRUE(crash->lines().empty());
}

TEST_F(GameSDKHooks, AnUnavailableDependencyIsLoggedAndNoTokenIsKept) {
    TestSupport::LogCapture log;
    messaging->SetDependencyStatus(Host::DependencyStatus::UnavailableMissing, Host::Delivery::Thread());
    messaging->SetRegistrationToken("token-1", Host::Delivery::Inline());
    GameSDK::Initialize();
    // The status is delivered on a worker thread, so the error text and the token are read only
    // after that thread has ended.
    messaging->runner().JoinThreads();
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"Could not resolve all Firebase dependencies: UnavailableMissing"});
    // The scripted token-1 would arrive inline if it were asked for, so an empty token shows that
    // the unavailable status stopped the flow before that.
    EXPECT_EQ(GameSDK::firebaseToken(), "");
}

using GameSDKLogHookConcurrency = GameSDKHooks;

TEST_F(GameSDKLogHookConcurrency, FourThreadsLoggingAtOnceGiveFourIntactTexts) {
    messaging->SetDependencyStatus(Host::DependencyStatus::Available, Host::Delivery::Thread());
    messaging->SetRegistrationToken("token-from-a-thread", Host::Delivery::Thread());
    GameSDK::Initialize();
    // The dependency check goes on on a worker thread; once it is through, the
    // token handlers are in place and the first token has been kept.
    for (int waited = 0; GameSDK::firebaseToken() != "token-from-a-thread" && waited < 10000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The loop above also ends after 10000 waits of at least one millisecond each, so this check
    // tells a token that arrived from a wait that ran out.
    ASSERT_EQ(GameSDK::firebaseToken(), "token-from-a-thread");
    crash->Clear();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The number is captured by value; a reference would read the loop variable while the loop
        // changes it.
        threads.emplace_back([t] {
            // Each thread repeats one letter of its own, so a text mixed from two threads cannot
            // equal any expected one. Thread 2, for example, logs 2000 times 'c' with a trace of
            // 3000 times 'C'.
            const std::string text(2000, static_cast<char>('a' + t));
            const std::string trace(3000, static_cast<char>('A' + t));
            Host::Debug::LogException(text, trace);
            Host::Debug::LogWarning("not a crash line");
        });
    }
    // The messaging client reports its token on a thread of its own meanwhile.
    messaging->FireToken("token-2", Host::Delivery::Thread());
    for (auto& th : threads) th.join();
    // Ends the delivery of token-2 as well, which the last check of this test relies on.
    messaging->runner().JoinThreads();
    std::vector<std::string> lines = crash->lines();
    std::vector<std::string> exceptions;
    for (const auto& l : lines)
        if (l.find("LogType:\nException") != std::string::npos) exceptions.push_back(l);
    ASSERT_EQ(exceptions.size(), 4u);
    // The threads finish in any order; sorting by the first letter puts the text of thread t at
    // index t.
    std::sort(exceptions.begin(), exceptions.end());
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(exceptions[t], std::string(2000, static_cast<char>('a' + t)) + "\nLogType:\nException\nstackTrace:\n" +
                                     std::string(3000, static_cast<char>('A' + t)) + "\n");
    EXPECT_EQ(GameSDK::firebaseToken(), "token-2");
}

TEST_F(GameSDKLogHookConcurrency, ChannelReportsFromThreadsReachTheFacadeOnTheMainThread) {
    // Makes the test's thread the main thread, the one on which the records are handed over by
    // Pump below.
    Host::MainThread::BindCurrentThread();
    GameSDK::Initialize();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            auto info = std::make_shared<VornEngine::Core::DNACallbackInfo>(VornEngine::Core::ChannelName::Kochava);
            info->attribution = "attribution " + std::to_string(t);
            VornEngine::Core::SDKCallback::Broadcast(VornEngine::Core::SDKCallbackEvent::DNA, info);
            Host::Debug::LogError("reported from thread " + std::to_string(t));
        });
    }
    for (auto& th : threads) th.join();
    // Broadcast from a worker only queues the record; the facade's handler runs inside Pump, here
    // on the main thread and after all four workers have ended.
    for (int i = 0; i < 8; ++i) VornEngine::Core::SDKCallback::Pump();
    ASSERT_TRUE(GameSDK::kochavaAttribution);
    // The workers queue in no fixed order, so which of the four numbers is kept last is open and
    // only the prefix is compared.
    EXPECT_EQ(GameSDK::kochavaAttribution->attribution.rfind("attribution ", 0), 0u);
    // One line for each worker's LogError. There was no Clear after Initialize, so a line written
    // during start-up would break this count too.
    EXPECT_EQ(crash->lines().size(), 4u);
}

} // namespace
