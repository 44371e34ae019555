/*
 * Plays the Java side of an Android device for client code that calls through JavaWorld. The
 * constructor installs static methods and fields for a set of Java classes, and their closures
 * reach one shared State through a weak pointer. Device facts, clipboard and storage answers come
 * from the settings, which a JSON text can replace. A download takes the next script from the
 * settings and plays its steps to the registered listener: inline, over later frames or on a
 * worker thread. State is guarded by one mutex, which must be released before the listener is
 * called, because the listener may call back into these methods.
 */
#include "host/android/AndroidStandIn.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>

#include "host/Application.h"
#include "host/Files.h"
#include "host/Log.h"
#include "host/MainThread.h"
#include "host/JsonRead.h"

namespace Host {

struct AndroidStandIn::State {
    mutable std::mutex mutex;
    Settings settings;
    // Index of the next script in settings.downloads; used scripts stay in the list and the index
    // moves past them.
    size_t nextDownload = 0;
    int restarts = 0;
    JavaRef activity;
    std::shared_ptr<JavaProxy> listener;
    // Raised by "abortDownload" and at teardown: reports not yet made are dropped.
    std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>>(false);
    // Workers of thread-delivered downloads, kept until JoinThreads collects them.
    std::vector<std::thread> threads;

    // This helper and the three below read the settings without locking, so the caller must hold
    // the mutex; they must not take it themselves, as it is not recursive.
    std::string StorageRoot() const {
        if (!settings.storageDirectory.empty()) return settings.storageDirectory;
        return (std::filesystem::path(Application::persistentDataPath()) / "external").string();
    }
    std::string ExpansionDirectory() const {
        return StorageRoot() + "/Android/obb/" + settings.packageName;
    }
    int ObbVersion() const {
        // A positive version set by the client wins. With the field at its initial 0, or holding
        // something other than an int, the package's versionCode is used.
        JavaValue v = JavaWorld::StaticFieldValue(AndroidClasses::OBB_DOWNLOADER, "MAIN_OBB_VERSION");
        if (const auto* i = std::get_if<int32_t>(&v); i && *i > 0) return *i;
        return settings.versionCode;
    }
    // For package "com.example.game" and version 7 the file is main.7.com.example.game.obb in the
    // expansion directory.
    std::string MainObbFile() const {
        return ExpansionDirectory() + "/main." + std::to_string(ObbVersion()) + "." + settings.packageName + ".obb";
    }
};

namespace {

using State = AndroidStandIn::State;

void ExpectArgs(const JavaArgs& args, const std::vector<size_t>& kinds, const std::string& what) {
    // The count is compared first, so the loop can index args without running past its end. Only
    // the type of each argument is checked here: a null object reference still passes as kObject.
    bool ok = args.size() == kinds.size();
    for (size_t i = 0; ok && i < kinds.size(); ++i) ok = args[i].index() == kinds[i];
    if (!ok) {
        std::string got;
        for (const auto& a : args) got += (got.empty() ? "" : ", ") + JavaValueText(a);
        throw JavaException("IllegalArgumentException: " + what + " called with (" + got + ")");
    }
}

// Positions of the alternatives in the JavaValue variant, compared with index(). They must follow
// the order in which the variant is declared; the compiler does not check this.
constexpr size_t kBool = 1, kInt = 2, kString = 5, kObject = 6;

void RequireObject(const JavaArgs& args, size_t index, const std::string& what) {
    // A missing argument, one of another type and a null reference all end in the same
    // NullPointerException. Callers run this before ExpectArgs, so a null object is reported as
    // such and a surplus argument as an IllegalArgumentException.
    if (index >= args.size() || args[index].index() != kObject || !std::get<JavaRef>(args[index]))
        throw JavaException("NullPointerException: " + what + " needs an object argument");
}

JavaValue Void() {
    return {};
}

// Plays one step through the proxy; a failure of the client side is logged,
// as a Java thread would report an uncaught exception.
void Play(State& state, const std::shared_ptr<JavaProxy>& proxy, const ObbDownloadStep& step, bool createFile) {
    if (!proxy) return;
    // The file is written before the callback, so a listener that looks for it on success can find
    // it.
    if (step.method == "onSuccess" && createFile) {
        std::string file;
        {
            // Held just for building the path; the file work and the callback below run unlocked.
            std::lock_guard lock(state.mutex);
            file = state.MainObbFile();
        }
        // With an error code a directory that cannot be created does not throw, and the listener
        // is still told.
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
        std::ofstream(file, std::ios::binary) << "OBB";
    }
    JavaArgs args;
    // The argument list has to match the listener method: an int for onProgress and onError, a
    // bool for onPause (0 is false, anything else true), and nothing for the others.
    if (step.method == "onProgress" || step.method == "onError") args.push_back(int32_t(step.value));
    if (step.method == "onPause") args.push_back(step.value != 0);
    try {
        proxy->CallFromJava(step.method, args);
    } catch (const std::exception& e) {
        Debug::LogError(std::string("[AndroidStandIn] ") + step.method + " failed in the listener: " + e.what());
    }
}

// Posts step `index` of the script `frames` frames from now (one Post per frame).
void PostStep(std::shared_ptr<State> state, std::shared_ptr<JavaProxy> proxy, std::shared_ptr<ObbDownloadScript> script,
              size_t index, int frames, std::shared_ptr<std::atomic<bool>> cancelled) {
    // The closure owns copies of the shared pointers, so script and state outlive the caller. With
    // frames = 3 the first two runs only post again and the third plays the step; the following
    // steps then come one per post. The index must be valid on entry, which is why StartDownload
    // returns early on an empty script.
    MainThread::Post([=]() mutable {
        // Checked on each run, so a download aborted while waiting drops the steps it has left.
        if (cancelled->load()) return;
        if (frames > 1) return PostStep(state, proxy, script, index, frames - 1, cancelled);
        Play(*state, proxy, script->steps[index], script->createMainFileOnSuccess);
        if (index + 1 < script->steps.size()) PostStep(state, proxy, script, index + 1, 1, cancelled);
    });
}

void StartDownload(const std::shared_ptr<State>& state) {
    std::shared_ptr<ObbDownloadScript> script;
    std::shared_ptr<JavaProxy> proxy;
    std::shared_ptr<std::atomic<bool>> cancelled;
    {
        std::lock_guard lock(state->mutex);
        if (state->nextDownload >= state->settings.downloads.size()) {
            Debug::LogWarning("[AndroidStandIn] downloadExpansion: no scripted outcome, nothing is reported");
            return;
        }
        // Copied under the lock, so loading a new configuration does not disturb a download
        // already playing. The script counts as used even if no listener turns out to be
        // registered.
        script = std::make_shared<ObbDownloadScript>(state->settings.downloads[state->nextDownload++]);
        proxy = state->listener;
        // A raised flag is replaced, not lowered: steps still queued from the aborted download
        // hold the old flag and stay cancelled, while the new download starts with a fresh one.
        // Downloads started without an abort between them share a flag, so one abort stops them
        // all.
        if (state->cancelled->load()) state->cancelled = std::make_shared<std::atomic<bool>>(false);
        cancelled = state->cancelled;
    }
    if (!proxy) {
        Debug::LogWarning("[AndroidStandIn] downloadExpansion: no listener registered");
        return;
    }
    if (script->steps.empty()) return;
    switch (script->delivery) {
    case JavaDelivery::Inline:
        // Runs inside the client's downloadExpansion call. The listener can abort from within a
        // step, hence the check before each one.
        for (const auto& step : script->steps) {
            if (cancelled->load()) break;
            Play(*state, proxy, step, script->createMainFileOnSuccess);
        }
        break;
    case JavaDelivery::NextFrame:
        // Zero or negative frame counts are treated as 1, so the first step is not played inside
        // the call itself.
        PostStep(state, proxy, script, 0, std::max(1, script->frames), cancelled);
        break;
    case JavaDelivery::Thread: {
        // The worker holds the state and the state holds the worker; JoinThreads takes the thread
        // out again and so ends the cycle.
        std::thread worker([state, proxy, script, cancelled] {
            for (const auto& step : script->steps) {
                if (cancelled->load()) break;
                Play(*state, proxy, step, script->createMainFileOnSuccess);
            }
        });
        // Locked only after the thread has started; the worker may need the same mutex and simply
        // waits for it.
        std::lock_guard lock(state->mutex);
        state->threads.push_back(std::move(worker));
        break;
    }
    }
}

// The match is exact, including case; other texts throw and so reject the whole configuration.
JavaDelivery ParseDelivery(const std::string& text) {
    if (text == "inline") return JavaDelivery::Inline;
    if (text == "nextFrame") return JavaDelivery::NextFrame;
    if (text == "thread") return JavaDelivery::Thread;
    throw std::invalid_argument("unknown delivery \"" + text + "\" (inline, nextFrame, thread)");
}

// Reads an int from a configuration value; the field name serves only for the error text.
int IntField(const nlohmann::json& v, const char* field) {
    if (!v.is_number()) return v.get<int>();  // the library's own type error
    int n = 0;
    if (!Host::JsonRead::ToInteger(v, n))
        throw std::invalid_argument(std::string("\"") + field + "\" is not a whole number in range");
    return n;
}

// Accepts a bare method name or an object with an optional value. "onSuccess" keeps the default
// value, while {"method": "onPause", "value": true} stores 1, which Play later turns back into
// true.
ObbDownloadStep ParseStep(const nlohmann::json& j) {
    static const std::vector<std::string> methods = {"onProgress", "onSuccess", "onFailed",
                                                     "onPause",    "onAbort",   "onError"};
    ObbDownloadStep step;
    if (j.is_string()) {
        step.method = j.get<std::string>();
    } else if (j.is_object() && j.contains("method")) {
        step.method = j.at("method").get<std::string>();
        if (j.contains("value")) {
            const auto& v = j.at("value");
            if (v.is_boolean()) step.value = v.get<bool>() ? 1 : 0;
            else step.value = IntField(v, "value");
        }
    } else {
        throw std::invalid_argument("a step is a method name or {\"method\": ..., \"value\": ...}");
    }
    // Checked while loading, so a misspelt method fails the configuration instead of surfacing in
    // the middle of a download.
    if (std::find(methods.begin(), methods.end(), step.method) == methods.end())
        throw std::invalid_argument("unknown listener method \"" + step.method + "\"");
    return step;
}

// Lays the keys of the text over a copy of the given settings: keys left out keep their value.
// Each problem is thrown, so the caller's settings stay untouched on failure.
AndroidStandIn::Settings ParseSettings(const std::string& text, AndroidStandIn::Settings settings) {
    nlohmann::json j = Host::JsonRead::Parse(text);
    if (!j.is_object()) throw std::invalid_argument("the configuration is not a JSON object");
    for (const auto& [key, value] : j.items()) {
        if (key == "packageName") settings.packageName = value.get<std::string>();
        else if (key == "versionCode") settings.versionCode = IntField(value, "versionCode");
        else if (key == "deviceId") settings.deviceId = value.get<std::string>();
        else if (key == "gameAnswersDeviceId") settings.gameAnswersDeviceId = value.get<bool>();
        else if (key == "deviceCountry") settings.deviceCountry = value.get<std::string>();
        else if (key == "clipboard") settings.clipboard = value.get<std::string>();
        else if (key == "manufacturer") settings.manufacturer = value.get<std::string>();
        else if (key == "storageState") settings.storageState = value.get<std::string>();
        else if (key == "storageDirectory") settings.storageDirectory = value.get<std::string>();
        else if (key == "downloads") {
            if (!value.is_array()) throw std::invalid_argument("\"downloads\" is not an array");
            // The list replaces the earlier one instead of adding to it; an empty array therefore
            // removes all scripts.
            settings.downloads.clear();
            for (const auto& d : value) {
                if (!d.is_object()) throw std::invalid_argument("a download is not an object");
                ObbDownloadScript script;
                if (d.contains("delivery")) script.delivery = ParseDelivery(d.at("delivery").get<std::string>());
                if (d.contains("frames")) script.frames = IntField(d.at("frames"), "frames");
                if (d.contains("createMainFile")) script.createMainFileOnSuccess = d.at("createMainFile").get<bool>();
                if (d.contains("steps")) {
                    if (!d.at("steps").is_array()) throw std::invalid_argument("\"steps\" is not an array");
                    for (const auto& s : d.at("steps")) script.steps.push_back(ParseStep(s));
                }
                settings.downloads.push_back(std::move(script));
            }
        } else {
            throw std::invalid_argument("unknown key \"" + key + "\"");
        }
    }
    // Tested after the merge, so it covers a name taken over from the earlier settings as well.
    if (settings.packageName.empty()) throw std::invalid_argument("\"packageName\" is empty");
    return settings;
}

// The Java classes the stand-in serves, one installer each. A method reaches
// the stand-in's state through `locked`, which throws once the stand-in is gone.
using StateLock = std::function<std::shared_ptr<AndroidStandIn::State>()>;

/// The current activity, its package manager and package information.
void InstallActivity(const StateLock& locked, AndroidStandIn::State& state) {
    // The activity answers for the package manager, which in turn answers for the package
    // information, so the client can walk the chain as it does on a device.
    auto activity = std::make_shared<JavaObject>(AndroidClasses::ACTIVITY);
    activity->DefineMethod("getPackageName", [locked](const JavaArgs& args) -> JavaValue {
        ExpectArgs(args, {}, "getPackageName");
        auto s = locked();
        std::lock_guard lock(s->mutex);
        return s->settings.packageName;
    });
    activity->DefineMethod("getPackageManager", [locked](const JavaArgs& args) -> JavaValue {
        ExpectArgs(args, {}, "getPackageManager");
        auto manager = std::make_shared<JavaObject>(AndroidClasses::PACKAGE_MANAGER);
        manager->DefineMethod("getPackageInfo", [locked](const JavaArgs& a) -> JavaValue {
            ExpectArgs(a, {kString, kInt}, "getPackageInfo");
            auto s = locked();
            std::lock_guard lock(s->mutex);
            if (std::get<std::string>(a[0]) != s->settings.packageName)
                throw JavaException("NameNotFoundException: " + std::get<std::string>(a[0]));
            auto info = std::make_shared<JavaObject>(AndroidClasses::PACKAGE_INFO);
            // The information object is a snapshot: a later SetVersionCode shows up in the next
            // getPackageInfo call, not in an object already handed out.
            info->SetFieldValue("versionCode", int32_t(s->settings.versionCode));
            info->SetFieldValue("packageName", s->settings.packageName);
            return JavaRef(info);
        });
        return JavaRef(manager);
    });
    // Kept so that activity() returns the same object the client finds in currentActivity. No lock
    // is taken, as this runs during construction.
    state.activity = activity;
    JavaWorld::SetStaticFieldValue(JavaWorld::PLAYER_CLASS, "currentActivity", JavaRef(activity));
}

/// The plugin's App class.
void InstallApp(const StateLock& locked) {
    const std::string app = AndroidClasses::APP;
    JavaWorld::DefineStaticMethod(app, "initialize", [](const JavaArgs& args) {
        // Initialisation has no effect beyond checking that the client passed an object.
        RequireObject(args, 0, "App.initialize");
        ExpectArgs(args, {kObject}, "App.initialize");
        return Void();
    });
    JavaWorld::DefineStaticMethod(app, "getDeviceId", [locked](const JavaArgs& args) -> JavaValue {
        ExpectArgs(args, {}, "App.getDeviceId");
        auto s = locked();
        std::lock_guard lock(s->mutex);
        return s->settings.deviceId;
    });
    JavaWorld::DefineStaticMethod(app, "getDeviceCountry", [locked](const JavaArgs& args) -> JavaValue {
        ExpectArgs(args, {}, "App.getDeviceCountry");
        auto s = locked();
        std::lock_guard lock(s->mutex);
        return s->settings.deviceCountry;
    });
}

/// core.Utils: restart and the clipboard.
void InstallUtils(const StateLock& locked) {
    const std::string utils = AndroidClasses::UTILS;
    JavaWorld::DefineStaticMethod(utils, "restart", [locked](const JavaArgs& args) {
        ExpectArgs(args, {}, "Utils.restart");
        auto s = locked();
        std::lock_guard lock(s->mutex);
        // Nothing is restarted; the call is counted for restarts() and logged.
        ++s->restarts;
        Debug::Log("[AndroidStandIn] restart");
        return Void();
    });
    JavaWorld::DefineStaticMethod(utils, "setClipBoard", [locked](const JavaArgs& args) {
        ExpectArgs(args, {kString}, "Utils.setClipBoard");
        auto s = locked();
        std::lock_guard lock(s->mutex);
        // The clipboard is a field of the settings, shared with the game's bridge class: text set
        // through either class is read back through both, and it survives a configuration that has
        // no "clipboard" key.
        s->settings.clipboard = std::get<std::string>(args[0]);
        return Void();
    });
    JavaWorld::DefineStaticMethod(utils, "getClipBoard", [locked](const JavaArgs& args) -> JavaValue {
        ExpectArgs(args, {}, "Utils.getClipBoard");
        auto s = locked();
        std::lock_guard lock(s->mutex);
        return s->settings.clipboard;
    });
}

/// The expansion-file downloader.
void InstallObbDownloader(const StateLock& locked) {
    const std::string obb = AndroidClasses::OBB_DOWNLOADER;
    // Zero makes ObbVersion fall back to the versionCode until the client stores a positive
    // version here.
    JavaWorld::SetStaticFieldValue(obb, "MAIN_OBB_VERSION", int32_t(0));
    JavaWorld::DefineStaticMethod(obb, "initialize", [](const JavaArgs& args) {
        RequireObject(args, 0, "ObbDownloader.initialize");
        ExpectArgs(args, {kObject, kBool}, "ObbDownloader.initialize");
        return Void();
    });
    for (const char* quiet : {"connect", "disconnect"})
        JavaWorld::DefineStaticMethod(obb, quiet, [name = std::string(quiet)](const JavaArgs& args) {
            ExpectArgs(args, {}, "ObbDownloader." + name);
            return Void();
        });
    JavaWorld::DefineStaticMethod(obb, "setDownloadListener", [locked](const JavaArgs& args) {
        ExpectArgs(args, {kObject}, "ObbDownloader.setDownloadListener");
        // A null reference and an object that is not a proxy both give a null result here, so they
        // are refused with the same exception as a proxy for another interface.
        auto proxy = std::dynamic_pointer_cast<JavaProxy>(std::get<JavaRef>(args[0]));
        if (!proxy || proxy->interfaceName() != AndroidClasses::OBB_LISTENER)
            throw JavaException(std::string("ClassCastException: setDownloadListener needs a ") +
                                AndroidClasses::OBB_LISTENER);
        auto s = locked();
        std::lock_guard lock(s->mutex);
        // Replaces the earlier listener. A download already started goes on with the listener it
        // took at its start.
        s->listener = proxy;
        return Void();
    });
    JavaWorld::DefineStaticMethod(obb, "downloadExpansion", [locked](const JavaArgs& args) {
        ExpectArgs(args, {}, "ObbDownloader.downloadExpansion");
        StartDownload(locked());
        return Void();
    });
    // Pause, continue and abort report at once, as the plugin's service does.
    auto reportNow = [locked](const std::string& name, ObbDownloadStep step, bool cancel) {
        // Builds the method body for one of the three calls. The step goes straight to the
        // listener within the client's call, ahead of steps still waiting in a script.
        return [locked, name, step, cancel](const JavaArgs& args) {
            ExpectArgs(args, {}, "ObbDownloader." + name);
            auto s = locked();
            std::shared_ptr<JavaProxy> proxy;
            {
                std::lock_guard lock(s->mutex);
                // Raised before the report, so that the running download plays no further step
                // once it sees the flag. Play does not look at the flag, so the abort report
                // itself still gets through.
                if (cancel) s->cancelled->store(true);
                proxy = s->listener;
            }
            // The last argument is false because these calls never create the expansion file.
            Play(*s, proxy, step, false);
            return Void();
        };
    };
    // Pausing and continuing only report; a running script is not held back by them.
    JavaWorld::DefineStaticMethod(obb, "pauseDownload", reportNow("pauseDownload", ObbDownloadStep::Pause(true), false));
    JavaWorld::DefineStaticMethod(obb, "continueDownload",
                                  reportNow("continueDownload", ObbDownloadStep::Pause(false), false));
    JavaWorld::DefineStaticMethod(obb, "abortDownload", reportNow("abortDownload", ObbDownloadStep::Abort(), true));
}

/// The game's own bridge class: the same device facts and clipboard.
void InstallGameNative(const StateLock& locked, const std::string& manufacturer) {
    const std::string game = AndroidClasses::GAME_NATIVE;
    JavaWorld::DefineStaticMethod(game, "GetDeviceIdentifier", [locked](const JavaArgs& args) -> JavaValue {
        RequireObject(args, 0, "VDNNative.GetDeviceIdentifier");
        ExpectArgs(args, {kObject}, "VDNNative.GetDeviceIdentifier");
        auto s = locked();
        std::lock_guard lock(s->mutex);
        // An empty value stands for the bridge having no answer. App.getDeviceId ignores this
        // setting and still returns the id.
        if (!s->settings.gameAnswersDeviceId) return JavaValue();
        return s->settings.deviceId;
    });
    JavaWorld::DefineStaticMethod(game, "GetCountryCode", [locked](const JavaArgs& args) -> JavaValue {
        RequireObject(args, 0, "VDNNative.GetCountryCode");
        ExpectArgs(args, {kObject}, "VDNNative.GetCountryCode");
        auto s = locked();
        std::lock_guard lock(s->mutex);
        return s->settings.deviceCountry;
    });
    JavaWorld::DefineStaticMethod(game, "CopyToClipBoard", [locked](const JavaArgs& args) {
        RequireObject(args, 0, "VDNNative.CopyToClipBoard");
        ExpectArgs(args, {kObject, kString}, "VDNNative.CopyToClipBoard");
        auto s = locked();
        std::lock_guard lock(s->mutex);
        s->settings.clipboard = std::get<std::string>(args[1]);
        return Void();
    });
    // Unlike the other bridge methods, this one takes no object argument.
    JavaWorld::DefineStaticMethod(game, "GetTextFromClipBoard", [locked](const JavaArgs& args) -> JavaValue {
        ExpectArgs(args, {}, "VDNNative.GetTextFromClipBoard");
        auto s = locked();
        std::lock_guard lock(s->mutex);
        return s->settings.clipboard;
    });
    // A static field holds a copy and cannot follow the settings by itself, so LoadConfigText has
    // to set it again.
    JavaWorld::SetStaticFieldValue(AndroidClasses::BUILD, "MANUFACTURER", manufacturer);
}

/// External storage.
void InstallEnvironment(const StateLock& locked) {
    const std::string env = AndroidClasses::ENVIRONMENT;
    JavaWorld::DefineStaticMethod(env, "getExternalStorageState", [locked](const JavaArgs& args) -> JavaValue {
        ExpectArgs(args, {}, "Environment.getExternalStorageState");
        auto s = locked();
        std::lock_guard lock(s->mutex);
        return s->settings.storageState;
    });
    JavaWorld::DefineStaticMethod(env, "getExternalStorageDirectory", [locked](const JavaArgs& args) -> JavaValue {
        ExpectArgs(args, {}, "Environment.getExternalStorageDirectory");
        std::string root;
        {
            // The inner block frees the mutex and the state before the File object is built.
            auto s = locked();
            std::lock_guard lock(s->mutex);
            root = s->StorageRoot();
        }
        auto file = std::make_shared<JavaObject>(AndroidClasses::FILE);
        // The path is captured by value: a File already handed out keeps its path after
        // SetStorageDirectory, and getPath needs no access to the state.
        file->DefineMethod("getPath", [root](const JavaArgs& a) -> JavaValue {
            ExpectArgs(a, {}, "File.getPath");
            return root;
        });
        return JavaRef(file);
    });
}

} // namespace

AndroidStandIn::AndroidStandIn() : AndroidStandIn(Settings{}) {}

AndroidStandIn::AndroidStandIn(Settings settings) : m_state(std::make_shared<State>()) {
    // The settings must be in place before Install, which copies the manufacturer into a static
    // field.
    m_state->settings = std::move(settings);
    Install();
}

AndroidStandIn::~AndroidStandIn() {
    // Raised first, so that workers stop before their next step and the join below does not wait
    // for whole scripts.
    m_state->cancelled->store(true);
    JoinThreads();
    // Removed after the join, because a worker that is writing the expansion file still reads the
    // downloader's version field.
    for (const char* c : {AndroidClasses::APP, AndroidClasses::UTILS, AndroidClasses::OBB_DOWNLOADER,
                          AndroidClasses::ENVIRONMENT, AndroidClasses::GAME_NATIVE, AndroidClasses::BUILD,
                          JavaWorld::PLAYER_CLASS})
        JavaWorld::RemoveClass(c);
}

void AndroidStandIn::Install() {
    // JavaWorld and the activity hold these closures. A strong pointer would form a cycle, as the
    // state owns the activity and the activity's methods would own the state, which would then
    // never be freed.
    std::weak_ptr<State> weak = m_state;
    const StateLock locked = [weak]() {
        // The pointer returned keeps the state alive for the length of one call.
        auto s = weak.lock();
        if (!s) throw JavaException("IllegalStateException: the Android stand-in is gone");
        return s;
    };
    InstallActivity(locked, *m_state);
    InstallApp(locked);
    InstallUtils(locked);
    InstallObbDownloader(locked);
    InstallGameNative(locked, m_state->settings.manufacturer);
    InstallEnvironment(locked);
}

bool AndroidStandIn::LoadConfig(const std::string& path) {
    // An unreadable file is logged and leaves the settings as they were.
    const std::optional<std::string> text = Files::ReadAllText(path);
    if (!text) {
        Debug::LogError("[AndroidStandIn] " + path + ": cannot be read");
        return false;
    }
    return LoadConfigText(*text, path);
}

bool AndroidStandIn::LoadConfigText(const std::string& text, const std::string& origin) {
    // Works on a copy so that parsing runs without the mutex held.
    Settings current = settings();
    try {
        // Throws before anything is changed, so a bad text leaves both the settings and the
        // manufacturer field as they were.
        Settings parsed = ParseSettings(text, current);
        JavaWorld::SetStaticFieldValue(AndroidClasses::BUILD, "MANUFACTURER", parsed.manufacturer);
        std::lock_guard lock(m_state->mutex);
        m_state->settings = std::move(parsed);
        // Scripts start again from the first one, even when the text had no "downloads" key and
        // the earlier list was kept.
        m_state->nextDownload = 0;
        return true;
    } catch (const std::exception& e) {
        Debug::LogError("[AndroidStandIn] " + origin + ": " + e.what());
        return false;
    }
}

void AndroidStandIn::SetStorageState(const std::string& state) {
    std::lock_guard lock(m_state->mutex);
    m_state->settings.storageState = state;
}

void AndroidStandIn::SetStorageDirectory(const std::string& directory) {
    std::lock_guard lock(m_state->mutex);
    m_state->settings.storageDirectory = directory;
}

// Changes the expansion file's name only while the client has not set a positive MAIN_OBB_VERSION.
void AndroidStandIn::SetVersionCode(int versionCode) {
    std::lock_guard lock(m_state->mutex);
    m_state->settings.versionCode = versionCode;
}

void AndroidStandIn::QueueDownload(ObbDownloadScript script) {
    std::lock_guard lock(m_state->mutex);
    // Added at the end, so it plays after the scripts not yet used. If all were used up, the next
    // downloadExpansion takes this one.
    m_state->settings.downloads.push_back(std::move(script));
}

// Returns a copy, which includes clipboard text the client has set in the meantime.
AndroidStandIn::Settings AndroidStandIn::settings() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->settings;
}

JavaRef AndroidStandIn::activity() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->activity;
}

std::string AndroidStandIn::ExpansionDirectory() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->ExpansionDirectory();
}

// Gives the path whether or not the file exists.
std::string AndroidStandIn::MainObbFile() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->MainObbFile();
}

std::shared_ptr<JavaProxy> AndroidStandIn::listener() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->listener;
}

int AndroidStandIn::restarts() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->restarts;
}

bool AndroidStandIn::Report(const ObbDownloadStep& step) {
    // listener() releases the mutex on return, so Play can call the client without holding it.
    auto proxy = listener();
    if (!proxy) return false;
    // Plays on the calling thread without using up a script or looking at the cancel flag. An
    // exception in the listener is logged by Play, so the result is still true.
    Play(*m_state, proxy, step, false);
    return true;
}

void AndroidStandIn::JoinThreads() {
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(m_state->mutex);
        // Taken out under the lock but joined without it: a worker may need the mutex to finish,
        // and waiting for it while holding the mutex would deadlock. A second call finds an empty
        // list and returns at once.
        threads.swap(m_state->threads);
    }
    for (auto& t : threads)
        if (t.joinable()) t.join();
}

} // namespace Host
