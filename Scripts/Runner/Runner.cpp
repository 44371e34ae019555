#include "Scripts/Runner/Runner.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "Core/Console/ImmediateGuiConsole.h"
#include "Scripts/ComponentTypes.h"
#include "Scripts/LuaGenerate/LuaBindList.h"
#include "Scripts/Runner/DemoTicker.h"
#include "host/Application.h"
#include "host/Log.h"
#include "host/Resources.h"
#include "host/Time.h"
#include "host/lua/LuaState.h"
#include "host/render/Camera.h"
#include "host/platform/PlatformServices.h"
#include "host/render/SoftwareRenderer.h"
#include "host/scene/GameObject.h"
#include "host/scene/ComponentFactory.h"
#include "host/scene/Engine.h"
#include "host/scene/Scene.h"
#include "host/JsonRead.h"

namespace TavikGame {

namespace fs = std::filesystem;

namespace {

// Used when no build list is found: the launch demo.
constexpr const char* BUILT_IN_SCENE_0 = R"({
  "name": "Launch",
  "objects": [
    { "name": "Main Camera", "tag": "MainCamera", "position": [0, 1, -10],
      "components": [ { "type": "Host.Camera" } ] },
    { "name": "Launch", "components": [ { "type": "DemoTicker", "fields": { "interval": 1.0 } } ] }
  ]
})";

constexpr int EXIT_OK = 0;
constexpr int EXIT_SCENE_FAILED = 1;
constexpr int EXIT_BAD_ARGUMENTS = 2;

std::atomic<bool> g_stopRequested{false};

void OnStopSignal(int) { g_stopRequested.store(true); }

template <class T>
bool ParseNumber(const std::string& text, T& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

bool ParseSeconds(const std::string& text, double& out) {
    // from_chars for double is in g++ 12; keep the same strictness as for integers.
    return ParseNumber(text, out) && std::isfinite(out);
}

// The build list: "build.json" in `dir`.
bool ReadBuildList(const fs::path& dir, std::vector<Host::BuildScene>& out, std::string& error) {
    fs::path file = dir / "build.json";
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read the build list '" + file.string() + "'";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return ParseBuildList(text.str(), dir.string(), file.string(), out, error);
}

fs::path FindScenesDir(const RunnerOptions& o) {
    if (!o.scenes.empty()) return o.scenes;
    std::vector<fs::path> candidates;
    if (!o.resources.empty()) candidates.push_back(fs::path(o.resources).parent_path() / "scenes");
    candidates.push_back(fs::path("content") / "scenes");
    for (const auto& c : candidates) {
        std::error_code ec;
        if (fs::is_regular_file(c / "build.json", ec)) return c;
    }
    return {};
}

std::string Fixed3(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
}

} // namespace

std::string RunnerUsage() {
    return "Usage: tavik [options]\n"
           "  --data-root DIR         writable data root (default tavik-data; created when missing)\n"
           "  --resources DIR         built-in resources folder\n"
           "  --device-profile FILE   device profile JSON (default: an Android phone)\n"
           "  --scene N               build index of the start scene (default 0)\n"
           "  --scenes DIR            folder with the build list build.json (default: scenes next to\n"
           "                          the resources folder, then content/scenes, then the built-in scene 0)\n"
           "  --app-data DIR          application data folder (default: the working folder)\n"
           "  --streaming-assets DIR  raw data folder (default: <app data>/content/streaming)\n"
           "  --frames N              frames to run (default: until the game quits)\n"
           "  --dt S                  step the clock by exactly S seconds per frame (fast, deterministic)\n"
           "  --fps F                 real-time frame rate when --dt is absent (default 30)\n"
           "  --log FILE              mirror the log into FILE\n"
           "  --snapshot FILE         after the frames, render the main camera's view into FILE (PNG)\n"
           "  --platform-standins FILE\n"
           "                          script the platform services' stand-ins (sign-ins, attribution,\n"
           "                          messaging) with the JSON FILE (default: nobody signs in)\n"
           "  --script-discovery FILE write each platform script member read that nothing answers,\n"
           "                          once, as module.class.member lines into FILE\n"
           "  --log-console           add the testers' on-screen log console (hidden; three fingers show it)\n"
           "  --help                  show this text\n"
           "Exit status: 0 after a clean quit, 1 when the start scene cannot be loaded, 2 on bad arguments.\n";
}

