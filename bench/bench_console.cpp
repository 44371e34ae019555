// The debug console's log hook under load: ReceivedLog of 1,000,000 messages
// from four threads with collapse on (half of them repeats), beside four
// threads appending the same strings to one mutex-guarded vector in the same
// run. Reported: both times and their ratio (target: at most 3), and one
// Recalculate over the entries collected.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Core/Console/VornConsole.h"
#include "host/Log.h"
#include "host/scene/Engine.h"
#include "host/scene/GameObject.h"

namespace {

constexpr int kThreads = 4;
constexpr int kPerThread = 250'000;

// Per thread: every even message is new, every odd one repeats an earlier one.
std::vector<std::vector<std::string>> MakeMessages() {
    std::vector<std::vector<std::string>> out(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        out[t].reserve(kPerThread);
        for (int i = 0; i < kPerThread; ++i)
            out[t].push_back(i % 2 == 0 ? "thread " + std::to_string(t) + " message " + std::to_string(i)
                                        : "thread " + std::to_string(t) + " repeated " + std::to_string(i % 100));
    }
    return out;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <class F>
double Seconds(F&& body) {
    auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

template <class F>
void OnThreads(const std::vector<std::vector<std::string>>& messages, F&& perMessage) {
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (const std::string& m : messages[t]) perMessage(m);
        });
    for (auto& thread : threads) thread.join();
}

void BM_ConsoleReceivedLogBesideAGuardedVector(benchmark::State& state) {
    Host::Debug::SetStderrEnabled(false);
    const auto messages = MakeMessages();
    Host::Engine engine;
    std::vector<double> consoleRuns, vectorRuns, ratios, recalculateRuns;
    for (auto _ : state) {
        double consoleSeconds = 0, vectorSeconds = 0;
        auto* console = Host::GameObject::Create("BenchConsole")->AddComponent<::VornConsole::VornConsole>();
        console->SetCollapsed(true);
        consoleSeconds = Seconds([&] {
            OnThreads(messages, [&](const std::string& m) { console->ReceivedLog(m, "", Host::LogType::Log); });
        });
        std::mutex mutex;
        std::vector<std::string> plain;
        plain.reserve(128);
        vectorSeconds = Seconds([&] {
            OnThreads(messages, [&](const std::string& m) {
                std::lock_guard lock(mutex);
                plain.push_back(m);
            });
        });
        recalculateRuns.push_back(Seconds([&] { console->Recalculate(); }));
        consoleRuns.push_back(consoleSeconds);
        vectorRuns.push_back(vectorSeconds);
        ratios.push_back(vectorSeconds > 0 ? consoleSeconds / vectorSeconds : 0);
        benchmark::DoNotOptimize(plain.data());
        Host::Object::DestroyImmediate(console->gameObject());
    }
    // Medians of the paired runs.
    state.counters["console_s"] = Median(consoleRuns);
    state.counters["vector_s"] = Median(vectorRuns);
    state.counters["ratio"] = Median(ratios);
    state.counters["recalculate_s"] = Median(recalculateRuns);
}
BENCHMARK(BM_ConsoleReceivedLogBesideAGuardedVector)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
