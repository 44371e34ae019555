// The platform callback queue: records reach their listeners one per pump run,
// in broadcast order, on the main thread.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Core/SDK/SDKCallback.h"
#include "host/Log.h"
#include "support/LogCapture.h"

namespace {

using namespace VornEngine::Core;

// Drives the static queue of SDKCallback by hand: tests register handlers, broadcast records and
// call Pump themselves, so an assertion can sit between two known pump runs. A listener has to be
// added before the broadcast, because a record of a kind that has no listener entry is not queued.
// Login handlers made by Recorder write into seen, which turns delivery order, doubled calls and
// null records into a list of strings to compare. Listeners and queued records outlive a test
// object, so the fixture cleans them before and after the test body.
class SDKCallbackQueue : public ::testing::Test {
protected:
    void SetUp() override {
        Host::Debug::SetStderrEnabled(false);
        SDKCallback::Clean();
    }
    // Handlers here capture the fixture or locals of a test by pointer or reference; left
    // registered, they would point at destroyed objects when the next test pumps.
    void TearDown() override { SDKCallback::Clean(); }

    static std::shared_ptr<LoginCallbackInfo> Login(const std::string& message) {
        auto info = std::make_shared<LoginCallbackInfo>(ChannelName::Google);
        info->isError = true;
        info->message = message;
        return info;
    }

    // The handler captures this, so it must not be called after the fixture is gone. A test that
    // wants to remove its handler keeps the returned object and passes that same one to
    // RemoveListener.
    LoginSDKCallbackEventHandler Recorder() {
        return LoginSDKCallbackEventHandler(
            [this](std::shared_ptr<LoginCallbackInfo> info) { seen.push_back(info ? info->message : "<null>"); });
    }

    std::vector<std::string> seen;
};

TEST_F(SDKCallbackQueue, RecordOfAKindWithoutListenersIsLostEvenIfOneComesLater) {
    auto dna = std::make_shared<DNACallbackInfo>(ChannelName::Kochava);
    dna->attribution = "a";
    SDKCallback::Broadcast(SDKCallbackEvent::DNA, dna);
    int calls = 0;
    SDKCallback::AddListener(SDKCallbackEvent::DNA, DNASDKCallbackEventHandler([&](std::shared_ptr<DNACallbackInfo>) { ++calls; }));
    // Three runs rather than one rule out a record that is merely late.
    for (int i = 0; i < 3; ++i) SDKCallback::Pump();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(SDKCallback::HasPending());
}

TEST_F(SDKCallbackQueue, OneRecordPerPumpInBroadcastOrder) {
    SDKCallback::AddListener(SDKCallbackEvent::LOGIN, Recorder());
    for (const char* m : {"1", "2", "3"}) SDKCallback::Broadcast(SDKCallbackEvent::LOGIN, Login(m));
    SDKCallback::Pump();
    EXPECT_EQ(seen, (std::vector<std::string>{"1"}));
    // "4" joins the queue behind "2" and "3", so the next two runs must deliver those and leave
    // "4" for a third.
    SDKCallback::Broadcast(SDKCallbackEvent::LOGIN, Login("4"));  // produced while the others wait
    SDKCallback::Pump();
    SDKCallback::Pump();
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "3"}));
    SDKCallback::Pump();
    // This run finds the queue empty; it must not deliver "4" a second time.
    SDKCallback::Pump();
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "3", "4"}));
}

TEST_F(SDKCallbackQueue, RemovingTheOnlyHandlerKeepsQueueingButDropsAtDelivery) {
    int calls = 0;
    PaySDKCallbackEventHandler handler([&](std::shared_ptr<PayCallbackInfo>) { ++calls; });
    SDKCallback::AddListener(SDKCallbackEvent::PAY, handler);
    // Removing the last handler leaves the entry of the kind in place. That differs from a kind
    // nobody ever listened to, whose records are dropped at Broadcast already.
    SDKCallback::RemoveListener(SDKCallbackEvent::PAY, handler);
    SDKCallback::Broadcast(SDKCallbackEvent::PAY, std::make_shared<PayCallbackInfo>(ChannelName::Purchasing));
    EXPECT_TRUE(SDKCallback::HasPending());  // the entry exists, so the record is queued
    SDKCallback::Pump();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(SDKCallback::HasPending());
}

TEST_F(SDKCallbackQueue, HandlerAddedTwiceRunsTwiceAndOneRemovalLeavesOne) {
    LoginSDKCallbackEventHandler handler = Recorder();
    SDKCallback::AddListener(SDKCallbackEvent::LOGIN, handler);
    // Registrations are not merged: the same handler added twice gives two calls for the one
    // record "a".
    SDKCallback::AddListener(SDKCallbackEvent::LOGIN, handler);
    SDKCallback::Broadcast(SDKCallbackEvent::LOGIN, Login("a"));
    SDKCallback::Pump();
    EXPECT_EQ(seen.size(), 2u);
    SDKCallback::RemoveListener(SDKCallbackEvent::LOGIN, handler);
    SDKCallback::Broadcast(SDKCallbackEvent::LOGIN, Login("b"));
    SDKCallback::Pump();
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "a", "b"}));
}