ParseResult ParseRunnerArguments(const std::vector<std::string>& args) {
    ParseResult r;
    RunnerOptions& o = r.options;
    auto fail = [&](std::string why) {
        r.ok = false;
        r.error = std::move(why);
        return r;
    };
    bool sawDt = false, sawFps = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string flag = args[i];
        std::string value;
        bool inlineValue = false;
        if (size_t eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = flag.substr(eq + 1);
            flag = flag.substr(0, eq);
            inlineValue = true;
        }
        if (flag == "--help" || flag == "-h") {
            if (inlineValue) return fail("--help takes no value");
            o.help = true;
            continue;
        }
        if (flag == "--log-console") {
            if (inlineValue) return fail("--log-console takes no value");
            o.logConsole = true;
            continue;
        }
        static const char* const withValue[] = {"--data-root", "--resources", "--device-profile", "--scene",
                                                "--scenes",    "--app-data",  "--streaming-assets", "--frames",
                                                "--dt",        "--fps",       "--log",       "--snapshot",
                                                "--platform-standins", "--script-discovery"};
        bool known = false;
        for (const char* f : withValue) known = known || flag == f;
        if (!known) return fail("unknown flag '" + args[i] + "'");
        if (!inlineValue) {
            if (i + 1 >= args.size()) return fail(flag + " needs a value");
            value = args[++i];
        }
        if (flag == "--data-root" || flag == "--resources" || flag == "--device-profile" || flag == "--scenes" ||
            flag == "--app-data" || flag == "--streaming-assets" || flag == "--log" || flag == "--snapshot" ||
            flag == "--platform-standins" || flag == "--script-discovery") {
            if (value.empty()) return fail(flag + " needs a non-empty value");
            if (flag == "--data-root") o.dataRoot = value;
            else if (flag == "--resources") o.resources = value;
            else if (flag == "--device-profile") o.deviceProfile = value;
            else if (flag == "--scenes") o.scenes = value;
            else if (flag == "--app-data") o.appData = value;
            else if (flag == "--streaming-assets") o.streamingAssets = value;
            else if (flag == "--snapshot") o.snapshot = value;
            else if (flag == "--platform-standins") o.platformStandins = value;
            else if (flag == "--script-discovery") o.scriptDiscovery = value;
            else o.logFile = value;
        } else if (flag == "--scene") {
            int n = 0;
            if (!ParseNumber(value, n) || n < 0) return fail("--scene needs a build index >= 0, got '" + value + "'");
            o.scene = n;
        } else if (flag == "--frames") {
            int n = 0;
            if (!ParseNumber(value, n) || n < 0) return fail("--frames needs a whole number >= 0, got '" + value + "'");
            o.frames = n;
        } else if (flag == "--dt") {
            double s = 0;
            if (!ParseSeconds(value, s) || s <= 0.0 || s > 10.0)
                return fail("--dt needs seconds greater than 0 and at most 10, got '" + value + "'");
            o.dt = s;
            sawDt = true;
        } else if (flag == "--fps") {
            double f = 0;
            if (!ParseSeconds(value, f) || f <= 0.0 || f > 1000.0)
                return fail("--fps needs a rate greater than 0 and at most 1000, got '" + value + "'");
            o.fps = f;
            sawFps = true;
        }
    }
    if (sawDt && sawFps) return fail("--dt and --fps cannot be combined: --dt steps a virtual clock");
    r.ok = true;
    return r;
}

