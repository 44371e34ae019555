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
#include "Core/Native/NativeAndroid.h"
#include "Scripts/ComponentTypes.h"
#include "Scripts/LuaGenerate/LuaBindList.h"
#include "Scripts/Runner/DemoTicker.h"
#include "Scripts/SDK/GameSDK.h"
#include "host/Application.h"
#include "host/Log.h"
#include "host/Resources.h"
#include "host/Time.h"
#include "host/android/AndroidStandIn.h"
#include "host/lua/LuaState.h"
#include "host/render/Camera.h"
#include "host/platform/PlatformServices.h"
#include "host/render/SoftwareRenderer.h"
#include "host/scene/GameObject.h"
#include "host/scene/ComponentFactory.h"
#include "host/scene/Engine.h"
#include "host/scene/Scene.h"
#include "host/JsonRead.h"
#include "host/KeyValueStore.h"
#include "host/RoadTrace.h"
#include "host/android/AndroidStandIn.h"
#include "host/android/JavaBridge.h"
#include "Scripts/Common/BuildSettings.h"
#include "Scripts/MainGame.h"
#include "Scripts/Scene/SceneBase.h"
#include "Scripts/Scene/SceneName.h"
#include "Scripts/Scene/SceneState.h"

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

constexpr int EXIT_OK = RUNNER_EXIT_OK;
constexpr int EXIT_SCENE_FAILED = RUNNER_EXIT_SCENE_FAILED;
constexpr int EXIT_BAD_ARGUMENTS = RUNNER_EXIT_BAD_ARGUMENTS;

// Shared by the signal handler and the frame loops. It outlives a run, so RunRunner has to clear
// it before each one.
std::atomic<bool> g_stopRequested{false};

// Only sets the flag, because little else is allowed in a signal handler. The loop sees it between
// two frames, so the preferences are still saved and the trace is still ended in the usual way.
void OnStopSignal(int) { g_stopRequested.store(true); }

template <class T>
bool ParseNumber(const std::string& text, T& out) {
    if (text.empty()) return false;
    // from_chars stops at the first character it cannot use, so success alone is not enough: "30x"
    // yields 30 with end at the "x" and is refused by the second test. Leading blanks and a plus
    // sign fail outright, and so does a number too large for T. Since "30x" has already written 30
    // to out, callers parse into a local and copy it only on success.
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
    // A folder given by the user is returned unchecked. If it has no build list, ReadBuildList
    // then fails with a message, where searching on would silently run other scenes.
    if (!o.scenes.empty()) return o.scenes;
    std::vector<fs::path> candidates;
    // Resources at "game/res" make "game/scenes" the first candidate; the folder below the working
    // directory comes second.
    if (!o.resources.empty()) candidates.push_back(fs::path(o.resources).parent_path() / "scenes");
    candidates.push_back(fs::path("content") / "scenes");
    for (const auto& c : candidates) {
        // With an error code the test does not throw, so a candidate that cannot be examined
        // counts as absent.
        std::error_code ec;
        if (fs::is_regular_file(c / "build.json", ec)) return c;
    }
    // An empty path tells RunRunner to use the built-in scene.
    return {};
}

std::string Fixed3(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
}

// ---- the road options: build settings, stand-ins, trace, stop conditions ----

// The road options' flags; true when `flag` is one (error set for a bad value).
bool ParseRoadOption(const std::string& flag, const std::string& value, RunnerOptions& o, std::string& error) {
    // The return value only says that the flag belongs to this group. A bad value also returns
    // true, with error set: "--timeout 0" gives true, a message and an untouched o.timeout. The
    // caller has to look at error as well.
    if (flag == "--build-settings" || flag == "--standins" || flag == "--trace" || flag == "--until-scene") {
        if (value.empty()) error = flag + " needs a non-empty value";
        else if (flag == "--build-settings") o.buildSettings = value;
        else if (flag == "--standins") o.standins = value;
        else if (flag == "--trace") o.trace = value;
        else o.untilScene = value;
        return true;
    }
    if (flag == "--timeout") {
        double s = 0;
        if (!ParseSeconds(value, s) || s <= 0.0 || s > 86400.0)
            error = "--timeout needs seconds greater than 0 and at most 86400, got '" + value + "'";
        else o.timeout = s;
        return true;
    }
    return false;
}

