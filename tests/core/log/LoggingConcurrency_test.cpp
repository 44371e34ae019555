// Log messages arrive on any thread while the main thread re-applies the
// switch and replaces the writer.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Core/Log/LogUser.h"
#include "Core/Log/LogWriter.h"
#include "Core/Log/Logger.h"
#include "host/Log.h"

namespace LogTest {

using VornEngine::Core::LogInfo;
using VornEngine::Core::Logger;
using VornEngine::Core::LogUser;
using VornEngine::Core::LogWriter;

class CountingWriter : public LogWriter {
public:
    void Received(const LogInfo& info) override {
        if (info.content.rfind("[Worker] ", 0) == 0) count.fetch_add(1);
    }
    std::atomic<int> count{0};
};

TEST(LoggingConcurrency, ThreadsLogWhileTheSwitchIsReapplied) {
    Logger::Initialize(true);
    LogUser worker;
    worker.InitializeLogUser("Worker", true);  // before the object is shared

    constexpr int THREADS = 4;
    constexpr int MESSAGES = 200;
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&] {
            while (!go.load()) std::this_thread::yield();
            for (int i = 0; i < MESSAGES; ++i) worker.Log("tick");
        });
    }
    go.store(true);
    for (int round = 0; round < 50; ++round) {
        Logger::Initialize(true);
        Logger::SetLogWriter(std::make_shared<CountingWriter>());
    }
    for (auto& t : threads) t.join();

    // With the writer steady, every message arrives exactly once.
    auto writer = std::make_shared<CountingWriter>();
    Logger::SetLogWriter(writer);
    std::thread last([&] {
        for (int i = 0; i < MESSAGES; ++i) worker.Log("tock");
    });
    last.join();
    EXPECT_EQ(writer->count.load(), MESSAGES);
    Logger::SetLogWriter(std::make_shared<LogWriter>());
}

} // namespace LogTest