bool ParseBuildList(std::string_view text, const std::string& dir, const std::string& file,
                    std::vector<Host::BuildScene>& out, std::string& error) {
    nlohmann::json doc = Host::JsonRead::Parse(text, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
        error = "the build list '" + file + "' must be a JSON object with an array \"scenes\"";
        return false;
    }
    std::vector<Host::BuildScene> scenes;
    for (const auto& entry : doc["scenes"]) {
        if (!entry.is_string() || entry.get<std::string>().empty()) {
            error = "the build list '" + file + "' holds an entry that is not a file name";
            return false;
        }
        const std::string name = entry.get<std::string>();
        const fs::path relative = fs::path(name).lexically_normal();
        if (name.find('\0') != std::string::npos || relative.is_absolute() || relative.has_root_name() ||
            (!relative.empty() && *relative.begin() == "..")) {
            error = "the build list '" + file + "' names a scene outside its folder";
            return false;
        }
        scenes.push_back(Host::BuildScene::File((fs::path(dir) / relative).lexically_normal().string()));
    }
    out.insert(out.end(), scenes.begin(), scenes.end());
    return true;
}

void RegisterRunnerComponents() {
    RegisterComponentTypes();
    Host::ComponentFactory::Register<DemoTicker>("DemoTicker");
}

// ---- script discovery ----
const std::vector<std::string>& PlatformScriptModules() {
    static const std::vector<std::string> modules = {"Host", "UIToolkit", "TouchCamera", "System", "VideoTexture",
                                                     "Tween"};
    return modules;
}

bool StartScriptDiscovery(const std::string& file, std::string& error) {
    if (file.empty()) {
        Host::Lua::LuaState::SetDiscovery({}, nullptr);
        return true;
    }
    auto out = std::make_shared<std::ofstream>(file, std::ios::binary | std::ios::trunc);
    if (!*out) {
        error = "cannot write the script discovery file '" + file + "'";
        return false;
    }
    auto seen = std::make_shared<std::set<std::string>>();
    Host::Lua::LuaState::SetDiscovery(PlatformScriptModules(), [out, seen](const std::string& name) {
        if (!seen->insert(name).second) return;
        *out << name << '\n';
        out->flush();
    });
    return true;
}