// What a scenario's stand-in file holds for later in the start-up: the
// Android stand-in's settings (the stand-in is made with the engine) and
// whether the main expansion file is on the device.
struct RoadStandins {
    std::optional<std::string> androidConfig;
    // Three states: absent leaves the choice to placeMainExpansionFile, while an explicit false
    // overrides it.
    std::optional<bool> mainExpansionFile;
};

fs::path RelativeTo(const fs::path& file, const std::string& path) {
    const fs::path p(path);
    return p.is_absolute() ? p : file.parent_path() / p;
}

// Applies the stand-in file: {"deviceProfile": FILE or {...}, "platform": {...}, "android": {...},
// "mainExpansionFile": bool}.
// The device profile only when none was given on the command line.
bool ApplyStandinFile(const RunnerOptions& o, RoadStandins& out, std::string& error) {
    const fs::path file = fs::absolute(o.standins);
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read the stand-in file '" + o.standins + "'";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    const nlohmann::json doc = Host::JsonRead::Parse(text.str(), false);
    // A syntax error shows up as a discarded document, so this test has to come before any member
    // is read.
    if (doc.is_discarded() || !doc.is_object()) {
        error = "the stand-in file '" + o.standins + "' is not a JSON object";
        return false;
    }
    // Runs over all members before the first one is applied, so a misspelt name stops the run with
    // no setting changed. A failure further down can leave earlier members already applied.
    for (const auto& [key, value] : doc.items())
        if (key != "deviceProfile" && key != "platform" && key != "android" && key != "mainExpansionFile") {
            error = "the stand-in file '" + o.standins + "' has an unknown member \"" + key + "\"";
            return false;
        }
    // RunRunner has set a profile by now, and this one replaces it. With --device-profile given,
    // the member is skipped without even a check of its type.
    if (doc.contains("deviceProfile") && o.deviceProfile.empty()) {
        const nlohmann::json& profile = doc["deviceProfile"];
        // Stays false for a member that is neither text nor an object, so a number or null ends in
        // the same error as an unusable profile.
        bool ok = false;
        if (profile.is_string()) {
            ok = Host::Application::LoadDeviceProfile(RelativeTo(file, profile.get<std::string>()).string());
        } else if (profile.is_object()) {
            std::string why;
            if (auto parsed = Host::DeviceProfile::FromJson(profile.dump(), &why)) {
                Host::Application::SetDeviceProfile(*parsed);
                ok = true;
            } else {
                Host::Debug::LogError("tavik: the stand-ins' device profile: " + why);
            }
        }
        if (!ok) {
            error = "the stand-in file '" + o.standins + "' has a device profile that cannot be used (see the log)";
            return false;
        }
    }
    if (doc.contains("platform") && !Host::PlatformServices::Configure(doc["platform"], o.standins)) {
        error = "the stand-in file '" + o.standins + "' has platform stand-ins that cannot be used (see the log)";
        return false;
    }
    if (doc.contains("android")) {
        if (!doc["android"].is_object()) {
            error = "the stand-in file '" + o.standins + "' has an Android stand-in that is not an object";
            return false;
        }
        out.androidConfig = doc["android"].dump();
    }
    if (doc.contains("mainExpansionFile")) {
        if (!doc["mainExpansionFile"].is_boolean()) {
            error = "the stand-in file '" + o.standins + "' has a \"mainExpansionFile\" that is not true or false";
            return false;
        }
        out.mainExpansionFile = doc["mainExpansionFile"].get<bool>();
    }
    return true;
}

// Build settings and trace file; false with the reason.
bool ApplyRoadFiles(const RunnerOptions& o, std::string& error) {
    // An option left empty is skipped, so a run without either of these succeeds here without
    // touching anything.
    if (!o.buildSettings.empty() && !BuildSettings::UseFile(fs::absolute(o.buildSettings).string())) {
        error = "the build settings '" + o.buildSettings + "' cannot be used (see the log)";
        return false;
    }
    if (!o.trace.empty() && !Host::RoadTrace::Open(o.trace, &error)) return false;
    return true;
}

