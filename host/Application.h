#pragma once
// The application: paths, play-mode and lifecycle state, the device profile
// (system facts a phone would report) and the screen and system-info views of it.
//
// The device profile comes from a JSON file (LoadDeviceProfile) or defaults to
// an Android phone (DeviceProfile::AndroidDefault), so device reports look
// like a phone's on a Linux host:
//
//   { "platform": "Android",
//     "operatingSystem": "Android OS 13 / API-33 (TP1A.220624.014/S911BXXU1AWBD)",
//     "deviceModel": "samsung SM-S911B", "deviceName": "Galaxy S23",
//     "deviceType": "Handheld", "manufacturer": "samsung",
//     "deviceUniqueIdentifier": "5c1f0d9b2f6a4c7e",
//     "screen": { "width": 2340, "height": 1080, "dpi": 425 },
//     "systemLanguage": "English",
//     "applicationIdentifier": "com.tavik.vdn",
//     "supportsInstancing": true }
//
// The profile file may also name "localIPAddress" and "timezoneOffsetMinutes"
// (host/DeviceFacts.h). Every member is optional (missing ones keep the Android default);
// "systemLanguage" is a SystemLanguage name or number, "deviceType" one of
// Unknown, Handheld, Console, Desktop, "platform" a RuntimePlatform name.
//
// Lifecycle: SendPause / SendFocus call the behaviours' OnApplicationPause /
// OnApplicationFocus at once; Quit() asks the engine to quit at the end of the
// current frame (OnApplicationQuit, then isRunning() is false).
// Main thread only.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Host {

/// System languages in the engine's numbering (the numbers are stored in configuration).
enum class SystemLanguage {
    Afrikaans = 0, Arabic = 1, Basque = 2, Belarusian = 3, Bulgarian = 4, Catalan = 5, Chinese = 6,
    Czech = 7, Danish = 8, Dutch = 9, English = 10, Estonian = 11, Faroese = 12, Finnish = 13,
    French = 14, German = 15, Greek = 16, Hebrew = 17, Hungarian = 18, Icelandic = 19,
    Indonesian = 20, Italian = 21, Japanese = 22, Korean = 23, Latvian = 24, Lithuanian = 25,
    Norwegian = 26, Polish = 27, Portuguese = 28, Romanian = 29, Russian = 30, SerboCroatian = 31,
    Slovak = 32, Slovenian = 33, Spanish = 34, Swedish = 35, Thai = 36, Turkish = 37,
    Ukrainian = 38, Vietnamese = 39, ChineseSimplified = 40, ChineseTraditional = 41, Unknown = 42,
};
/// Number of SystemLanguage values (0..42).
inline constexpr int SYSTEM_LANGUAGE_COUNT = 43;
/// Name of a language ("English"); "Unknown" for values outside the enumeration.
std::string ToString(SystemLanguage language);
/// Language by name (exact letters) or by decimal number; nothing when neither fits.
std::optional<SystemLanguage> ParseSystemLanguage(std::string_view text);

/// The platform the game runs as.
enum class RuntimePlatform { Unknown, Android, IOS, TvOS, Linux, Windows, MacOS, WebGL };
/// Name of a platform ("Android") and the reverse (exact letters).
std::string ToString(RuntimePlatform platform);
std::optional<RuntimePlatform> ParseRuntimePlatform(std::string_view text);

/// The kind of device.
enum class DeviceType { Unknown, Handheld, Console, Desktop };
/// Name of a device kind ("Handheld") and the reverse (exact letters).
std::string ToString(DeviceType type);
std::optional<DeviceType> ParseDeviceType(std::string_view text);

/// The facts a device reports (see the JSON form above).
struct DeviceProfile {
    RuntimePlatform platform = RuntimePlatform::Android;
    std::string operatingSystem;
    std::string deviceModel;
    std::string deviceName;
    DeviceType deviceType = DeviceType::Handheld;
    std::string manufacturer;
    std::string deviceUniqueIdentifier;
    int screenWidth = 0;
    int screenHeight = 0;
    float dpi = 0.0f;
    SystemLanguage systemLanguage = SystemLanguage::English;
    std::string applicationIdentifier;
    bool supportsInstancing = true;

