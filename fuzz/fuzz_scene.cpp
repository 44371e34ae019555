// Arbitrary text loaded as a scene description (SceneManager over text, with
// every component class the runner registers), and read as the runner's
// build list. Beyond "no crash, no sanitizer report": a description either
// loads or is refused with the scene left as it was, and loading the same
// text twice builds the same tree; the build list names only files inside
// its own folder or is refused.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Scripts/Runner/Runner.h"
#include "host/Log.h"
#include "host/scene/Engine.h"
#include "host/scene/Scene.h"

namespace {

Host::Engine* g_engine = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Host::Debug::SetStderrEnabled(false);
    TavikGame::RegisterRunnerComponents();
    g_engine = new Host::Engine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    Host::SceneManager::LoadSceneFromText(R"({"name": "Base", "objects": [{"name": "base"}]})");
    const std::string before = Host::SceneManager::DumpHierarchy();
    Host::Scene first = Host::SceneManager::LoadSceneFromText(text);
    const std::string once = Host::SceneManager::DumpHierarchy();
    if (!first.IsValid()) {
        if (once != before) __builtin_trap();
    } else {
        Host::Scene second = Host::SceneManager::LoadSceneFromText(text);
        if (!second.IsValid() || Host::SceneManager::DumpHierarchy() != once) __builtin_trap();
    }

    std::vector<Host::BuildScene> scenes;
    std::string error;
    if (TavikGame::ParseBuildList(text, "/scenes", "/scenes/build.json", scenes, error)) {
        for (const Host::BuildScene& scene : scenes)
            if (scene.path.rfind("/scenes/", 0) != 0 || scene.path.find("/../") != std::string::npos) __builtin_trap();
    } else if (error.empty() || !scenes.empty()) {
        __builtin_trap();
    }
    return 0;
}
