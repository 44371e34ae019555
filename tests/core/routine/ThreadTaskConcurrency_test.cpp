// The worker thread: task order, errors, AddTask while a long task runs,
// unzip progress polled by the main thread. Runs under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <latch>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Core/Routine/ThreadTaskService.h"
#include "Core/Routine/ThreadTasks.h"
#include "Core/Utils/ZipUtils.h"
#include "host/Log.h"
#include "host/scene/Engine.h"
#include "host/scene/GameObject.h"
#include "support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace {

using namespace VornEngine::Core;
using namespace std::chrono_literals;

// Texts written by tasks on the worker, read by the test thread.
class Journal {
public:
    void Add(std::string text) {
        std::lock_guard lock(m_mutex);
        m_events.push_back(std::move(text));
    }
    std::vector<std::string> Events() const {
        std::lock_guard lock(m_mutex);
        return m_events;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_events;
};

class WorkerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Host::Debug::SetStderrEnabled(false);
        engine = std::make_unique<Host::Engine>();
        service = ThreadTaskService::Instance();
        ASSERT_NE(service, nullptr);
        engine->Step(0.016f);  // the worker starts on the component's first frame
        ASSERT_TRUE(service->isWorkerRunning());
    }
    void TearDown() override {
        engine.reset();  // destroys the service: the worker is stopped and joined
        Host::Debug::SetStderrEnabled(true);
    }

    /// A task that fulfils a promise, to wait for everything queued before it.
    std::future<void> Marker() {
        auto done = std::make_shared<std::promise<void>>();
        std::future<void> f = done->get_future();
        ThreadTaskService::AddTask(std::make_shared<SimpleTreadTask>([done] { done->set_value(); }));
        return f;
    }

    std::unique_ptr<Host::Engine> engine;
    ThreadTaskService* service = nullptr;
};

using ThreadTaskConcurrency = WorkerFixture;

TEST_F(ThreadTaskConcurrency, TasksRunInOrderAndAThrowingTaskIsLoggedAndSkipped) {
    TestSupport::LogCapture log;
    Journal journal;
    ThreadTaskService::AddTask(std::make_shared<SimpleTreadTask>([&] { journal.Add("first"); }));
    ThreadTaskService::AddTask(std::make_shared<SimpleTreadTask>([] { throw std::runtime_error("map data is corrupt"); }));
    ThreadTaskService::AddTask(std::make_shared<SimpleTreadTask>(nullptr));  // an empty action does nothing
    ThreadTaskService::AddTask(std::make_shared<SimpleTreadTask>([&] { journal.Add("second"); }));
    ASSERT_EQ(Marker().wait_for(10s), std::future_status::ready);

    EXPECT_EQ(journal.Events(), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"[ThreadTaskService] Exception: map data is corrupt"}));
}

TEST_F(ThreadTaskConcurrency, TasksRunOnTheWorkerThreadOneAtATime) {
    std::atomic<int> inside{0};
    std::atomic<int> maxInside{0};
    std::atomic<bool> offMain{true};
    const auto mainId = std::this_thread::get_id();
    for (int i = 0; i < 20; ++i)
        ThreadTaskService::AddTask(std::make_shared<SimpleTreadTask>([&] {
            int now = inside.fetch_add(1) + 1;
            int seen = maxInside.load();
            while (now > seen && !maxInside.compare_exchange_weak(seen, now)) {}
            if (std::this_thread::get_id() == mainId) offMain = false;
            inside.fetch_sub(1);
        }));
    ASSERT_EQ(Marker().wait_for(10s), std::future_status::ready);
    EXPECT_EQ(maxInside.load(), 1);
    EXPECT_TRUE(offMain.load());
}

