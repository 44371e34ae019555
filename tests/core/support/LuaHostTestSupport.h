#pragma once
// A scratch application for the script host: a running engine, application
// folders under a temp folder, the Develop script folders staged from the
// source tree (the runtime's base scripts, the framework's Libs, LuaScripts)
// and a small registration list installed as LuaBinder's production list.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "Core/App/App.h"
#include "Core/Lua/Lua.h"
#include "Core/Lua/LuaBinder.h"
#include "host/scene/Engine.h"
#include "support/TempDir.h"

namespace LuaHostTest {

class Scratch {
public:
    /// Stages the three folders and sets the application paths; run model Develop.
    Scratch();
    ~Scratch();

    /// <data path>/LuaScripts/<relative> with the text (folders made as needed).
    void WriteScript(const std::string& relative, const std::string& text);
    /// Removes a staged folder (relative to the data path).
    void RemoveFolder(const std::string& relative);
    /// Packs the staged scripts (base scripts and LuaScripts merged) into
    /// script bundles under <bundle root>/lua and switches to run model Release.
    void PackForRelease();

    std::filesystem::path dataPath() const { return m_dir / "app"; }
    std::filesystem::path bundleRoot() const { return m_dir / "persistent" / "Android"; }

    Host::Engine engine;

private:
    TestSupport::TempDir m_dir;
    VornEngine::AppRunModel m_savedModel;
};

/// The registration list the script-host tests install: Debug, a static
/// library Probe (Echo, Count, Close) and VornEngine.AppBehaviourCallback.
VornEngine::Core::LuaBindList TestBindList();

/// Entry scripts that write "vornengine" and "luascript" into the global list `entries`.
void WriteJournalEntryScripts(Scratch& scratch);

} // namespace LuaHostTest
