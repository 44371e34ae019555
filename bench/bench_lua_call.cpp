// Calls into scripts: the client's Lua.Call / Lua.Invoke by dotted path and a
// bound host member called the same way, each beside the raw LuaJIT sequence
// (lua_getglobal + lua_getfield + lua_pcall) of the same function in the
// same state. Target: the binding's call at most 1.5x the raw one; the
// Ratio* cases interleave the two and report the ratio as a counter.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "Core/App/App.h"
#include "Core/Lua/Lua.h"
#include "Core/Lua/LuaBinder.h"
#include "Scripts/LuaGenerate/LuaBindList.h"
#include "host/Application.h"
#include "host/Log.h"
#include "host/scene/Engine.h"

namespace {

using VornEngine::Core::Lua;

// Does the same addition as the script's bench.add. The body is tiny, so nearly all of the
// measured time is the cost of the call.
struct BenchAdder {
    static int Add(int a, int b) { return a + b; }
};

// Makes the adder reachable as BenchLib.Add, the path that both the raw and the binding benchmarks
// look up.
void RegisterBench(Host::Lua::LuaState& L) {
    auto s = L.BeginStaticLib("BenchLib");
    s.Static("Add", &BenchAdder::Add);
    s.End();
}

/// One started script host for the whole run (the repository is the data path).
struct Host_ {
    // Starts the script host in order: paths, engine and run model, then the bind list, then Lua,
    // and last the script functions, which need a running state.
    Host_() {
        Host::Debug::SetStderrEnabled(false);
        namespace fs = std::filesystem;
        fs::path scratch = fs::temp_directory_path() / "tavik-bench-lua";
        fs::create_directories(scratch);
        Host::ApplicationPaths paths;
        paths.dataPath = TAVIK_SOURCE_DIR;
        paths.persistentDataPath = scratch.string();
        paths.streamingAssetsPath = scratch.string();
        paths.temporaryCachePath = scratch.string();
        Host::Application::SetPaths(paths);
        engine = std::make_unique<Host::Engine>();
        VornEngine::App::runModel = VornEngine::AppRunModel::Develop;
        auto list = TavikGame::LuaGenerate::ProductionBindList();
        // The production steps stay in front; BenchLib is appended as its own group between a
        // Global and an End step.
        list.push_back(VornEngine::Core::LuaBindStep::Global());
        list.push_back(VornEngine::Core::LuaBindStep::Wrap("BenchLib", &RegisterBench));
        list.push_back(VornEngine::Core::LuaBindStep::End());
        VornEngine::Core::LuaBinder::SetProductionList(list);
        Lua::Initialize();
        // Empty bodies leave only the call itself to measure: f without arguments, g with three.
        // The table is global because both sides start their lookup from a global name.
        Lua::Running("bench").DoString(R"(
            bench = { calls = 0 }
            function bench.f() end
            function bench.g(a, b, c) end
            function bench.add(a, b) return a + b end
        )");
        // The raw sequences use this pointer, so they run in the state that holds the functions
        // defined just above.
        L = Lua::Running("bench").L();
    }
    std::unique_ptr<Host::Engine> engine;
    lua_State* L = nullptr;
};

// The host starts on the first call and is reused afterwards. Every benchmark calls this before
// its loop, so start-up is not timed.
Host_& TheHost() {
    static Host_ host;
    return host;
}

// ---- the raw sequences (lua_getglobal + lua_getfield + lua_pcall) ----

void RawF(lua_State* L) {
    lua_getglobal(L, "bench");
    lua_getfield(L, -1, "f");
    // Drops the bench table from under the function. Without this, each call would leave one table
    // behind and the stack would grow with every iteration.
    lua_remove(L, -2);
    if (lua_pcall(L, 0, 0, 0) != 0) throw std::runtime_error("pcall failed");
}

void RawG(lua_State* L) {
    lua_getglobal(L, "bench");
    lua_getfield(L, -1, "g");
    lua_remove(L, -2);
    lua_pushnumber(L, 5);
    lua_pushboolean(L, 1);
    // The 15 is the length of the text, which lua_pushlstring takes instead of searching for the
    // end. The three values match those LuaCallArgs passes.
    lua_pushlstring(L, "wait_net_window", 15);
    if (lua_pcall(L, 3, 0, 0) != 0) throw std::runtime_error("pcall failed");
}

// Takes the table and field by name, so one sequence serves both the script function and the bound
// C++ member.
int RawAdd(lua_State* L, const char* table, const char* field) {
    lua_getglobal(L, table);
    lua_getfield(L, -1, field);
    lua_remove(L, -2);
    lua_pushnumber(L, 2);
    lua_pushnumber(L, 3);
    if (lua_pcall(L, 2, 1, 0) != 0) throw std::runtime_error("pcall failed");
    // The result, 5 for 2 + 3, has to be read before the pop, which returns the stack to its
    // starting height.
    int r = static_cast<int>(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return r;
}

// ---- each pair measured separately ----

void RawCall(benchmark::State& st) {
    lua_State* L = TheHost().L;
    for (auto _ : st) RawF(L);
}
BENCHMARK(RawCall);

void LuaCall(benchmark::State& st) {
    TheHost();
    // Built outside the loop, so that constructing the string is not counted as part of the call.
    const std::string path = "bench.f";
    for (auto _ : st) Lua::Call(path);
}
BENCHMARK(LuaCall);

void RawCallArgs(benchmark::State& st) {
    lua_State* L = TheHost().L;
    for (auto _ : st) RawG(L);
}
BENCHMARK(RawCallArgs);

void LuaCallArgs(benchmark::State& st) {
    TheHost();
    const std::string path = "bench.g";
    const std::string name = "wait_net_window";
    for (auto _ : st) Lua::Call(path, 5, true, name);
}
BENCHMARK(LuaCallArgs);

void RawInvokeScript(benchmark::State& st) {
    lua_State* L = TheHost().L;
    // DoNotOptimize keeps the result in use, so the compiler cannot drop the work that produces
    // it.
    for (auto _ : st) benchmark::DoNotOptimize(RawAdd(L, "bench", "add"));
}
BENCHMARK(RawInvokeScript);

void LuaInvokeScript(benchmark::State& st) {
    TheHost();
    const std::string path = "bench.add";
    for (auto _ : st) benchmark::DoNotOptimize(Lua::Invoke<int>(path, 2, 3));
}
BENCHMARK(LuaInvokeScript);

// Both sides of this pair reach the same bound function, so their difference lies in how the call
// is made and not in the function called.
void RawBoundMember(benchmark::State& st) {
    lua_State* L = TheHost().L;
    for (auto _ : st) benchmark::DoNotOptimize(RawAdd(L, "BenchLib", "Add"));
}
BENCHMARK(RawBoundMember);

void LuaBoundMember(benchmark::State& st) {
    TheHost();
    const std::string path = "BenchLib.Add";
    for (auto _ : st) benchmark::DoNotOptimize(Lua::Invoke<int>(path, 2, 3));
}
BENCHMARK(LuaBoundMember);

// ---- each pair interleaved, for a ratio that machine load does not skew ----
// Blocks of raw and binding calls alternate (and swap order every
// iteration); the counters give both per-call times and binding / raw.

template <class Raw, class Bound>
void Interleaved(benchmark::State& st, Raw raw, Bound bound) {
    using Clock = std::chrono::steady_clock;
    // Two clock reads are shared by 256 calls: if they cost 50 ns together, that adds about 0.2 ns
    // to each call.
    constexpr int BLOCK = 256;
    double rawNs = 0, boundNs = 0;
    long calls = 0;
    bool rawFirst = true;
    for (auto _ : st) {
        auto block = [&](auto& f) {
            auto t0 = Clock::now();
            for (int i = 0; i < BLOCK; ++i) f();
            return std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
        };
        if (rawFirst) {
            rawNs += block(raw);
            boundNs += block(bound);
        } else {
            boundNs += block(bound);
            rawNs += block(raw);
        }
        rawFirst = !rawFirst;
        // Counts the calls of one side only. Each iteration makes 512 calls, 256 per side, and
        // each sum is divided by its own side's count.
        calls += BLOCK;
    }
    st.counters["raw_ns"] = rawNs / static_cast<double>(calls);
    st.counters["bound_ns"] = boundNs / static_cast<double>(calls);
    // Both sums cover the same number of calls, so they divide directly: 140 ns against 100 ns
    // gives 1.4. The library's own time per iteration covers both blocks together and is not a
    // time per call.
    st.counters["ratio"] = boundNs / rawNs;
}

void RatioCall(benchmark::State& st) {
    lua_State* L = TheHost().L;
    const std::string path = "bench.f";
    // The path is captured by reference, which holds because Interleaved finishes before this
    // function returns.
    Interleaved(st, [L] { RawF(L); }, [&path] { Lua::Call(path); });
}
BENCHMARK(RatioCall);

void RatioCallArgs(benchmark::State& st) {
    lua_State* L = TheHost().L;
    const std::string path = "bench.g";
    const std::string name = "wait_net_window";
    Interleaved(st, [L] { RawG(L); }, [&] { Lua::Call(path, 5, true, name); });
}
BENCHMARK(RatioCallArgs);

void RatioInvokeScript(benchmark::State& st) {
    lua_State* L = TheHost().L;
    const std::string path = "bench.add";
    Interleaved(
        st, [L] { benchmark::DoNotOptimize(RawAdd(L, "bench", "add")); },
        [&path] { benchmark::DoNotOptimize(Lua::Invoke<int>(path, 2, 3)); });
}
BENCHMARK(RatioInvokeScript);

void RatioBoundMember(benchmark::State& st) {
    lua_State* L = TheHost().L;
    const std::string path = "BenchLib.Add";
    Interleaved(
        st, [L] { benchmark::DoNotOptimize(RawAdd(L, "BenchLib", "Add")); },
        [&path] { benchmark::DoNotOptimize(Lua::Invoke<int>(path, 2, 3)); });
}
BENCHMARK(RatioBoundMember);

/// A bound member called from a script (the glue's own cost), for reference.
void ScriptLoopBoundMember(benchmark::State& st) {
    TheHost();
    auto& state = Lua::Running("bench");
    state.DoString("function bench.loop(n) local s = 0 for i = 1, n do s = s + BenchLib.Add(i, 1) end return s end");
    // One Invoke covers 1000 bound calls made inside the script, so its own cost is spread thin.
    // The sum of i + 1 for i from 1 to 1000 is 501,500.
    for (auto _ : st) benchmark::DoNotOptimize(Lua::Invoke<double>("bench.loop", 1000));
    // Counts the inner calls, so the reported rate is bound calls per second and not loops per
    // second.
    st.SetItemsProcessed(st.iterations() * 1000);
}
BENCHMARK(ScriptLoopBoundMember);

} // namespace

BENCHMARK_MAIN();
