/*
 * Runs queued tasks on a worker thread that sleeps on a condition variable. AddTask appends under
 * the class-wide lock and wakes the workers; WorkerLoop takes a task under that lock and executes
 * it with the lock released. StopWorker raises the stop flag, wakes the workers and joins.
 */
#include "Core/Routine/ThreadTaskService.h"

#include <exception>
#include <string>

#include "host/Log.h"
#include "host/MainThread.h"
#include "host/TypeName.h"

namespace VornEngine::Core {

HOST_TYPE_NAME(ThreadTaskService, "VornEngine.Core.ThreadTaskService");
using ThreadTaskServiceSingletonBase = ComponentSingleton<ThreadTaskService>;
HOST_TYPE_NAME(ThreadTaskServiceSingletonBase, "VornEngine.ComponentSingleton`1[VornEngine.Core.ThreadTaskService]");

ThreadTaskService::ThreadTaskService() = default;

ThreadTaskService::~ThreadTaskService() { StopWorker(); }

void ThreadTaskService::AddTask(std::shared_ptr<IThreadTask> task) {
    if (!task) return;
    // Off the main thread no service is created; the task just waits in the queue until a worker
    // exists.
    if (Host::MainThread::IsMainThread() && !HasInstance()) Instance();
    {
        std::lock_guard lock(m_lockObject);
        tasks.push_back(std::move(task));
    }
    s_taskQueued.notify_all();
}

int ThreadTaskService::PendingTaskCount() {
    std::lock_guard lock(m_lockObject);
    return static_cast<int>(tasks.size());
}

void ThreadTaskService::Start() {
    // Assigning to a std::thread that is still joinable would terminate the program.
    if (m_thread.joinable()) return;
    {
        std::lock_guard lock(m_lockObject);
        m_stop = false;
    }
    // The worker reads m_stop through this pointer, so the service must outlive the thread; the
    // join in StopWorker ensures it.
    m_thread = std::thread(&ThreadTaskService::WorkerLoop, &m_stop);
}

void ThreadTaskService::OnDestroyed() {
    StopWorker();
    ComponentSingleton<ThreadTaskService>::OnDestroyed();
}

void ThreadTaskService::StopWorker() {
    // Makes a second call harmless: the destructor runs this again after OnDestroyed has joined.
    if (!m_thread.joinable()) return;
    {
        std::lock_guard lock(m_lockObject);
        m_stop = true;
    }
    s_taskQueued.notify_all();
    // Joined with the lock released, because the worker needs the lock to see the flag and leave.
    m_thread.join();
}

// Worker thread. Touches only the class-wide queue and its flags (under the
// lock) and the tasks (outside it).
void ThreadTaskService::WorkerLoop(const bool* stop) {
    std::unique_lock lock(m_lockObject);
    for (;;) {
        // Stop is tested first after waking, so a stopping worker leaves queued tasks untouched.
        s_taskQueued.wait(lock, [stop] { return *stop || (!tasks.empty() && !s_taskRunning); });
        if (*stop) return;
        std::shared_ptr<IThreadTask> task = std::move(tasks.front());
        tasks.pop_front();
        s_taskRunning = true;
        lock.unlock();
        try {
            task->OnExecute();
        } catch (const std::exception& e) {
            Host::Debug::LogError(std::string("[ThreadTaskService] Exception: ") + e.what());
        } catch (...) {
            Host::Debug::LogError("[ThreadTaskService] Exception: unknown exception");
        }
        task.reset();  // the task's captures go before the next one starts
        lock.lock();
        s_taskRunning = false;
        // Another worker (a service made while this one is being destroyed) may be waiting for its turn.
        s_taskQueued.notify_all();
    }
}

} // namespace VornEngine::Core
