/*
 * Builds a throwaway application under a temp folder for script-host tests. Constructing a Scratch
 * copies the script folders in, points the application paths at the temp folder, selects the
 * Develop run model and installs the list from TestBindList. Tests then add or remove scripts, and
 * may call PackForRelease to bundle what is staged at that moment and switch to Release. The run
 * model is shared by the whole process, so the destructor puts the earlier value back.
 */
#include "core/support/LuaHostTestSupport.h"

#include <fstream>

#include "Core/App/AppBehaviour.h"
#include "Core/Lua/LuaBinder.h"
#include "host/Application.h"
#include "host/bundle/Packer.h"
#include "host/lua/DebugLog.h"

namespace LuaHostTest {

namespace fs = std::filesystem;

namespace {
// Not reset by a new Scratch, so the first Probe.Count of a test continues from earlier tests in
// the same process.
int g_probeCount = 0;

void CopyTree(const fs::path& from, const fs::path& to) {
    // Needed because fs::copy creates the last folder level of the target but not its missing
    // parents.
    fs::create_directories(to);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

void RegisterTestApi(Host::Lua::LuaState& L) {
    {
        auto s = L.BeginStaticLib("Debug");
        s.RawFunction("Log", &Host::Lua::DebugLog::Log);
        s.RawFunction("LogWarning", &Host::Lua::DebugLog::LogWarning);
        s.RawFunction("LogError", &Host::Lua::DebugLog::LogError);
        s.End();
    }
    {
        auto s = L.BeginStaticLib("Probe");
        s.Static("Echo", +[](const std::string& text) { return text; });
        s.Static("Count", +[]() { return ++g_probeCount; });
        s.Static("Close", +[]() { VornEngine::Core::Lua::Close(); });
        s.End();
    }
}

void RegisterVornEngine(Host::Lua::LuaState& L) {
    L.RegisterDelegate<void()>("AppBehaviourCallback");
}
} // namespace

Scratch::Scratch() : m_savedModel(VornEngine::App::runModel) {
    const fs::path source = TAVIK_SOURCE_DIR;
    CopyTree(source / "VornEngine/Runtime/Lua", dataPath() / "VornEngine/Runtime/Lua");
    CopyTree(source / "VornEngine/Scripts/Core/Lua/Libs", dataPath() / "VornEngine/Scripts/Core/Lua/Libs");
    CopyTree(source / "LuaScripts", dataPath() / "LuaScripts");
    fs::create_directories(bundleRoot());
    Host::ApplicationPaths paths;
    paths.dataPath = dataPath().string();
    paths.persistentDataPath = (m_dir / "persistent").string();
    paths.streamingAssetsPath = (m_dir / "streaming").string();
    paths.temporaryCachePath = (m_dir / "cache").string();
    Host::Application::SetPaths(paths);
    VornEngine::App::runModel = VornEngine::AppRunModel::Develop;
    VornEngine::Core::LuaBinder::SetProductionList(TestBindList());
}

Scratch::~Scratch() { VornEngine::App::runModel = m_savedModel; }

void Scratch::WriteScript(const std::string& relative, const std::string& text) {
    fs::path file = dataPath() / "LuaScripts" / relative;
    fs::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // when the method returns. An existing script is replaced.
    std::ofstream(file, std::ios::binary) << text;
}

void Scratch::RemoveFolder(const std::string& relative) { fs::remove_all(dataPath() / relative); }

void Scratch::PackForRelease() {
    fs::path merged = m_dir / "merged";
    // Copy order sets precedence: on an equal relative path the later tree overwrites, so
    // LuaScripts wins over Libs and Libs over the base scripts.
    CopyTree(dataPath() / "VornEngine/Runtime/Lua", merged);
    CopyTree(dataPath() / "VornEngine/Scripts/Core/Lua/Libs", merged);
    CopyTree(dataPath() / "LuaScripts", merged);
    auto result = Host::BundlePacker::PackScripts(merged.string(), bundleRoot().string());
    // A failed pack returns here with the run model still Develop; the assertion leaves this
    // method, not the calling test.
    ASSERT_TRUE(result.ok()) << (result.errors.empty() ? "" : result.errors.front());
    VornEngine::App::runModel = VornEngine::AppRunModel::Release;
}

VornEngine::Core::LuaBindList TestBindList() {
    using VornEngine::Core::LuaBindStep;
    // Global and the two Module steps each need an End: the first closes VornEngine, the second
    // Empty, the last Global. Null functions appear both beside a real binding and as the sole
    // content of a module.
    return {
        LuaBindStep::Global(),
        LuaBindStep::Wrap("Debug+Probe", &RegisterTestApi),
        LuaBindStep::Module("VornEngine"),
        LuaBindStep::Wrap("AppBehaviourCallback", &RegisterVornEngine),
        LuaBindStep::Wrap("NotBuiltYet", nullptr),
        LuaBindStep::End(),
        LuaBindStep::Module("Empty"),
        LuaBindStep::Wrap("NotBuiltEither", nullptr),
        LuaBindStep::End(),
        LuaBindStep::End(),
    };
}

void WriteJournalEntryScripts(Scratch& scratch) {
    scratch.WriteScript("vornengine.lua", "entries = { 'vornengine' }\n");
    scratch.WriteScript("luascript.lua", "entries[#entries + 1] = 'luascript'\n");
}

} // namespace LuaHostTest
