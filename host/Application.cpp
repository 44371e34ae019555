/*
 * Keeps one process-wide record of paths, device profile, lifecycle flags and recorded requests,
 * and answers the static Application, Screen and SystemInfo calls from it. A profile arrives as
 * JSON text, is laid over the Android default and replaces the current one only when it has been
 * accepted as a whole. The functions in detail::ApplicationControl move the same record through an
 * engine's life: a reset at the start, then the running and playing flags. Pause and focus changes
 * are written to the record first and then passed on to the registered listeners. Nothing here
 * takes a lock around the record.
 */
#include "host/Application.h"

#include <array>
#include <charconv>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "host/DeviceFacts.h"
#include "host/Log.h"
#include "host/detail/ApplicationControl.h"
#include "host/JsonRead.h"

namespace Host {

namespace {

// The position in the table is the enum's number, so entries must stay in the order of
// SystemLanguage: English is 10 and sits at index 10. A surplus entry fails to compile, but a
// missing one leaves a null pointer at the end, which ToString and IndexOf would then read as
// text.
constexpr std::array<const char*, SYSTEM_LANGUAGE_COUNT> LANGUAGE_NAMES = {
    "Afrikaans", "Arabic", "Basque", "Belarusian", "Bulgarian", "Catalan", "Chinese", "Czech", "Danish",
    "Dutch", "English", "Estonian", "Faroese", "Finnish", "French", "German", "Greek", "Hebrew",
    "Hungarian", "Icelandic", "Indonesian", "Italian", "Japanese", "Korean", "Latvian", "Lithuanian",
    "Norwegian", "Polish", "Portuguese", "Romanian", "Russian", "SerboCroatian", "Slovak", "Slovenian",
    "Spanish", "Swedish", "Thai", "Turkish", "Ukrainian", "Vietnamese", "ChineseSimplified",
    "ChineseTraditional", "Unknown",
};

// Indexed by RuntimePlatform's value, so a new platform needs its name at the same position here;
// without one, ToString gives "Unknown" and parsing cannot find it.
constexpr std::array<const char*, 8> PLATFORM_NAMES = {"Unknown", "Android", "IOS",     "TvOS",
                                                       "Linux",   "Windows", "MacOS",   "WebGL"};
constexpr std::array<const char*, 4> DEVICE_TYPE_NAMES = {"Unknown", "Handheld", "Console", "Desktop"};

// Two lifetimes share this struct: paths and profile outlive an engine, while ResetForEngine puts
// the other fields back to a starting value. A field added here for one engine run has to be added
// there too, or it leaks into the next run.
struct AppState {
    ApplicationPaths paths;
    DeviceProfile profile = DeviceProfile::AndroidDefault();
    std::optional<bool> instancingOverride;
    bool playing = false;
    bool running = false;
    bool focused = true;
    bool paused = false;
    bool quitRequested = false;
    bool runInBackground = false;
    int targetFrameRate = -1;
    bool fullScreen = true;
    int sleepTimeout = Screen::SystemSetting;
    std::vector<std::string> openedURLs;
};

// Built on first use and never deleted, so static objects elsewhere can still read it from their
// constructors and destructors, whatever order those run in.
AppState& State() {
    static AppState* state = new AppState();  // lives for the process, like the platform it stands for
    return *state;
}

// Compares exact bytes, so "android" does not match "Android". The index returned doubles as the
// enum value the callers cast to.
template <size_t N>
std::optional<int> IndexOf(const std::array<const char*, N>& names, std::string_view text) {
    for (size_t i = 0; i < N; ++i)
        if (text == names[i]) return static_cast<int>(i);
    return std::nullopt;
}

} // namespace

std::string ToString(SystemLanguage language) {
    int i = static_cast<int>(language);
    return (i >= 0 && i < SYSTEM_LANGUAGE_COUNT) ? LANGUAGE_NAMES[i] : "Unknown";
}

// Names are tried before numbers, and both forms give the same result: "English" matches at index
// 10, and "10" is parsed to 10.
std::optional<SystemLanguage> ParseSystemLanguage(std::string_view text) {
    if (auto i = IndexOf(LANGUAGE_NAMES, text)) return static_cast<SystemLanguage>(*i);
    // The misspelt name found in some older configuration files.
    if (text == "Hugarian") return SystemLanguage::Hungarian;
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing characters, so "10x" fails although 10 was read from it. The
    // range check refuses "-1" and "43", which would otherwise be cast to values with no name.
    if (ec == std::errc() && end == text.data() + text.size() && !text.empty() && value >= 0 &&
        value < SYSTEM_LANGUAGE_COUNT)
        return static_cast<SystemLanguage>(value);
    return std::nullopt;
}

std::string ToString(RuntimePlatform platform) {
    int i = static_cast<int>(platform);
    return (i >= 0 && i < static_cast<int>(PLATFORM_NAMES.size())) ? PLATFORM_NAMES[i] : "Unknown";
}

std::optional<RuntimePlatform> ParseRuntimePlatform(std::string_view text) {
    if (auto i = IndexOf(PLATFORM_NAMES, text)) return static_cast<RuntimePlatform>(*i);
    return std::nullopt;
}

std::string ToString(DeviceType type) {
    int i = static_cast<int>(type);
    return (i >= 0 && i < static_cast<int>(DEVICE_TYPE_NAMES.size())) ? DEVICE_TYPE_NAMES[i] : "Unknown";
}

std::optional<DeviceType> ParseDeviceType(std::string_view text) {
    if (auto i = IndexOf(DEVICE_TYPE_NAMES, text)) return static_cast<DeviceType>(*i);
    return std::nullopt;
}

DeviceProfile DeviceProfile::AndroidDefault() {
    DeviceProfile p;
    p.platform = RuntimePlatform::Android;
    p.operatingSystem = "Android OS 13 / API-33 (TP1A.220624.014/S911BXXU1AWBD)";
    p.deviceModel = "samsung SM-S911B";
    p.deviceName = "Galaxy S23";
    p.deviceType = DeviceType::Handheld;
    p.manufacturer = "samsung";
    p.deviceUniqueIdentifier = "5c1f0d9b2f6a4c7e";
    p.screenWidth = 2340;
    p.screenHeight = 1080;
    p.dpi = 425.0f;
    p.systemLanguage = SystemLanguage::English;
    p.applicationIdentifier = "com.tavik.vdn";
    p.supportsInstancing = true;
    return p;
}

// Works on a local copy, so a bad member found late discards everything read before it. The first
// problem met is the one reported, and `error` is left untouched on success.
std::optional<DeviceProfile> DeviceProfile::FromJson(std::string_view text, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<DeviceProfile> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    nlohmann::json doc = JsonRead::Parse(text, false);
    if (doc.is_discarded()) return fail("not valid JSON");
    if (!doc.is_object()) return fail("the profile must be a JSON object");

    DeviceProfile p = AndroidDefault();
    // An absent key counts as success and leaves the default in place; a key that is present with
    // another type, null included, is a failure.
    auto str = [&](const char* key, std::string& out) -> bool {
        auto it = doc.find(key);
        if (it == doc.end()) return true;
        if (!it->is_string()) return false;
        out = it->get<std::string>();
        return true;
    };
    for (auto [key, field] : {std::pair{"operatingSystem", &p.operatingSystem},
                              std::pair{"deviceModel", &p.deviceModel},
                              std::pair{"deviceName", &p.deviceName},
                              std::pair{"manufacturer", &p.manufacturer},
                              std::pair{"deviceUniqueIdentifier", &p.deviceUniqueIdentifier},
                              std::pair{"applicationIdentifier", &p.applicationIdentifier}}) {
        if (!str(key, *field)) return fail(std::string("\"") + key + "\" must be a string");
    }
    if (auto it = doc.find("platform"); it != doc.end()) {
        // A value that is not a string takes the same path as an unknown name, so both give the
        // one message that lists the choices.
        auto v = it->is_string() ? ParseRuntimePlatform(it->get<std::string>()) : std::nullopt;
        if (!v) return fail("\"platform\" must be one of Unknown, Android, IOS, TvOS, Linux, Windows, MacOS, WebGL");
        p.platform = *v;
    }
    if (auto it = doc.find("deviceType"); it != doc.end()) {
        auto v = it->is_string() ? ParseDeviceType(it->get<std::string>()) : std::nullopt;
        if (!v) return fail("\"deviceType\" must be one of Unknown, Handheld, Console, Desktop");
        p.deviceType = *v;
    }
    if (auto it = doc.find("systemLanguage"); it != doc.end()) {
        // A JSON integer is turned into text so that it passes the same range check as a number in
        // a string: 10 becomes "10" and then English. A number with a fraction part, such as 10.0,
        // is not an integer to the JSON library and is refused.
        std::optional<SystemLanguage> v;
        if (it->is_string()) v = ParseSystemLanguage(it->get<std::string>());
        else if (it->is_number_integer()) v = ParseSystemLanguage(std::to_string(it->get<long long>()));
        if (!v) return fail("\"systemLanguage\" must be a language name or a number from 0 to 42");
        p.systemLanguage = *v;
    }
    if (auto it = doc.find("supportsInstancing"); it != doc.end()) {
        if (!it->is_boolean()) return fail("\"supportsInstancing\" must be true or false");
        p.supportsInstancing = it->get<bool>();
    }
    if (auto it = doc.find("screen"); it != doc.end()) {
        if (!it->is_object()) return fail("\"screen\" must be an object with width, height and dpi");
        auto num = [&](const char* key, double& out) -> bool {
            auto f = it->find(key);
            if (f == it->end()) return true;
            // The upper limit also keeps the value well inside int's range, which the casts below
            // rely on.
            if (!f->is_number() || f->get<double>() <= 0.0 || f->get<double>() > 100000.0) return false;
            out = f->get<double>();
            return true;
        };
        // Seeded from the default profile, so a "screen" holding only "width": 1920 keeps the
        // height of 1080 and 425 dpi.
        double w = p.screenWidth, h = p.screenHeight, dpi = p.dpi;
        if (!num("width", w) || !num("height", h) || !num("dpi", dpi))
            return fail("\"screen\" width, height and dpi must be positive numbers");
        // The cast drops any fraction: 1080.9 becomes 1080.
        p.screenWidth = static_cast<int>(w);
        p.screenHeight = static_cast<int>(h);
        p.dpi = static_cast<float>(dpi);
    }
    return p;
}

// The getters return references into the shared record. A later SetPaths changes the text behind a
// reference already held, so copy the string if the old value must be kept.
const std::string& Application::persistentDataPath() { return State().paths.persistentDataPath; }
const std::string& Application::streamingAssetsPath() { return State().paths.streamingAssetsPath; }
const std::string& Application::dataPath() { return State().paths.dataPath; }
const std::string& Application::temporaryCachePath() { return State().paths.temporaryCachePath; }
void Application::SetPaths(ApplicationPaths paths) { State().paths = std::move(paths); }

bool Application::isPlaying() { return State().playing; }
void Application::SetPlaying(bool playing) { State().playing = playing; }
bool Application::isRunning() { return State().running; }
bool Application::isFocused() { return State().focused; }
bool Application::isPaused() { return State().paused; }
// TvOS is not counted as mobile.
bool Application::isMobilePlatform() {
    auto p = State().profile.platform;
    return p == RuntimePlatform::Android || p == RuntimePlatform::IOS;
}
RuntimePlatform Application::platform() { return State().profile.platform; }
SystemLanguage Application::systemLanguage() { return State().profile.systemLanguage; }
const std::string& Application::identifier() { return State().profile.applicationIdentifier; }

bool Application::runInBackground() { return State().runInBackground; }
void Application::SetRunInBackground(bool run) { State().runInBackground = run; }
int Application::targetFrameRate() { return State().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { State().targetFrameRate = fps; }

namespace {
// Held apart from AppState, so an engine reset does not drop the registered listeners.
struct LifecycleListeners {
    detail::ApplicationControl::LifecycleListener pause = nullptr;
    detail::ApplicationControl::LifecycleListener focus = nullptr;
};
LifecycleListeners& Listeners() {
    static LifecycleListeners listeners;
    return listeners;
}
} // namespace

// The flag is stored before the listener runs, so code called from it already sees the new
// isPaused. The old value is not compared: two calls with true notify twice.
void Application::SendPause(bool paused) {
    State().paused = paused;
    if (Listeners().pause) Listeners().pause(paused);
}

void Application::SendFocus(bool focused) {
    State().focused = focused;
    if (Listeners().focus) Listeners().focus(focused);
}

// Only raises a flag, which stays up until ResetForEngine; calling it again changes nothing.
void Application::Quit() { State().quitRequested = true; }
bool Application::quitRequested() { return State().quitRequested; }

// Adding an entry may move the list's storage, so references to single entries of openedURLs do
// not survive the next call.
void Application::OpenURL(std::string url) { State().openedURLs.push_back(std::move(url)); }
const std::vector<std::string>& Application::openedURLs() { return State().openedURLs; }

bool Application::LoadDeviceProfile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Debug::LogError("Could not read the device profile '" + path + "'");
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string why;
    auto profile = DeviceProfile::FromJson(text.str(), &why);
    // The same text is read twice, for the profile and for DeviceFacts. Configure runs only once
    // the profile has parsed, and the profile is put in use only after both succeed, so a failure
    // in either leaves the current one in effect.
    if (!profile || !DeviceFacts::Configure(text.str(), &why)) {
        Debug::LogError("Bad device profile '" + path + "': " + why);
        return false;
    }
    SetDeviceProfile(*profile);
    return true;
}

// The override is dropped because it would otherwise hide the new profile's own
// supportsInstancing.
void Application::SetDeviceProfile(const DeviceProfile& profile) {
    State().profile = profile;
    State().instancingOverride.reset();
}
const DeviceProfile& Application::deviceProfile() { return State().profile; }

int Screen::width() { return State().profile.screenWidth; }
int Screen::height() { return State().profile.screenHeight; }
float Screen::dpi() { return State().profile.dpi; }
bool Screen::fullScreen() { return State().fullScreen; }
void Screen::SetFullScreen(bool fullScreen) { State().fullScreen = fullScreen; }
int Screen::sleepTimeout() { return State().sleepTimeout; }
void Screen::SetSleepTimeout(int timeout) { State().sleepTimeout = timeout; }

const std::string& SystemInfo::operatingSystem() { return State().profile.operatingSystem; }
const std::string& SystemInfo::deviceModel() { return State().profile.deviceModel; }
const std::string& SystemInfo::deviceName() { return State().profile.deviceName; }
DeviceType SystemInfo::deviceType() { return State().profile.deviceType; }
const std::string& SystemInfo::deviceUniqueIdentifier() { return State().profile.deviceUniqueIdentifier; }
const std::string& SystemInfo::manufacturer() { return State().profile.manufacturer; }
// An override of false still counts as set, so it wins over a profile that says true; only an
// empty override falls back to the profile.
bool SystemInfo::supportsInstancing() {
    return State().instancingOverride.value_or(State().profile.supportsInstancing);
}
void SystemInfo::SetSupportsInstancing(bool supported) { State().instancingOverride = supported; }

namespace detail::ApplicationControl {

// Starts a new engine run with playing and running already true, unlike the struct's defaults.
// Paths and profile are deliberately absent, so what was configured before the engine started
// stays in effect.
void ResetForEngine() {
    AppState& s = State();
    s.playing = true;
    s.running = true;
    s.focused = true;
    s.paused = false;
    s.quitRequested = false;
    s.runInBackground = false;
    s.targetFrameRate = -1;
    s.fullScreen = true;
    s.sleepTimeout = Screen::SystemSetting;
    s.openedURLs.clear();
    s.instancingOverride.reset();
}

void SetRunning(bool running) { State().running = running; }

// Clears just these two flags; quitRequested and the opened URLs can still be read after the
// engine has ended, until the next reset.
void EndPlayMode() {
    State().playing = false;
    State().running = false;
}

// Replaces both listeners at once, so passing null for one removes it, and the send functions then
// only store the state.
void SetLifecycleListeners(LifecycleListener pause, LifecycleListener focus) { Listeners() = {pause, focus}; }

} // namespace detail::ApplicationControl

} // namespace Host
