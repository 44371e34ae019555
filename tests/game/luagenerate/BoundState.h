#pragma once
// A started script state holding the production registrations, on a fresh
// engine, for the registration tests of this folder.
#include <string>

#include "Core/Lua/LuaBinder.h"
#include "Scripts/LuaGenerate/LuaBindList.h"
#include "host/Log.h"
#include "host/lua/LuaFileLoader.h"
#include "host/lua/LuaState.h"
#include "host/scene/Engine.h"

namespace LuaGenerateTest {

class BoundState {
public:
    BoundState() {
        loader.AddSearchPath(std::string(TAVIK_SOURCE_DIR) + "/VornEngine/Runtime/Lua/?.lua");
        state.SetLoader(&loader);
        VornEngine::Core::LuaBinder::Bind(state, TavikGame::LuaGenerate::ProductionBindList());
        state.Start();
    }

    /// Runs the chunk (a function body) under pcall: its first result as
    /// text ("ok" when it returns nothing), or the error text.
    std::string Err(const std::string& body) {
        return state.Eval<std::string>("local ok, e = pcall(function() " + body +
                                       " end) if ok and e == nil then return 'ok' end return tostring(e)");
    }
    template <class R>
    R Eval(const std::string& chunk) {
        return state.Eval<R>(chunk);
    }
    void Do(const std::string& chunk) { state.DoString(chunk); }

    Host::Engine engine;
    Host::Lua::LuaFileLoader loader;
    Host::Lua::LuaState state;
};

} // namespace LuaGenerateTest
