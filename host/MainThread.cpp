#include "host/MainThread.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "host/Log.h"

namespace Host {

namespace {
std::mutex g_mutex;
std::vector<std::function<void()>> g_queue;
std::atomic<std::thread::id> g_mainId{};
} // namespace

void MainThread::Post(std::function<void()> fn) {
    std::lock_guard lock(g_mutex);
    g_queue.push_back(std::move(fn));
}

int MainThread::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(g_mutex);
        batch.swap(g_queue);
    }
    for (auto& fn : batch) {
        try {
            fn();
        } catch (const std::exception& e) {
            Debug::LogException(e.what());
        }
    }
    return static_cast<int>(batch.size());
}

void MainThread::BindCurrentThread() { g_mainId.store(std::this_thread::get_id()); }

bool MainThread::IsMainThread() {
    auto id = g_mainId.load();
    return id == std::thread::id{} || id == std::this_thread::get_id();
}

} // namespace Host
