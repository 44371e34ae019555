/*
 * Runs queued functions one after another on a single background thread. The static LoadWorker
 * methods forward to one Worker, whose thread starts with the first task. The queue and both flags
 * share one mutex; m_wake tells Run of new work or shutdown, and m_idle tells WaitIdle that the
 * queue has drained.
 */
#include "host/bundle/LoadWorker.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include "host/Log.h"

namespace Host {

namespace {

class Worker {
public:
    ~Worker() {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
            m_tasks.clear();  // tasks still queued at exit are dropped
        }
        m_wake.notify_all();
        // Joined without the mutex, because Run needs it to leave its loop. A task that is already
        // running is finished first.
        if (m_thread.joinable()) m_thread.join();
    }

    void Enqueue(std::function<void()> task) {
        {
            std::lock_guard lock(m_mutex);
            if (m_stop) return;
            if (!m_thread.joinable()) m_thread = std::thread([this] { Run(); });
            m_tasks.push_back(std::move(task));
        }
        m_wake.notify_one();
    }

    void WaitIdle() {
        std::unique_lock lock(m_mutex);
        // Both tests are needed: the queue is already empty while its last task still runs. A task
        // calling this would wait for itself, as m_busy stays true until it returns.
        m_idle.wait(lock, [this] { return m_tasks.empty() && !m_busy; });
    }

    bool IsLoaderThread() {
        std::lock_guard lock(m_mutex);
        return m_thread.joinable() && m_thread.get_id() == std::this_thread::get_id();
    }

private:
    void Run() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stop || !m_tasks.empty(); });
            if (m_stop) break;
            auto task = std::move(m_tasks.front());
            m_tasks.pop_front();
            m_busy = true;
            // The task runs unlocked, so other threads can queue work meanwhile, and so can the
            // task itself.
            lock.unlock();
            try {
                task();
            } catch (const std::exception& e) {
                Debug::LogException(std::string("background load task failed: ") + e.what());
            } catch (...) {
                Debug::LogException("background load task failed");
            }
            task = nullptr;  // release what the task held before reporting idle
            lock.lock();
            m_busy = false;
            if (m_tasks.empty()) m_idle.notify_all();
        }
        m_busy = false;
        m_idle.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::function<void()>> m_tasks;
    bool m_busy = false;
    bool m_stop = false;
    std::thread m_thread;
};

Worker& TheWorker() {
    static Worker worker;
    return worker;
}

} // namespace

void LoadWorker::Enqueue(std::function<void()> task) { TheWorker().Enqueue(std::move(task)); }
void LoadWorker::WaitIdle() { TheWorker().WaitIdle(); }
bool LoadWorker::IsLoaderThread() { return TheWorker().IsLoaderThread(); }

} // namespace Host
