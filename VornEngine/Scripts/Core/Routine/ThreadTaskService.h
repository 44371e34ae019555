#pragma once
// The framework's one worker thread: runs queued tasks one at a time, in the
// order added (unzipping the data set, parsing the map data).
//
//     ThreadTaskService::AddTask(std::make_shared<SimpleTreadTask>([] { ... }));   // any thread
//
// The service is the component singleton on "VornEngine/ThreadTaskService".
// Its worker thread starts on the component's first frame and is stopped when
// the component is destroyed: it is asked to stop and joined, which waits for
// a task that is running (a task cannot be cut short). Tasks still queued then
// stay queued: the queue belongs to the class, not to one service, and the
// next service runs them.
//
// Worker loop: wait on the queue's condition until a task waits (or the
// worker is asked to stop); take the first task off the queue under the lock;
// release the lock and run its OnExecute. So tasks run strictly one after
// another in the order added, and AddTask never waits for a running task (an
// unzip, a map parse): it only takes the lock long enough to append. A task
// may itself add tasks. An exception leaving a task is logged as the error
// "[ThreadTaskService] Exception: " + its message, and the worker goes on
// with the next task.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "Core/Singleton/ComponentSingleton.h"
#include "Core/Singleton/ComponentSingletonPath.h"

namespace VornEngine::Core {

class IThreadTask {
public:
    virtual ~IThreadTask() = default;
    /// The work; runs on the worker thread.
    virtual void OnExecute() = 0;
};

class ThreadTaskService : public ComponentSingleton<ThreadTaskService> {
public:
    static constexpr ComponentSingletonPath componentSingletonPath{"VornEngine/ThreadTaskService"};

    ThreadTaskService();
    ~ThreadTaskService() override;

    /// Queues a task and wakes the worker; never waits for a running task. Any thread. On
    /// the main thread it also creates the service when there is none yet, so
    /// that a worker will run the task. A null task is ignored.
    static void AddTask(std::shared_ptr<IThreadTask> task);
    /// Tasks waiting to run (not the running one). Any thread.
    static int PendingTaskCount();
    /// True while this service's worker thread runs. Main thread.
    bool isWorkerRunning() const { return m_thread.joinable(); }

protected:
    /// Starts the worker thread (the component's first frame).
    void Start() override;
    /// Stops the worker thread and joins it.
    void OnDestroyed() override;

private:
    void StopWorker();
    static void WorkerLoop(const bool* stop);

    std::thread m_thread;
    // Set under m_lockObject, so a waiting worker cannot miss it.
    bool m_stop = false;

    // The queue is class-wide, so its lock is too: two services alive at once
    // (one being destroyed, one new) must not take tasks under different locks.
    // `s_taskRunning` keeps tasks one at a time even then: a worker takes a
    // task only while no other worker runs one.
    inline static std::mutex m_lockObject;
    inline static std::condition_variable s_taskQueued;
    inline static bool s_taskRunning = false;
    inline static std::deque<std::shared_ptr<IThreadTask>> tasks;
};

} // namespace VornEngine::Core