// Watches every frame for the ends of a run other than a quit: the
// --until-scene scene active (the run ends at the next frame's start, so
// one whole frame ran with it), a restart request, --timeout.
class RoadWatch {
public:
    // `android`: this run's Android side, whose count of restart requests is watched.
    RoadWatch(const RunnerOptions& o, const Host::AndroidStandIn& android)
        : m_options(o), m_started(std::chrono::steady_clock::now()), m_android(android),
          m_restartsBefore(android.restarts()) {}

    // Before each frame: true to stop now.
    bool BeforeFrame() {
        // Opens the trace's frame before any test, so a call that ends the run has also begun a
        // frame in the trace.
        Host::RoadTrace::BeginFrame(Host::Time::frameCount(), Host::Time::timeAsDouble());
        // An end is final: once a status is set, later calls repeat the answer and keep the first
        // reason.
        if (m_status) return true;
        // The flag is tested here but set at the bottom of this method, which is what gives the
        // scene its whole frame. If the call before frame 11 finds the scene active, frame 11
        // still runs and the call before frame 12 ends the run. A reached scene also wins over a
        // restart or a timeout noticed in the same call.
        if (m_untilReached) return End(EXIT_OK, "until-scene");
        if (RestartRequested()) return End(RUNNER_EXIT_RESTART, "restart");
        // Real time since the watch was made, which is after the start scene was loaded, so
        // start-up does not count. The clock is read only between frames; a long frame can
        // therefore run past the limit.
        if (m_options.timeout &&
            std::chrono::duration<double>(std::chrono::steady_clock::now() - m_started).count() >= *m_options.timeout)
            return End(RUNNER_EXIT_TIMEOUT, "timeout");
        if (!m_options.untilScene.empty() && SceneActive(m_options.untilScene)) m_untilReached = true;
        return false;
    }
    // The status and reason of a watched end (nullopt: none).
    std::optional<int> status() const { return m_status; }
    const std::string& reason() const { return m_reason; }

private:
    // Returns true so that BeforeFrame can record the end and report it in one statement.
    bool End(int status, const char* reason) {
        m_status = status;
        m_reason = reason;
        return true;
    }

    static bool SceneActive(const std::string& name) {
        // Walks the enum by number, so the scenes from InitScene to BattleScene have to stay
        // contiguous. A name found here is answered by the game root alone and never reaches the
        // engine scene test below; other names are compared with the engine's active scene.
        for (int i = static_cast<int>(SceneName::InitScene); i <= static_cast<int>(SceneName::BattleScene); ++i) {
            const auto scene = static_cast<SceneName>(i);
            if (name != ToString(scene)) continue;
            // Current(), not Instance(): looking must not make a game root in
            // the launch scene (the one of build scene 1 would be a second).
            if (!MainGame::Current()) return false;
            try {
                const SceneBase* s = MainGame::GetScene(scene);
                return s && s->sceneState == SceneState::Active;
            } catch (const std::exception&) {
                return false;  // the game root has no such scene (yet)
            }
        }
        const Host::Scene active = Host::SceneManager::GetActiveScene();
        return active.IsValid() && active.name() == name;
    }

    // A call of the plugin's core.Utils "restart" since the last look.
    bool RestartRequested() const { return m_android.restarts() > m_restartsBefore; }

    // Options and Android side are held by reference and must outlive the watch. RunRunner
    // declares the watch after the Android side, so the watch is destroyed first.
    const RunnerOptions& m_options;
    std::chrono::steady_clock::time_point m_started;
    const Host::AndroidStandIn& m_android;
    // The count at construction. With 2 here, a later count of 3 ends the run, while the first two
    // requests do not.
    int m_restartsBefore;
    bool m_untilReached = false;
    std::optional<int> m_status;
    std::string m_reason;
};

} // namespace