    /// An Android phone (the profile in effect when no file is given).
    static DeviceProfile AndroidDefault();
    /// Reads a profile from JSON text over the Android default; nothing, with
    /// `error` set to the reason, when the text is not a JSON object or a
    /// member has the wrong type or an unknown value.
    static std::optional<DeviceProfile> FromJson(std::string_view text, std::string* error = nullptr);
};

/// The application's folders. Set by the runner or a test before use.
struct ApplicationPaths {
    /// Writable data root (holds the bundle root "Android", config/, the key-value store).
    std::string persistentDataPath;
    /// Raw data shipped with the application (the initial data set).
    std::string streamingAssetsPath;
    /// The application's own data folder (Develop content).
    std::string dataPath;
    /// Scratch folder that may be cleared between runs.
    std::string temporaryCachePath;
};

class Application {
public:
    /// The folders of ApplicationPaths ("" until SetPaths).
    static const std::string& persistentDataPath();
    static const std::string& streamingAssetsPath();
    static const std::string& dataPath();
    static const std::string& temporaryCachePath();
    /// Sets all four folders.
    static void SetPaths(ApplicationPaths paths);

    /// True while an engine runs in play mode (false outside, and when a test turns it off).
    static bool isPlaying();
    /// Turns play mode off or on for tests of editor-time behaviour.
    static void SetPlaying(bool playing);
    /// True from engine start until the quit has been carried out.
    static bool isRunning();
    /// Always false: there is no editor.
    static bool isEditor() { return false; }
    /// Focus and pause state as last raised (focused, not paused at engine start).
    static bool isFocused();
    static bool isPaused();
    /// True on Android and iOS profiles.
    static bool isMobilePlatform();

    /// Platform and system language of the device profile.
    static RuntimePlatform platform();
    static SystemLanguage systemLanguage();
    /// Package identifier, e.g. "com.tavik.vdn".
    static const std::string& identifier();

    /// Keep running while in the background (recorded; default false).
    static bool runInBackground();
    static void SetRunInBackground(bool run);
    /// Target frame rate requested by the game (recorded; -1 = platform default).
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);

    /// Raises pause / resume: sets isPaused and calls OnApplicationPause(paused).
    static void SendPause(bool paused);
    /// Raises focus gained / lost: sets isFocused and calls OnApplicationFocus(focused).
    static void SendFocus(bool focused);
    /// Asks to quit; the engine quits at the end of the current frame.
    static void Quit();
    /// True once Quit() was called.
    static bool quitRequested();

    /// Records a request to open a URL (no browser on this host).
    static void OpenURL(std::string url);
    /// URLs passed to OpenURL so far.
    static const std::vector<std::string>& openedURLs();

    /// Reads the device profile from a file; false, with an error logged and
    /// the current profile unchanged, when it cannot be read or parsed.
    static bool LoadDeviceProfile(const std::string& path);
    /// Puts a profile in use (clears a SetSupportsInstancing override).
    static void SetDeviceProfile(const DeviceProfile& profile);
    /// The profile in use (process-wide; an engine does not reset it).
    static const DeviceProfile& deviceProfile();
};

/// The screen of the device profile.
class Screen {
public:
    /// sleepTimeout values: the screen never sleeps / follows the system setting.
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;

    /// Screen size in pixels and dots per inch of the device profile.
    static int width();
    static int height();
    static float dpi();
    /// Full-screen setting (recorded; default true).
    static bool fullScreen();
    static void SetFullScreen(bool fullScreen);
    /// Screen sleep time-out in seconds, NeverSleep or SystemSetting (recorded; default SystemSetting).
    static int sleepTimeout();
    static void SetSleepTimeout(int timeout);
};

/// The device facts of the device profile.
class SystemInfo {
public:
    /// The profile's texts and device kind.
    static const std::string& operatingSystem();
    static const std::string& deviceModel();
    static const std::string& deviceName();
    static DeviceType deviceType();
    static const std::string& deviceUniqueIdentifier();
    static const std::string& manufacturer();
    /// Whether instanced drawing is available (switchable for tests).
    static bool supportsInstancing();
    /// Overrides the profile's value until the next engine start or SetDeviceProfile.
    static void SetSupportsInstancing(bool supported);
};

} // namespace Host
