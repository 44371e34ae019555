// Plain singletons across threads: nobody but the creating thread sees the
// instance before its InitializeSingleton() has finished.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "Core/Singleton/Singleton.h"

namespace SingletonTest {

using VornEngine::Singleton;

/// A one-shot signal between threads.
class Gate {
public:
    void Open() {
        {
            std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_changed.notify_all();
    }
    void Wait() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_open; });
    }
    /// True when opened within the bound.
    bool WaitFor(std::chrono::milliseconds bound) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, bound, [&] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

// Its InitializeSingleton() holds until the test lets it finish.
class SlowTable : public Singleton<SlowTable> {
public:
    inline static Gate* entered = nullptr;
    inline static Gate* release = nullptr;
    int rows = 0;  // written by the initializing thread, read by the others
    void InitializeSingleton() override {
        entered->Open();
        release->Wait();
        rows = 42;
    }
};

TEST(SingletonConcurrency, AnotherThreadWaitsUntilInitializeHasFinished) {
    Gate entered, release, bReturned;
    SlowTable::entered = &entered;
    SlowTable::release = &release;
    std::atomic<bool> initFinished{false};
    SlowTable* seenByA = nullptr;
    SlowTable* seenByB = nullptr;
    int rowsSeenByB = -1;
    bool finishedWhenBReturned = false;

    std::thread a([&] {
        seenByA = SlowTable::Instance();
        initFinished.store(true);
    });
    entered.Wait();  // A is inside InitializeSingleton
    std::thread b([&] {
        SlowTable* table = SlowTable::Instance();
        finishedWhenBReturned = SlowTable::HasInstance() && table->rows == 42;
        seenByB = table;
        rowsSeenByB = table->rows;
        bReturned.Open();
    });
    // While A is held, B must not come back (a bounded look, not a timing assumption:
    // a correct singleton never lets B through here, however long we wait).
    EXPECT_FALSE(bReturned.WaitFor(std::chrono::milliseconds(50)));
    release.Open();
    a.join();
    b.join();

    EXPECT_TRUE(initFinished.load());
    EXPECT_EQ(seenByA, seenByB);
    EXPECT_TRUE(finishedWhenBReturned);
    EXPECT_EQ(rowsSeenByB, 42);
    seenByA->Dispose();
}

class CountedTable : public Singleton<CountedTable> {
public:
    inline static std::atomic<int> initializations{0};
    int value = 0;
    void InitializeSingleton() override {
        initializations.fetch_add(1);
        value = 7;
    }
};

TEST(SingletonConcurrency, ManyThreadsGetOneInitializedInstance) {
    CountedTable::initializations = 0;
    constexpr int THREADS = 8;
    std::vector<CountedTable*> seen(THREADS, nullptr);
    std::vector<int> values(THREADS, 0);
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < THREADS; ++i) {
        threads.emplace_back([&, i] {
            ready.fetch_add(1);
            while (ready.load() < THREADS) std::this_thread::yield();
            seen[i] = CountedTable::Instance();
            values[i] = seen[i]->value;
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(CountedTable::initializations.load(), 1);
    for (int i = 0; i < THREADS; ++i) {
        EXPECT_EQ(seen[i], seen[0]);
        EXPECT_EQ(values[i], 7);
    }
    seen[0]->Dispose();
}

} // namespace SingletonTest