// A task that runs a long time (here: until the test opens its latch) does not
// hold the queue: AddTask and PendingTaskCount on the main thread return at
// once, a frame goes by, and the added tasks still run after it, in order. If
// AddTask waited for the running task, the watchdog would open the latch after
// a long time and the journal would show the task ending first.
TEST_F(ThreadTaskConcurrency, AddTaskOnTheMainThreadReturnsWhileALongTaskRuns) {
    Journal journal;
    std::latch running(1);
    auto release = std::make_shared<std::latch>(1);
    std::atomic<bool> released{false};
    ThreadTaskService::AddTask(std::make_shared<SimpleTreadTask>([&, release] {
        running.count_down();
        release->wait();
        journal.Add("long task end");
    }));
    running.wait();

    std::promise<void> testDone;
    std::thread watchdog([&, release, done = testDone.get_future()] {
        if (done.wait_for(30s) == std::future_status::timeout && !released.exchange(true)) release->count_down();
    });

    ThreadTaskService::AddTask(std::make_shared<SimpleTreadTask>([&] { journal.Add("second"); }));
    journal.Add("AddTask returned");
    ThreadTaskService::AddTask(std::make_shared<SimpleTreadTask>([&] { journal.Add("third"); }));
    EXPECT_EQ(ThreadTaskService::PendingTaskCount(), 2);
    engine->Step(0.016f);
    journal.Add("frame done");

    if (!released.exchange(true)) release->count_down();
    ASSERT_EQ(Marker().wait_for(10s), std::future_status::ready);
    testDone.set_value();
    watchdog.join();

    EXPECT_EQ(journal.Events(), (std::vector<std::string>{"AddTask returned", "frame done", "long task end", "second",
                                                          "third"}));
}

