#include "Core/Routine/ThreadTaskService.h"

#include <chrono>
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
    if (Host::MainThread::IsMainThread() && !HasInstance()) Instance();
    std::lock_guard lock(m_lockObject);
    tasks.push_back(std::move(task));
}

int ThreadTaskService::PendingTaskCount() {
    std::lock_guard lock(m_lockObject);
    return static_cast<int>(tasks.size());
}

void ThreadTaskService::Start() {
    if (m_thread.joinable()) return;
    m_stop.store(false, std::memory_order_release);
    m_thread = std::thread(&ThreadTaskService::WorkerLoop, &m_stop);
}

void ThreadTaskService::OnDestroyed() {
    StopWorker();
    ComponentSingleton<ThreadTaskService>::OnDestroyed();
}

void ThreadTaskService::StopWorker() {
    if (!m_thread.joinable()) return;
    m_stop.store(true, std::memory_order_release);
    m_thread.join();
}

// Worker thread. Touches only the class-wide queue (under the lock) and the tasks.
void ThreadTaskService::WorkerLoop(const std::atomic<bool>* stop) {
    while (!stop->load(std::memory_order_acquire)) {
        {
            std::lock_guard lock(m_lockObject);
            if (!tasks.empty()) {
                std::shared_ptr<IThreadTask> task = std::move(tasks.front());
                tasks.pop_front();
                try {
                    task->OnExecute();
                } catch (const std::exception& e) {
                    Host::Debug::LogError(std::string("[ThreadTaskService] Exception: ") + e.what());
                } catch (...) {
                    Host::Debug::LogError("[ThreadTaskService] Exception: unknown exception");
                }
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace VornEngine::Core