// Printed for --help and after a bad argument. The text is separate from the parsing, so a new
// flag or a changed range or default has to be entered here by hand.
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
           "  --build-settings FILE   build settings JSON (appId, live and dev configuration endpoints)\n"
           "                          instead of the built-in Config/BuildSettings\n"
           "  --standins FILE         a scenario's stand-ins: {\"deviceProfile\": FILE or {...},\n"
           "                          \"platform\": {...}, \"android\": {...}} (see docs/road-trace.md)\n"
           "  --trace FILE            write the road trace, one JSON line per step (docs/road-trace.md)\n"
           "  --until-scene NAME      end with status 0 at the first frame after the scene NAME is active\n"
           "                          (InitScene, LoginScene, MainScene, ... or an engine scene's name)\n"
           "  --timeout S             end with status 3 after S seconds of real time\n"
           "  --help                  show this text\n"
           "Exit status: 0 after a clean quit, --frames done or the --until-scene scene reached;\n"
           "  1 when the start scene cannot be loaded (or the snapshot cannot be written);\n"
           "  2 on bad arguments; 3 when --timeout ran out; 4 when the game asked for a restart\n"
           "  (Utils.Restart: start it again to go on).\n";
}

ParseResult ParseRunnerArguments(const std::vector<std::string>& args) {
    ParseResult r;
    RunnerOptions& o = r.options;
    // Marks the shared result as failed and returns a copy, so a caller can write "return
    // fail(...)". Options parsed before the bad one remain in it; ok is what tells the caller not
    // to use them.
    auto fail = [&](std::string why) {
        r.ok = false;
        r.error = std::move(why);
        return r;
    };
    bool sawDt = false, sawFps = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string flag = args[i];
        std::string value;
        // Tells "--log=", which gives an empty value, from "--log", whose value is the next
        // argument.
        bool inlineValue = false;
        // Only a flag that begins with two dashes is split, and only at its first "=": "--log=a=b"
        // gives the flag "--log" and the value "a=b". "-h=x" stays whole and is refused as
        // unknown.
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
        // The gate for flags with a value. One that is missing here is refused before its handler
        // is reached, and one listed here without a handler below would be accepted and have no
        // effect, so the two have to change together.
        static const char* const withValue[] = {"--data-root", "--resources", "--device-profile", "--scene",
                                                "--scenes",    "--app-data",  "--streaming-assets", "--frames",
                                                "--dt",        "--fps",       "--log",       "--snapshot",
                                                "--platform-standins", "--script-discovery", "--build-settings",
                                                "--standins", "--trace", "--until-scene", "--timeout"};
        bool known = false;
        for (const char* f : withValue) known = known || flag == f;
        if (!known) return fail("unknown flag '" + args[i] + "'");
        if (!inlineValue) {
            if (i + 1 >= args.size()) return fail(flag + " needs a value");
            // Takes the next argument whatever it looks like. That lets "--scene -1" reach the
            // range check and get its specific message.
            value = args[++i];
        }
        if (ParseRoadOption(flag, value, o, r.error)) {
            // True covers good and bad values alike, so error decides. It is still empty from
            // before, because every earlier failure has already returned.
            if (!r.error.empty()) {
                r.ok = false;
                return r;
            }
            continue;
        }
        if (flag == "--data-root" || flag == "--resources" || flag == "--device-profile" || flag == "--scenes" ||
            flag == "--app-data" || flag == "--streaming-assets" || flag == "--log" || flag == "--snapshot" ||
            flag == "--platform-standins" || flag == "--script-discovery") {
            if (value.empty()) return fail(flag + " needs a non-empty value");
            // The closing else of this chain stands for --log. A new flag added to the condition
            // above needs its own branch, or its value would become the log file. A flag given
            // twice keeps the last value.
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
            // Only the lower bound can be tested here; RunRunner checks the upper one when it
            // knows the build list.
            if (!ParseNumber(value, n) || n < 0) return fail("--scene needs a build index >= 0, got '" + value + "'");
            o.scene = n;
        } else if (flag == "--frames") {
            int n = 0;
            // Zero is valid: with --dt, the start scene is loaded and the hierarchy printed
            // without a single step.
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
    // Tested after the loop, so the order of the two flags does not matter. It needs the saw flags
    // because o.fps holds a rate even when --fps is absent.
    if (sawDt && sawFps) return fail("--dt and --fps cannot be combined: --dt steps a virtual clock");
    r.ok = true;
    return r;
}

bool ParseBuildList(std::string_view text, const std::string& dir, const std::string& file,
                    std::vector<Host::BuildScene>& out, std::string& error) {
    nlohmann::json doc = Host::JsonRead::Parse(text, false);
    // The order of the tests matters: the type is settled before a member is looked up, and the
    // member is known to exist before its own type is read.
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
        error = "the build list '" + file + "' must be a JSON object with an array \"scenes\"";
        return false;
    }
    // Gathered apart and appended only at the end, so a bad entry leaves out unchanged. Scenes
    // already in out keep their build indexes and the new ones follow them.
    std::vector<Host::BuildScene> scenes;
    for (const auto& entry : doc["scenes"]) {
        if (!entry.is_string() || entry.get<std::string>().empty()) {
            error = "the build list '" + file + "' holds an entry that is not a file name";
            return false;
        }
        const std::string name = entry.get<std::string>();
        // Resolves "." and ".." in the text alone, without the disk. "a/../b.json" becomes
        // "b.json" and is accepted; "a/../../b.json" becomes "../b.json" and is refused below by
        // its first part.
        const fs::path relative = fs::path(name).lexically_normal();
        // JSON text can hold a NUL character, at which a C-string file call would cut the name
        // short. The empty test guards the dereference of begin().
        if (name.find('\0') != std::string::npos || relative.is_absolute() || relative.has_root_name() ||
            (!relative.empty() && *relative.begin() == "..")) {
            error = "the build list '" + file + "' names a scene outside its folder";
            return false;
        }
        // The position in the array becomes the build index that --scene selects, so reordering
        // the list changes what a number means.
        scenes.push_back(Host::BuildScene::File((fs::path(dir) / relative).lexically_normal().string()));
    }
    out.insert(out.end(), scenes.begin(), scenes.end());
    return true;
}