// A task that queues a task while it runs does not wait for itself.
TEST_F(ThreadTaskConcurrency, ATaskMayQueueAnotherTask) {
    Journal journal;
    ThreadTaskService::AddTask(std::make_shared<SimpleTreadTask>([&] {
        journal.Add("outer");
        ThreadTaskService::AddTask(std::make_shared<SimpleTreadTask>([&] { journal.Add("inner"); }));
    }));
    // The marker was queued after the outer task but before the inner one.
    ASSERT_EQ(Marker().wait_for(10s), std::future_status::ready);
    ASSERT_EQ(Marker().wait_for(10s), std::future_status::ready);
    EXPECT_EQ(journal.Events(), (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(ThreadTaskConcurrency, DestroyingTheServiceJoinsTheWorkerAndQueuedTasksWaitForTheNextOne) {
    std::promise<void> running;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> longTaskFinished{false};
    ThreadTaskService::AddTask(std::make_shared<SimpleTreadTask>([&, released] {
        running.set_value();
        released.wait();
        longTaskFinished = true;
    }));
    running.get_future().wait();
    service->Dispose();  // destroyed at the end of the next frame
    std::thread releaser([&] {
        std::this_thread::sleep_for(20ms);
        release.set_value();
    });
    engine->Step(0.016f);  // joins: waits for the running task
    releaser.join();
    EXPECT_TRUE(longTaskFinished.load());

    // With no worker the queue keeps its tasks; a new service runs them.
    std::atomic<bool> ran{false};
    ThreadTaskService::AddTask(std::make_shared<SimpleTreadTask>([&] { ran = true; }));
    EXPECT_EQ(ThreadTaskService::PendingTaskCount(), 1);
    auto* next = Host::GameObject::Create("worker again")->AddComponent<ThreadTaskService>();
    std::future<void> marker = Marker();
    engine->Step(0.016f);
    ASSERT_TRUE(next->isWorkerRunning());
    ASSERT_EQ(marker.wait_for(10s), std::future_status::ready);
    EXPECT_TRUE(ran.load());
}

// ---- unzip through the worker ------------------------------------------------

// Records what the main thread could see after each notification.
class RecordingUnpack : public UnpackCallback {
public:
    using UnpackCallback::UnpackCallback;
    void OnPostUnzip(const VornEngine::ZipUtils::ZipEntry& entry) override {
        UnpackCallback::OnPostUnzip(entry);
        std::lock_guard lock(mutex);
        progressSeen.push_back(progress());
        doneSeen.push_back(done());
    }
    std::mutex mutex;
    std::vector<float> progressSeen;
    std::vector<bool> doneSeen;
};

std::string MakeZip(const TestSupport::TempDir& dir, int files) {
    std::vector<std::string> paths, parents;
    for (int i = 0; i < files; ++i) {
        std::string path = (dir / ("f" + std::to_string(i) + ".txt")).string();
        std::ofstream(path) << "content " << i;
        paths.push_back(path);
        parents.push_back("");
    }
    std::string zip = (dir / "data.zip").string();
    EXPECT_TRUE(VornEngine::ZipUtils::Zip(paths, parents, zip));
    return zip;
}

/// Steps frames until the callback reports done (the main thread's poll).
int PollUntilDone(Host::Engine& engine, const UnpackCallback& callback) {
    int frames = 0;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!callback.done() && std::chrono::steady_clock::now() < deadline) {
        engine.Step(0.016f);
        ++frames;
        std::this_thread::sleep_for(1ms);
    }
    return frames;
}

TEST_F(ThreadTaskConcurrency, UnpackProgressCountsEntriesThenFinishes) {
    TestSupport::TempDir dir;
    const std::string zip = MakeZip(dir, 3);
    const std::string out = (dir / "out").string();
    auto callback = std::make_shared<RecordingUnpack>(3, zip);
    ThreadTaskService::AddTask(std::make_shared<UnzipTreadTask>(zip, out, callback));
    PollUntilDone(*engine, *callback);

    ASSERT_TRUE(callback->done());
    EXPECT_TRUE(callback->succeeded());
    EXPECT_FLOAT_EQ(callback->progress(), 1.0f);
    EXPECT_EQ(callback->count(), 3);
    std::lock_guard lock(callback->mutex);
    ASSERT_EQ(callback->progressSeen.size(), 3u);
    EXPECT_FLOAT_EQ(callback->progressSeen[0], 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(callback->progressSeen[1], 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(callback->progressSeen[2], 1.0f);
    EXPECT_EQ(callback->doneSeen, (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(std::filesystem::exists(zip));  // the source is deleted at the end
    EXPECT_TRUE(std::filesystem::exists(dir / "out" / "f2.txt"));
}

TEST_F(ThreadTaskConcurrency, UnpackExpectingNoEntriesStaysAtZeroUntilTheFinish) {
    TestSupport::TempDir dir;
    const std::string zip = MakeZip(dir, 2);
    auto callback = std::make_shared<RecordingUnpack>(0);  // keeps the source
    ThreadTaskService::AddTask(std::make_shared<UnzipTreadTask>(zip, (dir / "out").string(), callback));
    PollUntilDone(*engine, *callback);
    ASSERT_TRUE(callback->done());
    EXPECT_FLOAT_EQ(callback->progress(), 1.0f);
    {
        std::lock_guard lock(callback->mutex);
        EXPECT_EQ(callback->progressSeen, (std::vector<float>{0.0f, 0.0f}));
    }
    EXPECT_TRUE(std::filesystem::exists(zip));
}

TEST_F(ThreadTaskConcurrency, UnpackFromAStreamAndMoreEntriesThanExpected) {
    TestSupport::TempDir dir;
    const std::string zip = MakeZip(dir, 3);
    std::ifstream in(zip, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    auto stream = std::make_shared<std::istringstream>(bytes.str());
    auto callback = std::make_shared<RecordingUnpack>(2);
    ThreadTaskService::AddTask(std::make_shared<UnzipTreadTask>(stream, (dir / "out").string(), callback));
    PollUntilDone(*engine, *callback);
    ASSERT_TRUE(callback->succeeded());
    std::lock_guard lock(callback->mutex);
    ASSERT_EQ(callback->progressSeen.size(), 3u);
    EXPECT_FLOAT_EQ(callback->progressSeen[2], 1.5f);  // more entries than expected
}

// A failed unzip ends done with progress 1 like a successful one, but says so
// in `succeeded`; a package meant to be deleted is deleted either way, so that
// it is fetched again.
TEST_F(ThreadTaskConcurrency, FailedUnpackIsDoneButNotSucceeded) {
    TestSupport::TempDir dir;
    const std::string zip = MakeZip(dir, 3);
    std::filesystem::resize_file(zip, std::filesystem::file_size(zip) / 2);  // truncated download
    TestSupport::LogCapture log;
    auto callback = std::make_shared<RecordingUnpack>(3, zip);
    ThreadTaskService::AddTask(std::make_shared<UnzipTreadTask>(zip, (dir / "out").string(), callback));
    PollUntilDone(*engine, *callback);
    ASSERT_TRUE(callback->done());
    EXPECT_FALSE(callback->succeeded());
    EXPECT_FLOAT_EQ(callback->progress(), 1.0f);
    EXPECT_FALSE(std::filesystem::exists(zip));
    EXPECT_FALSE(log.Errors().empty());

    callback->Reset(5);
    EXPECT_FALSE(callback->done());
    EXPECT_FALSE(callback->succeeded());
    EXPECT_EQ(callback->maxCount(), 5);
    EXPECT_EQ(callback->count(), 0);
    EXPECT_FLOAT_EQ(callback->progress(), 0.0f);
}

} // namespace