int RunRunner(const RunnerOptions& o, std::ostream& out, std::ostream& err) {
    auto bad = [&](const std::string& why) {
        err << "tavik: " << why << "\n";
        return EXIT_BAD_ARGUMENTS;
    };
    std::error_code ec;

    if (!o.logFile.empty()) {
        std::ofstream probe(o.logFile, std::ios::app);
        if (!probe) return bad("cannot write the log file '" + o.logFile + "'");
        probe.close();
        Host::Debug::SetLogFile(o.logFile);
    }
    if (std::string why; !StartScriptDiscovery(o.scriptDiscovery, why)) return bad(why);
    if (!o.resources.empty() && !fs::is_directory(o.resources, ec))
        return bad("the resources folder '" + o.resources + "' does not exist");

    fs::path dataRoot = fs::absolute(o.dataRoot, ec);
    fs::create_directories(dataRoot, ec);
    if (!fs::is_directory(dataRoot, ec)) return bad("cannot create the data root '" + o.dataRoot + "'");
    fs::path appData = fs::absolute(o.appData.empty() ? fs::current_path(ec) : fs::path(o.appData), ec);
    fs::path streaming = o.streamingAssets.empty() ? appData / "content" / "streaming" : fs::absolute(o.streamingAssets, ec);
    Host::ApplicationPaths paths;
    paths.persistentDataPath = dataRoot.lexically_normal().string();
    paths.dataPath = appData.lexically_normal().string();
    paths.streamingAssetsPath = streaming.lexically_normal().string();
    paths.temporaryCachePath = (dataRoot / "cache").lexically_normal().string();
    fs::create_directories(paths.temporaryCachePath, ec);
    Host::Application::SetPaths(paths);

    if (!o.platformStandins.empty() && !Host::PlatformServices::ConfigureFromFile(o.platformStandins))
        return bad("the platform stand-ins '" + o.platformStandins + "' cannot be used (see the log)");

    if (!o.deviceProfile.empty()) {
        if (!Host::Application::LoadDeviceProfile(o.deviceProfile))
            return bad("the device profile '" + o.deviceProfile + "' cannot be used (see the log)");
    } else {
        Host::Application::SetDeviceProfile(Host::DeviceProfile::AndroidDefault());
    }

    std::vector<Host::BuildScene> build;
    fs::path scenesDir = FindScenesDir(o);
    if (!scenesDir.empty()) {
        std::string why;
        if (!ReadBuildList(scenesDir, build, why)) return bad(why);
    } else if (!o.scenes.empty()) {
        return bad("the scenes folder '" + o.scenes + "' has no build.json");
    } else {
        build.push_back(Host::BuildScene::Inline(BUILT_IN_SCENE_0));
    }
    if (o.scene >= static_cast<int>(build.size()))
        return bad("--scene " + std::to_string(o.scene) + " is out of range: the build list has " +
                   std::to_string(build.size()) + " scenes");

    RegisterRunnerComponents();
    LuaGenerate::InstallLuaBindList();
    if (!o.resources.empty()) Host::Resources::SetRoot(fs::absolute(o.resources, ec).lexically_normal().string());

    Host::Engine::Options engineOptions;
    engineOptions.virtualClock = o.dt.has_value();
    Host::Engine engine(engineOptions);
    Host::SceneManager::SetBuildScenes(build);
    Host::Debug::Log("tavik: platform " + std::string(Host::ToString(Host::Application::platform())) +
                     ", device '" + Host::SystemInfo::deviceModel() + "', data root '" +
                     Host::Application::persistentDataPath() + "'");
    Host::Scene start = Host::SceneManager::LoadScene(o.scene);
    if (!start.IsValid()) {
        err << "tavik: the start scene (build index " << o.scene << ") could not be loaded (see the log)\n";
        return EXIT_SCENE_FAILED;
    }
    if (o.logConsole) Host::GameObject::Create("ImmediateGuiConsole")->AddComponent<VornConsole::ImmediateGuiConsole>();

    g_stopRequested.store(false);
    auto previousInt = std::signal(SIGINT, OnStopSignal);
    auto previousTerm = std::signal(SIGTERM, OnStopSignal);
    auto started = std::chrono::steady_clock::now();
    int frames = 0;
    if (o.dt) {
        int limit = o.frames.value_or(-1);
        while ((limit < 0 || frames < limit) && engine.isRunning() && !g_stopRequested.load()) {
            engine.Step(static_cast<float>(*o.dt));
            ++frames;
        }
    } else {
        frames = engine.RunRealTime(static_cast<float>(o.fps), o.frames.value_or(-1),
                                    [] { return g_stopRequested.load(); });
    }
    double realSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);

    if (!o.snapshot.empty()) {
        Host::Camera* camera = Host::Camera::main();
        if (!camera) camera = Host::Object::FindObjectOfType<Host::Camera>(true);
        if (!camera || !Host::SoftwareRenderer::Snapshot(*camera, o.snapshot)) {
            err << "tavik: no snapshot written to '" << o.snapshot << "': "
                << (camera ? "the file could not be written" : "the scene has no camera") << "\n";
            engine.Quit();
            return EXIT_SCENE_FAILED;
        }
        out << "Snapshot: " << o.snapshot << "\n";
    }
    out << Host::SceneManager::DumpHierarchy();
    out << "Summary: frames=" << frames << " simulated=" << Fixed3(Host::Time::timeAsDouble())
        << "s real=" << Fixed3(realSeconds) << "s\n";
    out.flush();
    engine.Quit();
    return EXIT_OK;
}

int RunnerMain(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    ParseResult parsed = ParseRunnerArguments(args);
    if (!parsed.ok) {
        std::cerr << "tavik: " << parsed.error << "\n" << RunnerUsage();
        return EXIT_BAD_ARGUMENTS;
    }
    if (parsed.options.help) {
        std::cout << RunnerUsage();
        return EXIT_OK;
    }
    return RunRunner(parsed.options, std::cout, std::cerr);
}

} // namespace TavikGame
