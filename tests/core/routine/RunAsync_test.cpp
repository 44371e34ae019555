// The asynchronous run queue: at most 8 runs at a time, first in first out.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/Routine/RunAsync.h"
#include "host/Log.h"
#include "host/Time.h"
#include "host/scene/Engine.h"

namespace {

using namespace VornEngine::Core;

// A load that waits until the test finishes it, then reports its end.
class FakeLoad : public IRunAsyncObject {
public:
    FakeLoad(int id, std::vector<std::string>* journal) : id(id), journal(journal) {}

    // Notes its start, waits until the test sets `finished`, notes its end and reports to the
    // runner. With `immediate` set it never suspends, so the whole run takes place inside the call
    // that starts it.
    Host::Routine AsyncRun(IRunAsync* runner) override {
        journal->push_back("start " + std::to_string(id) + "@" + std::to_string(Host::Time::frameCount()));
        if (!immediate) co_yield Host::WaitUntil([this] { return finished; });
        journal->push_back("end " + std::to_string(id) + "@" + std::to_string(Host::Time::frameCount()));
        // Must come after the end note: the report frees the slot and starts the next waiting load
        // before it returns, so that load's start is written during this call.
        runner->OnRunAsync();
    }

    int id;
    std::vector<std::string>* journal;
    bool finished = false;
    bool immediate = false;
};

class RunAsyncQueue : public ::testing::Test {
protected:
    void SetUp() override { Host::Debug::SetStderrEnabled(false); }
    void TearDown() override { Host::Debug::SetStderrEnabled(true); }
    Host::Engine engine;
    std::vector<std::string> journal;
};

TEST_F(RunAsyncQueue, TenPushesStartEightAndEachEndStartsTheNextInPushOrder) {
    RunAsync* queue = RunAsync::Instance();
    ASSERT_NE(queue, nullptr);
    std::vector<std::shared_ptr<FakeLoad>> loads;
    for (int i = 0; i < 10; ++i) {
        loads.push_back(std::make_shared<FakeLoad>(i, &journal));
        queue->Push(loads.back());
    }
    // Push itself starts a run while a slot is free, which is why eight starts are noted at frame
    // 0 before any Step. The other two wait.
    EXPECT_EQ(queue->runCount(), 8);
    EXPECT_EQ(queue->waitingCount(), 2);
    EXPECT_EQ(journal, (std::vector<std::string>{"start 0@0", "start 1@0", "start 2@0", "start 3@0", "start 4@0",
                                                 "start 5@0", "start 6@0", "start 7@0"}));
    journal.clear();

    // The flag is only polled, so the end comes with the next Step. Load 8 takes the freed slot in
    // that same frame, which keeps the run count at 8.
    loads[5]->finished = true;
    engine.Step(0.1f);
    EXPECT_EQ(journal, (std::vector<std::string>{"end 5@1", "start 8@1"}));
    EXPECT_EQ(queue->runCount(), 8);
    journal.clear();

    loads[0]->finished = true;
    loads[8]->finished = true;
    engine.Step(0.1f);
    // Routines resume in start order: 0 (whose end starts 9), then 8.
    EXPECT_EQ(journal, (std::vector<std::string>{"end 0@2", "start 9@2", "end 8@2"}));
    // Load 9 took the slot of load 0 and emptied the queue, so the end of load 8 has no successor:
    // 8 - 1 + 1 - 1 = 7.
    EXPECT_EQ(queue->runCount(), 7);
    EXPECT_EQ(queue->waitingCount(), 0);
    EXPECT_EQ(RunAsync::maxRunCount, 8);
}

TEST_F(RunAsyncQueue, AnObjectThatEndsAtOnceFreesItsSlotAtOnce) {
    RunAsync* queue = RunAsync::Instance();
    std::vector<std::shared_ptr<FakeLoad>> loads;
    for (int i = 0; i < 8; ++i) {
        loads.push_back(std::make_shared<FakeLoad>(i, &journal));
        queue->Push(loads.back());
    }
    auto quick = std::make_shared<FakeLoad>(8, &journal);
    quick->immediate = true;
    queue->Push(quick);
    EXPECT_EQ(queue->waitingCount(), 1);
    journal.clear();
    queue->TryNextRun();  // the same as a reported end: frees one slot, starts the waiting one
    // The count goes from 8 to 7 by the call, to 8 as the quick load starts, and back to 7 as it
    // reports its end, all without a Step.
    EXPECT_EQ(journal, (std::vector<std::string>{"start 8@0", "end 8@0"}));
    EXPECT_EQ(queue->runCount(), 7);
}

// Once the inner block closes, the queue's side holds the only strong reference, so a caller may
// push a load and forget it.
TEST_F(RunAsyncQueue, TheQueueKeepsAnObjectAliveUntilItsRunEnds) {
    RunAsync* queue = RunAsync::Instance();
    std::weak_ptr<FakeLoad> watch;
    {
        auto load = std::make_shared<FakeLoad>(1, &journal);
        watch = load;
        queue->Push(load);
    }
    engine.StepFrames(2, 0.1f);
    ASSERT_FALSE(watch.expired());
    // The temporary from lock() is gone at the end of this statement, so the test does not itself
    // prolong the load's life.
    watch.lock()->finished = true;
    engine.Step(0.1f);
    // The reference is given up in the same frame as the end, not at some later push.
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(journal.back(), "end 1@3");
    EXPECT_EQ(queue->runCount(), 0);
}

} // namespace