// Has to run before a scene is loaded, since scene files name components by their registered type.
// "DemoTicker" is the spelling the built-in scene uses.
void RegisterRunnerComponents() {
    RegisterComponentTypes();
    Host::ComponentFactory::Register<DemoTicker>("DemoTicker");
}

// ---- script discovery ----
const std::vector<std::string>& PlatformScriptModules() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<std::string> modules = {"Host", "UIToolkit", "TouchCamera", "System", "VideoTexture",
                                                     "Tween"};
    return modules;
}

bool StartScriptDiscovery(const std::string& file, std::string& error) {
    // RunRunner calls this without the option too; the call then removes a hook that an earlier
    // run in the same process installed.
    if (file.empty()) {
        Host::Lua::LuaState::SetDiscovery({}, nullptr);
        return true;
    }
    // std::function needs a copyable callable and a stream cannot be copied, so the stream and the
    // set of names are shared. They live as long as a copy of the hook does.
    auto out = std::make_shared<std::ofstream>(file, std::ios::binary | std::ios::trunc);
    if (!*out) {
        error = "cannot write the script discovery file '" + file + "'";
        return false;
    }
    auto seen = std::make_shared<std::set<std::string>>();
    Host::Lua::LuaState::SetDiscovery(PlatformScriptModules(), [out, seen](const std::string& name) {
        // insert reports false for a name already present, so each name is written once, in the
        // order of first reads.
        if (!seen->insert(name).second) return;
        *out << name << '\n';
        // Flushed line by line, so the names found so far are in the file even if the run ends
        // abruptly.
        out->flush();
    });
    return true;
}

