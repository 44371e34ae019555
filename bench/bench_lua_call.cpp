// Calls into scripts: the client's Lua.Call / Lua.Invoke by dotted path and a
// bound host member called the same way, each beside the raw LuaJIT sequence
// (lua_getglobal + lua_getfield + lua_pcall) of the same function in the
// same state. Target: the binding's call at most 1.5x the raw one.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "Core/App/App.h"
#include "Core/Lua/Lua.h"
#include "Core/Lua/LuaBinder.h"
#include "Scripts/LuaGenerate/LuaBindList.h"
#include "host/Application.h"
#include "host/Log.h"
#include "host/scene/Engine.h"

namespace {

using VornEngine::Core::Lua;

struct BenchAdder {
    static int Add(int a, int b) { return a + b; }
};

void RegisterBench(Host::Lua::LuaState& L) {
    auto s = L.BeginStaticLib("BenchLib");
    s.Static("Add", &BenchAdder::Add);
    s.End();
}

/// One started script host for the whole run (the repository is the data path).
struct Host_ {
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
        list.push_back(VornEngine::Core::LuaBindStep::Global());
        list.push_back(VornEngine::Core::LuaBindStep::Wrap("BenchLib", &RegisterBench));
        list.push_back(VornEngine::Core::LuaBindStep::End());
        VornEngine::Core::LuaBinder::SetProductionList(list);
        Lua::Initialize();
        Lua::Running("bench").DoString(R"(
            bench = { calls = 0 }
            function bench.f() end
            function bench.g(a, b, c) end
            function bench.add(a, b) return a + b end
        )");
        L = Lua::Running("bench").L();
    }
    std::unique_ptr<Host::Engine> engine;
    lua_State* L = nullptr;
};

Host_& TheHost() {
    static Host_ host;
    return host;
}

void RawCall(benchmark::State& st) {
    lua_State* L = TheHost().L;
    for (auto _ : st) {
        lua_getglobal(L, "bench");
        lua_getfield(L, -1, "f");
        lua_remove(L, -2);
        if (lua_pcall(L, 0, 0, 0) != 0) st.SkipWithError("pcall failed");
    }
}
BENCHMARK(RawCall);

void LuaCall(benchmark::State& st) {
    TheHost();
    const std::string path = "bench.f";
    for (auto _ : st) Lua::Call(path);
}
BENCHMARK(LuaCall);

void RawCallArgs(benchmark::State& st) {
    lua_State* L = TheHost().L;
    for (auto _ : st) {
        lua_getglobal(L, "bench");
        lua_getfield(L, -1, "g");
        lua_remove(L, -2);
        lua_pushnumber(L, 5);
        lua_pushboolean(L, 1);
        lua_pushlstring(L, "wait_net_window", 15);
        if (lua_pcall(L, 3, 0, 0) != 0) st.SkipWithError("pcall failed");
    }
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
    for (auto _ : st) {
        lua_getglobal(L, "bench");
        lua_getfield(L, -1, "add");
        lua_remove(L, -2);
        lua_pushnumber(L, 2);
        lua_pushnumber(L, 3);
        if (lua_pcall(L, 2, 1, 0) != 0) st.SkipWithError("pcall failed");
        benchmark::DoNotOptimize(static_cast<int>(lua_tonumber(L, -1)));
        lua_pop(L, 1);
    }
}
BENCHMARK(RawInvokeScript);

void LuaInvokeScript(benchmark::State& st) {
    TheHost();
    const std::string path = "bench.add";
    for (auto _ : st) benchmark::DoNotOptimize(Lua::Invoke<int>(path, 2, 3));
}
BENCHMARK(LuaInvokeScript);

void RawBoundMember(benchmark::State& st) {
    lua_State* L = TheHost().L;
    for (auto _ : st) {
        lua_getglobal(L, "BenchLib");
        lua_getfield(L, -1, "Add");
        lua_remove(L, -2);
        lua_pushnumber(L, 2);
        lua_pushnumber(L, 3);
        if (lua_pcall(L, 2, 1, 0) != 0) st.SkipWithError("pcall failed");
        benchmark::DoNotOptimize(static_cast<int>(lua_tonumber(L, -1)));
        lua_pop(L, 1);
    }
}
BENCHMARK(RawBoundMember);

void LuaBoundMember(benchmark::State& st) {
    TheHost();
    const std::string path = "BenchLib.Add";
    for (auto _ : st) benchmark::DoNotOptimize(Lua::Invoke<int>(path, 2, 3));
}
BENCHMARK(LuaBoundMember);

/// A bound member called from a script (the glue's own cost), for reference.
void ScriptLoopBoundMember(benchmark::State& st) {
    auto& state = Lua::Running("bench");
    (void)TheHost();
    state.DoString("function bench.loop(n) local s = 0 for i = 1, n do s = s + BenchLib.Add(i, 1) end return s end");
    for (auto _ : st) benchmark::DoNotOptimize(Lua::Invoke<double>("bench.loop", 1000));
    st.SetItemsProcessed(st.iterations() * 1000);
}
BENCHMARK(ScriptLoopBoundMember);

void ExpStateCall(benchmark::State& st) {
    auto& state = Lua::Running("bench");
    for (auto _ : st) state.Call("bench.f");
}
BENCHMARK(ExpStateCall);

void ExpPushPathOnly(benchmark::State& st) {
    auto& state = Lua::Running("bench");
    lua_State* L = state.L();
    for (auto _ : st) {
        state.PushPath("bench.f");
        lua_pop(L, 1);
    }
}
BENCHMARK(ExpPushPathOnly);

void ExpRawLookupOnly(benchmark::State& st) {
    lua_State* L = TheHost().L;
    for (auto _ : st) {
        lua_getglobal(L, "bench");
        lua_getfield(L, -1, "f");
        lua_pop(L, 2);
    }
}
BENCHMARK(ExpRawLookupOnly);

void ExpRawWithHandler(benchmark::State& st) {
    auto& state = Lua::Running("bench");
    lua_State* L = state.L();
    int ref = state.core()->tracebackRef;
    for (auto _ : st) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        lua_getglobal(L, "bench");
        lua_getfield(L, -1, "f");
        lua_remove(L, -2);
        if (lua_pcall(L, 0, 0, -2) != 0) st.SkipWithError("pcall failed");
        lua_pop(L, 1);
    }
}
BENCHMARK(ExpRawWithHandler);

} // namespace

BENCHMARK_MAIN();