TEST_F(SDKCallbackQueue, RecordOfAnotherTypeReachesTheHandlersAsNull) {
    SDKCallback::AddListener(SDKCallbackEvent::LOGIN, Recorder());
    // Kind and record type disagree on purpose. The record is still queued and the login handlers
    // still run, but with a null pointer, so a handler cannot count on getting a record.
    SDKCallback::Broadcast(SDKCallbackEvent::LOGIN, std::make_shared<PayCallbackInfo>(ChannelName::Purchasing));
    SDKCallback::Pump();
    EXPECT_EQ(seen, (std::vector<std::string>{"<null>"}));
}

TEST_F(SDKCallbackQueue, HandlersOfTheWrongTypeForTheKindAreNeverCalled) {
    int calls = 0;
    // A pay handler under LOGIN: the pump expects login handlers there.
    SDKCallback::AddListener(SDKCallbackEvent::LOGIN, PaySDKCallbackEventHandler([&](std::shared_ptr<PayCallbackInfo>) { ++calls; }));
    SDKCallback::Broadcast(SDKCallbackEvent::LOGIN, Login("x"));
    SDKCallback::Pump();
    EXPECT_EQ(calls, 0);
    // The record is used up although the one registered handler was passed over, so it cannot
    // block later records.
    EXPECT_FALSE(SDKCallback::HasPending());
}

TEST_F(SDKCallbackQueue, FailingHandlerEndsThatDeliveryOnlyAndIsLogged) {
    TestSupport::LogCapture log;
    SDKCallback::AddListener(SDKCallbackEvent::LOGIN, LoginSDKCallbackEventHandler([](std::shared_ptr<LoginCallbackInfo> info) {
                                 if (info->message == "bad") throw std::runtime_error("boom");
                             }));
    // Handlers run in the order they were added. Being second, this one is skipped when the first
    // throws for "bad" and runs for "good".
    SDKCallback::AddListener(SDKCallbackEvent::LOGIN, Recorder());
    SDKCallback::Broadcast(SDKCallbackEvent::LOGIN, Login("bad"));
    SDKCallback::Broadcast(SDKCallbackEvent::LOGIN, Login("good"));
    SDKCallback::Pump();
    EXPECT_TRUE(seen.empty());  // the second handler of the failed record did not run
    SDKCallback::Pump();
    EXPECT_EQ(seen, (std::vector<std::string>{"good"}));
    const auto exceptions = log.Texts(Host::LogType::Exception);
    ASSERT_EQ(exceptions.size(), 1u);
    EXPECT_NE(exceptions[0].find("boom"), std::string::npos);
}

TEST_F(SDKCallbackQueue, HandlerRemovingItselfDuringDeliveryStillLetsTheOthersRun) {
    // Declared before it is assigned because the lambda captures it by reference and needs the
    // finished handler object to remove itself.
    LoginSDKCallbackEventHandler self;
    int selfCalls = 0;
    self = LoginSDKCallbackEventHandler([&](std::shared_ptr<LoginCallbackInfo>) {
        ++selfCalls;
        SDKCallback::RemoveListener(SDKCallbackEvent::LOGIN, self);
    });
    SDKCallback::AddListener(SDKCallbackEvent::LOGIN, self);
    SDKCallback::AddListener(SDKCallbackEvent::LOGIN, Recorder());
    SDKCallback::Broadcast(SDKCallbackEvent::LOGIN, Login("1"));
    SDKCallback::Broadcast(SDKCallbackEvent::LOGIN, Login("2"));
    // In the first run the handler removes itself and the recorder still gets "1"; in the second
    // only the recorder is left and gets "2". A delivery disturbed by the shrinking list could
    // skip the recorder.
    SDKCallback::Pump();
    SDKCallback::Pump();
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "2"}));
}

TEST_F(SDKCallbackQueue, RecordFromAnotherThreadIsDeliveredOnThePumpingThread) {
    std::thread::id handlerThread;
    SDKCallback::AddListener(SDKCallbackEvent::COMMON, SDKCommonCallbackEventHandler([&](std::shared_ptr<CommonCallbackInfo> info) {
                                 handlerThread = std::this_thread::get_id();
                                 EXPECT_TRUE(info->isInitializeFailed);
                             }));
    std::thread producer([] {
        auto info = std::make_shared<CommonCallbackInfo>(ChannelName::Facebook);
        info->isInitializeFailed = true;
        SDKCallback::Broadcast(SDKCallbackEvent::COMMON, info);
    });
    // Joining first guarantees that the record is queued before the pump looks for it.
    producer.join();
    SDKCallback::Pump();
    // A default-constructed thread id matches no running thread, so this also fails if the handler
    // never ran.
    EXPECT_EQ(handlerThread, std::this_thread::get_id());
}

TEST_F(SDKCallbackQueue, CleanForgetsListenersAndQueuedRecords) {
    SDKCallback::AddListener(SDKCallbackEvent::LOGIN, Recorder());
    SDKCallback::Broadcast(SDKCallbackEvent::LOGIN, Login("queued"));
    // One handler and one waiting record exist at this point, so both parts of the state have
    // something to lose.
    SDKCallback::Clean();
    EXPECT_FALSE(SDKCallback::HasPending());
    SDKCallback::Broadcast(SDKCallbackEvent::LOGIN, Login("after"));  // no entry any more: lost
    SDKCallback::Pump();
    EXPECT_TRUE(seen.empty());
}

} // namespace