int RunRunner(const RunnerOptions& o, std::ostream& out, std::ostream& err) {
    // Declared first and so destroyed last, after the engine and the preferences. It covers the
    // early returns; a full run closes the trace explicitly before that.
    struct TraceCloser {
        ~TraceCloser() { Host::RoadTrace::Close(); }
    } closeTraceAtEnd;
    auto bad = [&](const std::string& why) {
        err << "tavik: " << why << "\n";
        return EXIT_BAD_ARGUMENTS;
    };
    // Passed to file system calls so that they do not throw. Its value is never read: where a
    // failure matters, a later test of the folder or file decides.
    std::error_code ec;

    if (!o.logFile.empty()) {
        // Append mode tests for writing and creates a missing file without emptying an existing
        // one.
        std::ofstream probe(o.logFile, std::ios::app);
        if (!probe) return bad("cannot write the log file '" + o.logFile + "'");
        probe.close();
        Host::Debug::SetLogFile(o.logFile);
    }
    if (std::string why; !StartScriptDiscovery(o.scriptDiscovery, why)) return bad(why);
    if (!o.resources.empty() && !fs::is_directory(o.resources, ec))
        return bad("the resources folder '" + o.resources + "' does not exist");

    // Made absolute once, so the paths derived from it keep their meaning if the working folder
    // changes. A data root "/w/data" puts the cache in "/w/data/cache".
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
    // The user state ("prefs.json": the account id, the chosen server, ...)
    // lives in the data root, so a second start finds what the first stored.
    Host::PlayerPrefs::Open(dataRoot);
    // Sits between the trace closer and the engine, so the preferences close after the engine is
    // destroyed and before the trace closer runs.
    struct PrefsCloser {
        ~PrefsCloser() { Host::PlayerPrefs::Close(); }
    } closePrefsAtEnd;

    if (!o.platformStandins.empty() && !Host::PlatformServices::ConfigureFromFile(o.platformStandins))
        return bad("the platform stand-ins '" + o.platformStandins + "' cannot be used (see the log)");

    if (!o.deviceProfile.empty()) {
        if (!Host::Application::LoadDeviceProfile(o.deviceProfile))
            return bad("the device profile '" + o.deviceProfile + "' cannot be used (see the log)");
    } else {
        Host::Application::SetDeviceProfile(Host::DeviceProfile::AndroidDefault());
    }
    RoadStandins standins;
    {
        std::string why;
        // Applied after --platform-standins, so a "platform" member here is configured second.
        if (!o.standins.empty() && !ApplyStandinFile(o, standins, why)) return bad(why);
        if (!ApplyRoadFiles(o, why)) return bad(why);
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
    // A list of two scenes allows 0 and 1. An empty list refuses index 0 too, so LoadScene is not
    // called with an index outside the list.
    if (o.scene >= static_cast<int>(build.size()))
        return bad("--scene " + std::to_string(o.scene) + " is out of range: the build list has " +
                   std::to_string(build.size()) + " scenes");

    RegisterRunnerComponents();
    LuaGenerate::InstallLuaBindList();
    TavikGame::GameSDK::RegisterChannels();
    if (!o.resources.empty()) Host::Resources::SetRoot(fs::absolute(o.resources, ec).lexically_normal().string());

    Host::Engine::Options engineOptions;
    // Goes with the choice of loop below: --dt steps the engine by a given amount, and without it
    // RunRealTime paces the frames.
    engineOptions.virtualClock = o.dt.has_value();
    Host::Engine engine(engineOptions);
    // The Android side of the native bridge (plugin, expansion downloader) for
    // the whole run; by default the main expansion file is already on the
    // device, as after an install from the store.
    struct AndroidSide {
        AndroidSide() { VornEngine::Core::NativeAndroid::Reset(); }
        // What the bridge kept (handles, paths, the listener) goes with this run's Java side.
        ~AndroidSide() { VornEngine::Core::NativeAndroid::Reset(); }
        Host::AndroidStandIn standIn;
    } androidSide;
    Host::AndroidStandIn& android = androidSide.standIn;
    if (standins.androidConfig && !android.LoadConfigText(*standins.androidConfig, o.standins))
        return bad("the stand-in file '" + o.standins + "' has an Android stand-in that cannot be used (see the log)");
    if (standins.mainExpansionFile.value_or(o.placeMainExpansionFile)) {
        const fs::path obb = android.MainObbFile();
        fs::create_directories(obb.parent_path(), ec);
        // An existing file is left as it is. The temporary stream closes at the end of the
        // statement, so the next test sees the finished file.
        if (!fs::exists(obb, ec)) std::ofstream(obb, std::ios::binary) << "main expansion file\n";
        // Only logged: the run goes on without the file. A folder of that name also ends up here,
        // since it exists but is not a regular file.
        if (!fs::is_regular_file(obb, ec))
            Host::Debug::LogError("tavik: the main expansion file '" + obb.string() + "' could not be written");
    }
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

    // Cleared before the handlers are installed; the other way round, a signal arriving in between
    // would be lost.
    g_stopRequested.store(false);
    // The earlier handlers are kept and put back after the loop, so a program that calls RunRunner
    // gets its own handling back.
    auto previousInt = std::signal(SIGINT, OnStopSignal);
    auto previousTerm = std::signal(SIGTERM, OnStopSignal);
    auto started = std::chrono::steady_clock::now();
    int frames = 0;
    // Made right before the loop, because its construction starts the timeout and takes the
    // restart count.
    RoadWatch watch(o, android);
    if (o.dt) {
        int limit = o.frames.value_or(-1);
        // BeforeFrame comes last because it has side effects: it opens a trace frame and may end
        // the run. With a limit of 3 it is called before frames 1, 2 and 3; then "frames < limit"
        // fails and it is not called a fourth time. A limit of -1 means none.
        while ((limit < 0 || frames < limit) && engine.isRunning() && !g_stopRequested.load() && !watch.BeforeFrame()) {
            engine.Step(static_cast<float>(*o.dt));
            ++frames;
        }
    } else {
        // The signal flag is tested first, so BeforeFrame is not called once a stop was asked for.
        frames = engine.RunRealTime(static_cast<float>(o.fps), o.frames.value_or(-1),
                                    [&watch] { return g_stopRequested.load() || watch.BeforeFrame(); });
    }
    // Only a watched end can give another status here; a quit, a signal and a used-up frame count
    // all give EXIT_OK and differ only in the reason traced below.
    const int status = watch.status().value_or(EXIT_OK);
    Host::RoadTrace::Step("run_end", {{"status", status},
                                      {"reason", watch.status() ? watch.reason()
                                                 : g_stopRequested.load() ? std::string("signal")
                                                 : engine.isRunning() ? std::string("frames") : std::string("quit")}});
    // The run's last step: transfers still finishing on other threads write no more.
    Host::RoadTrace::Close();
    // Whatever ended the run, what the game stored is written, as on quitting the app.
    if (Host::PlayerPrefs::Current()->IsDirty() && !Host::PlayerPrefs::Save())
        Host::Debug::LogError("tavik: the user state could not be written to '" +
                              Host::PlayerPrefs::Current()->FilePath().string() + "'");
    // Measured from just before the loop to after the save, so it leaves out loading the start
    // scene.
    double realSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);

    if (!o.snapshot.empty()) {
        Host::Camera* camera = Host::Camera::main();
        // Without a main camera, one found in the scene serves instead.
        if (!camera) camera = Host::Object::FindObjectOfType<Host::Camera>(true);
        // A failed snapshot replaces the run's own status, even a timeout or restart, and returns
        // before the summary is printed.
        if (!camera || !Host::SoftwareRenderer::Snapshot(*camera, o.snapshot)) {
            err << "tavik: no snapshot written to '" << o.snapshot << "': "
                << (camera ? "the file could not be written" : "the scene has no camera") << "\n";
            engine.Quit();
            return EXIT_SCENE_FAILED;
        }
        out << "Snapshot: " << o.snapshot << "\n";
    }
    // Printed before Quit, while the scene objects still exist.
    out << Host::SceneManager::DumpHierarchy();
    out << "Summary: frames=" << frames << " simulated=" << Fixed3(Host::Time::timeAsDouble())
        << "s real=" << Fixed3(realSeconds) << "s\n";
    out.flush();
    engine.Quit();
    Host::RoadTrace::Close();
    // The dereference holds because this status is set only when a timeout was given.
    if (status == RUNNER_EXIT_TIMEOUT) err << "tavik: --timeout of " << *o.timeout << " s ran out\n";
    if (status == RUNNER_EXIT_RESTART) err << "tavik: the game asked for a restart\n";
    return status;
}

int RunnerMain(int argc, char** argv) {
    // Skips the program name: argc 3 gives two arguments. With argc 0 the range is empty and does
    // not start past its end.
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    ParseResult parsed = ParseRunnerArguments(args);
    // Tested before help, and parsing goes on after --help, so "--help --bogus" is an error and
    // not a help request. The usage goes to the error stream here and to standard output for help.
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
