#include "Core/Utils/ParallelWork.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

namespace VornEngine::ParallelWork {

namespace {
constexpr unsigned MAX_DEFAULT_THREADS = 8;
std::atomic<unsigned> chosenThreads{0};
} // namespace

unsigned Threads() {
    if (const unsigned chosen = chosenThreads.load(std::memory_order_relaxed)) return chosen;
    return std::clamp(std::thread::hardware_concurrency(), 1u, MAX_DEFAULT_THREADS);
}

void SetThreads(unsigned threads) { chosenThreads.store(threads, std::memory_order_relaxed); }

void For(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work) {
    const std::size_t used = std::min<std::size_t>(std::max(threads, 1u), count);
    if (used <= 1) {
        for (std::size_t i = 0; i < count; ++i) work(i);
        return;
    }
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    std::mutex failureLock;
    std::size_t failedAt = std::numeric_limits<std::size_t>::max();
    std::exception_ptr failure;
    auto run = [&] {
        while (!stop.load(std::memory_order_relaxed)) {
            const std::size_t i = next.fetch_add(1, std::memory_order_relaxed);
            if (i >= count) return;
            try {
                work(i);
            } catch (...) {
                std::lock_guard<std::mutex> hold(failureLock);
                if (i < failedAt) {
                    failedAt = i;
                    failure = std::current_exception();
                }
                stop.store(true, std::memory_order_relaxed);
            }
        }
    };
    {
        std::vector<std::jthread> helpers;
        helpers.reserve(used - 1);
        for (std::size_t t = 1; t < used; ++t) helpers.emplace_back(run);
        run();
    }
    if (failure) std::rethrow_exception(failure);
}

} // namespace VornEngine::ParallelWork
