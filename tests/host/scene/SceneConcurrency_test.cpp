// The parts of the scene system that other threads touch: operations finished
// by a worker while routines wait on them, main-thread posts, and the clock
// reads that any thread may make. (Run under ThreadSanitizer as well.)
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "host/MainThread.h"
#include "host/Time.h"
#include "host/scene/Engine.h"
#include "host/scene/GameObject.h"

namespace {

using namespace Host;

class WorkerOperation : public AsyncOperation {
public:
    void Finish() { Complete(); }
};

class Waiter : public ScriptBehaviour {
public:
    std::atomic<int> resumed{0};
    int completionCallbacks = 0;
    Routine Wait(std::shared_ptr<WorkerOperation> op) {
        op->OnCompleted([this] { ++completionCallbacks; });
        co_await op;
        resumed.fetch_add(1);
    }
};

TEST(SceneConcurrency, OperationsFinishedByWorkersResumeTheirRoutinesOnTheMainThread) {
    Engine engine;
    Waiter* w = GameObject::Create("w")->AddComponent<Waiter>();
    constexpr int N = 16;
    std::vector<std::shared_ptr<WorkerOperation>> ops;
    for (int i = 0; i < N; ++i) {
        ops.push_back(std::make_shared<WorkerOperation>());
        w->StartCoroutine(w->Wait(ops.back()));
    }
    std::vector<std::thread> workers;
    for (int i = 0; i < N; ++i)
        workers.emplace_back([op = ops[static_cast<size_t>(i)], i] {
            std::this_thread::sleep_for(std::chrono::microseconds(50 * i));
            op->Finish();
        });
    bool done = engine.RunUntil([&] { return w->resumed.load() == N && w->completionCallbacks == N; }, 100000, 0.01f);
    for (auto& t : workers) t.join();
    engine.StepFrames(2, 0.01f);
    EXPECT_TRUE(done);
    EXPECT_EQ(w->resumed.load(), N);
    EXPECT_EQ(w->completionCallbacks, N);
}

TEST(SceneConcurrency, ClockReadsFromOtherThreadsWhileFramesRun) {
    Engine engine;
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    std::thread reader([&] {
        double last = 0.0;
        while (!stop.load()) {
            double now = Time::realtimeSinceStartupAsDouble();
            EXPECT_GE(now, last) << "real time never runs backwards";
            last = now;
            (void)Time::tickCount();
            reads.fetch_add(1);
        }
    });
    std::thread poster([&] {
        for (int i = 0; i < 200; ++i) MainThread::Post([] {});
    });
    engine.StepFrames(500, 0.01f);
    poster.join();
    engine.Step(0.01f);
    // The frames may all run before the reader's first pass: let it read once.
    while (reads.load() == 0) std::this_thread::yield();
    stop.store(true);
    reader.join();
    EXPECT_NEAR(Time::realtimeSinceStartup(), 5.01f, 1e-3f);
}

} // namespace
