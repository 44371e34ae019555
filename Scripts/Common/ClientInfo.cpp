/*
 * Answers questions about the device and the build. A typical getter samples the host once, passes
 * the raw values to a matching rule (the functions ending in Of) and keeps the result in one
 * shared cache slot. The rules take their inputs as arguments, so they work for any device, not
 * just the current one. Device identifier, country code and clipboard go through the Java bridge
 * instead; its exceptions are caught and logged here, and callers see an empty text. Build facts
 * such as the version bypass the cache.
 */
#include "Scripts/Common/ClientInfo.h"

#include <cmath>
#include <regex>

#include "Core/App/App.h"
#include "Core/Config/AppConfig.h"
#include "Core/Utils/PlatformUtils.h"
#include "Scripts/Common/BuildSettings.h"
#include "host/DeviceFacts.h"
#include "host/LetterCase.h"
#include "host/Log.h"
#include "host/android/JavaBridge.h"

namespace TavikGame {

namespace {

// Two ways of marking a fact as not yet known: the optionals tell "not asked" from an empty
// answer, so an empty answer is kept, while uuid, countryCode and androidContext count as unknown
// as long as they are empty or null and are asked for again.
struct ClientInfoCache {
    std::optional<std::string> platform, deviceName, deviceModel, deviceType, operatingSystem, operatingSystemVersion,
        manufacturer, timezoneOffset, languageCode;
    std::string uuid, countryCode;
    Host::JavaRef androidContext;
};

ClientInfoCache& ClientInfoCacheSlot() {
    static ClientInfoCache cache;
    return cache;
}

// Runs make only while the slot is unset. The returned reference points into the cache itself, so
// it stays good until ResetCaches clears the slot; copy the string to hold it longer.
template <class Make>
const std::string& CachedFact(std::optional<std::string>& slot, Make make) {
    if (!slot) slot = make();
    return *slot;
}

/// The current activity; null (logged) when the bridge has none.
Host::JavaRef AndroidContext() {
    ClientInfoCache& c = ClientInfoCacheSlot();
    // A failed lookup leaves the reference null, so the next call tries again; once found, the
    // activity is kept until ResetCaches.
    if (!c.androidContext) {
        try {
            c.androidContext = Host::JavaClass(Host::JavaWorld::PLAYER_CLASS).GetStatic<Host::JavaRef>("currentActivity");
        } catch (const Host::JavaException& e) {
            Host::Debug::LogWarning(std::string("ClientInfo: no current activity: ") + e.what());
        }
    }
    return c.androidContext;
}

/// A text answer of the game's bridge class; "" when it gives none or fails.
template <class... A>
std::string AskBridge(const char* method, A&&... args) {
    // Callers can't tell a failed call from an empty answer, as both come back as ""; only the log
    // shows the difference.
    try {
        return Host::JavaClass(ClientInfo::AndroidJavaClassName).CallStatic<std::string>(method, std::forward<A>(args)...);
    } catch (const Host::JavaException& e) {
        Host::Debug::LogWarning(std::string("ClientInfo: ") + method + " failed: " + e.what());
        return {};
    }
}

} // namespace

// Counts characters by their lead bytes and cuts on a character boundary. With count 2, "aéb"
// gives "aé": one byte, then two, so the cut falls at byte 3. A text with fewer characters comes
// back whole.
std::string ClientInfo::CutText(std::string_view text, std::size_t count) {
    std::size_t i = 0, n = 0;
    while (i < text.size() && n < count) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte give the sequence length: 0xC3 >> 5 is 0x6, so two bytes;
        // 0xE2 >> 4 is 0xE, so three. A stray continuation byte counts as one character of length
        // 1, which keeps the loop moving.
        std::size_t len = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
        // A sequence broken off at the end of the text would step past it; the clamp keeps i
        // within range.
        i = std::min(i + len, text.size());
        ++n;
    }
    return std::string(text.substr(0, i));
}

// ---- rules -------------------------------------------------------------------

std::string ClientInfo::OperatingSystemOf(Host::RuntimePlatform platform, std::string_view operatingSystem,
                                          std::string_view deviceModel) {
    return VornEngine::PlatformUtils::OperatingSystemTag(platform, operatingSystem, deviceModel);
}

// Keeps two outcomes apart: "" means the text holds no version, nullopt means the regex threw.
// OperatingSystemVersion relies on this to store the first and retry the second. Only the first
// run counts: "Windows 10 (10.0.18363)" gives "10".
std::optional<std::string> ClientInfo::OperatingSystemVersionOf(std::string_view operatingSystem) {
    try {
        // Compiled once, on first use. Inside the brackets the bar is a plain character, not an
        // alternation.
        static const std::regex pattern(R"([\d|\.]+)");
        std::match_results<std::string_view::const_iterator> match;
        if (std::regex_search(operatingSystem.begin(), operatingSystem.end(), match, pattern)) return match.str(0);
        return std::string();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Windows and Linux share one tag. The switch has no default, so a compiler that warns about
// unhandled enum values can point out a newly added platform; until it gets a case it reports
// "UNKNOWN".
std::string ClientInfo::PlatformOf(Host::RuntimePlatform platform) {
    using P = Host::RuntimePlatform;
    switch (platform) {
    case P::MacOS: return "MAC_CLIENT";
    case P::Windows:
    case P::Linux: return "PC_CLIENT";
    case P::WebGL: return "WEB";
    case P::IOS: return "IOS";
    case P::Android: return "ANDROID";
    case P::TvOS: return "IOS_TV";
    case P::Unknown: break;
    }
    return "UNKNOWN";
}

std::string ClientInfo::DeviceTypeOf(Host::RuntimePlatform platform, Host::DeviceType kind, std::string_view deviceModel,
                                     int width, int height, float dpi) {
    // Tested before the device kind, so a tvOS device is "TV" whatever kind the host reports.
    if (platform == Host::RuntimePlatform::TvOS) return "TV";
    switch (kind) {
    case Host::DeviceType::Handheld: {
        // The model name settles iPhones and iPads before any screen measuring, so a large iPhone
        // stays a phone and a small iPad a tablet. Other handhelds, iPods included, are judged by
        // size.
        if (deviceModel.starts_with("iPhone")) return "MOBILE_PHONE";
        if (deviceModel.starts_with("iPad")) return "TABLET";
        const float w = static_cast<float>(width) / dpi;
        const float h = static_cast<float>(height) / dpi;
        // Pixels over dots per inch give inches. 1080 x 1920 at 400 dpi is 2.7 x 4.8, a diagonal
        // of about 5.5: a phone. 1200 x 1920 at 240 dpi is 5 x 8, about 9.4: a tablet. Exactly 6
        // still counts as a phone.
        const float diagonal = std::sqrt(w * w + h * h);
        return diagonal > 6.0f ? "TABLET" : "MOBILE_PHONE";
    }
    case Host::DeviceType::Console: return "CONSOLE";
    case Host::DeviceType::Desktop: return "PC";
    case Host::DeviceType::Unknown: break;
    }
    return "UNKNOWN";
}

const std::vector<std::pair<std::string, std::string>>& ClientInfo::DeviceNameTable() {
    // Built on the first call and kept for the run. The source list is grouped by marketing name
    // for easy editing, then flattened to one row per identifier: "iPhone 4" becomes three rows,
    // one for each of its models.
    static const std::vector<std::pair<std::string, std::string>> table = [] {
        const std::vector<std::pair<const char*, std::vector<const char*>>> byName = {
            {"iPhone 1G", {"iPhone1,1"}},
            {"iPhone 3G", {"iPhone1,2"}},
            {"iPhone 3GS", {"iPhone2,1"}},
            {"iPhone 4", {"iPhone3,1", "iPhone3,2", "iPhone3,3"}},
            {"iPhone 4S", {"iPhone4,1"}},
            {"iPhone 5", {"iPhone5,1", "iPhone5,2"}},
            {"iPhone 5C", {"iPhone5,3", "iPhone5,4"}},
            {"iPhone 5S", {"iPhone6,1", "iPhone6,2"}},
            {"iPhone 6 Plus", {"iPhone7,1"}},
            {"iPhone 6", {"iPhone7,2"}},
            {"iPhone 6s", {"iPhone8,1"}},
            {"iPhone 6s Plus", {"iPhone8,2"}},
            {"iPhone SE", {"iPhone8,4"}},
            {"iPhone 7", {"iPhone9,1", "iPhone9,3"}},
            {"iPhone 7 Plus", {"iPhone9,2", "iPhone9,4"}},
            {"iPhone 8", {"iPhone10,1", "iPhone10,4"}},
            {"iPhone 8 Plus", {"iPhone10,2", "iPhone10,5"}},
            {"iPhone X", {"iPhone10,3", "iPhone10,6"}},
            {"iPhone XS", {"iPhone11,2"}},
            {"iPhone XS Max", {"iPhone11,4", "iPhone11,6"}},
            {"iPhone XR", {"iPhone11,8"}},
            {"iPhone 11", {"iPhone12,1"}},
            {"iPhone 11 Pro", {"iPhone12,3"}},
            {"iPhone 11 Pro Max", {"iPhone12,5"}},
            {"iPad 1G", {"iPad1,1"}},
            {"iPad 2", {"iPad2,1", "iPad2,2", "iPad2,3", "iPad2,4"}},
            {"iPad Mini 1G", {"iPad2,5", "iPad2,6", "iPad2,7"}},
            {"iPad 3G", {"iPad3,1", "iPad3,2", "iPad3,3"}},
            {"iPad 4G", {"iPad3,4", "iPad3,5", "iPad3,6"}},
            {"iPad Air", {"iPad4,1", "iPad4,2", "iPad4,3"}},
            {"iPad Mini 2G", {"iPad4,4", "iPad4,5", "iPad4,6"}},
            {"iPad Mini 3", {"iPad4,7", "iPad4,8", "iPad4,9"}},
            {"iPad Mini 4", {"iPad5,1", "iPad5,2"}},
            {"iPad Air 2", {"iPad5,3", "iPad5,4"}},
            {"iPad Pro 9.7", {"iPad6,3", "iPad6,4"}},
            {"iPad Pro 12.9", {"iPad6,7", "iPad6,8"}},
            {"iPad 5G", {"iPad6,11", "iPad6,12"}},
            {"iPad Pro 12.9 2G", {"iPad7,1", "iPad7,2"}},
            {"iPad Pro 10.5", {"iPad7,3", "iPad7,4"}},
            {"iPad 6G", {"iPad7,5", "iPad7,6"}},
            {"iPad 7G", {"iPad7,11", "iPad7,12"}},
            {"iPad Pro 11 3G", {"iPad8,1", "iPad8,2", "iPad8,3", "iPad8,4"}},
            {"iPad Pro 12.9 3G", {"iPad8,5", "iPad8,6", "iPad8,7", "iPad8,8"}},
            {"iPad Mini 5", {"iPad11,1", "iPad11,2"}},
            {"iPod Touch 1G", {"iPod1,1"}},
            {"iPod Touch 2G", {"iPod2,1"}},
            {"iPod Touch 3G", {"iPod3,1"}},
            {"iPod Touch 4G", {"iPod4,1"}},
            {"iPod Touch 5G", {"iPod5,1"}},
            {"iPod Touch 6G", {"iPod7,1"}},
            {"Kindle Fire (1st Gen)", {"Amazon Kindle Fire"}},
            {"Kindle Fire (2nd Gen)", {"Amazon KFOT"}},
            {"Kindle Fire HD 7 (2nd Gen)", {"Amazon KFTT"}},
            {"Kindle Fire HD 8.9 (2nd Gen)", {"Amazon KFJWA", "Amazon KFJWI"}},
            {"Kindle Fire HD 7 (3rd Gen)", {"Amazon KFSOWI"}},
            {"Kindle Fire HDX 7 (3rd Gen)", {"Amazon KFTHWA", "Amazon KFTHWI"}},
            {"Kindle Fire HDX 8.9 (3rd Gen)", {"Amazon KFAPWA", "Amazon KFAPWI"}},
            {"Fire HD 6 (4th Gen)", {"Amazon KFARWI"}},
            {"Fire HD 7 (4th Gen)", {"Amazon KFASWI"}},
            {"Fire HDX 8.9 (4th Gen)", {"Amazon KFSAWA"}},
            {"Fire HD 8 (2016)", {"Amazon KFGIWI"}},
            {"Fire 7 (2017)", {"Amazon KFAUWI"}},
            {"Fire HD 8 (2017)", {"Amazon KFDOWI"}},
            {"Fire HD 10 (2017)", {"Amazon KFSUWI"}},
            {"Fire HD 8 (2018)", {"Amazon KFKAWI"}},
            {"Fire 7 (2019)", {"Amazon KFMUWI"}},
            {"Fire HD 10 (2019)", {"Amazon KFMAWI"}},
        };
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& [name, ids] : byName)
            for (const char* id : ids) out.emplace_back(id, name);
        return out;
    }();
    return table;
}

// Compares the whole identifier, case included, and takes the first matching row, so an identifier
// entered twice would keep its earlier name. "iPhone12,1" gives "iPhone 11".
std::optional<std::string> ClientInfo::MarketingNameOf(std::string_view deviceModel) {
    for (const auto& [id, name] : DeviceNameTable())
        if (id == deviceModel) return name;
    return std::nullopt;
}

std::string ClientInfo::TimezoneOffsetOf(std::optional<int> offsetMinutes) {
    if (!offsetMinutes) {
        Host::Debug::LogWarning("Failed to retrieve timezone offset");
        offsetMinutes = 0;
    }
    const int hours = *offsetMinutes / 60;  // whole hours, toward zero: -0:30 is 0
    char text[16];
    // The sign is printed apart from the digits because %02d counts a minus sign in its width: -5
    // would come out as "-5", not "-05". Minutes are dropped: 330 gives "+05", -210 gives "-03".
    std::snprintf(text, sizeof text, "%s%s%02d", hours >= 0 ? "+" : "", hours < 0 ? "-" : "", hours < 0 ? -hours : hours);
    return text;
}

std::string ClientInfo::LanguageCodeOf(Host::SystemLanguage language) {
    using L = Host::SystemLanguage;
    switch (language) {
    case L::Afrikaans: return "af";
    case L::Arabic: return "ar";
    case L::Basque: return "eu";
    case L::Belarusian: return "be";
    case L::Bulgarian: return "bg";
    case L::Catalan: return "ca";
    case L::Chinese: return "zh";
    case L::Czech: return "cs";
    case L::Danish: return "da";
    case L::Dutch: return "nl";
    case L::English: return "en";
    case L::Estonian: return "et";
    case L::Faroese: return "fo";
    case L::Finnish: return "fi";
    case L::French: return "fr";
    case L::German: return "de";
    case L::Greek: return "el";
    case L::Hebrew: return "he";
    case L::Hungarian: return "hu";
    case L::Icelandic: return "is";
    case L::Indonesian: return "id";
    case L::Italian: return "it";
    case L::Japanese: return "ja";
    case L::Korean: return "ko";
    case L::Latvian: return "lv";
    case L::Lithuanian: return "lt";
    case L::Norwegian: return "nn";
    case L::Polish: return "pl";
    case L::Portuguese: return "pt";
    case L::Romanian: return "ro";
    case L::Russian: return "ru";
    case L::SerboCroatian: return "sr";
    case L::Slovak: return "sk";
    case L::Slovenian: return "sl";
    case L::Spanish: return "es";
    case L::Swedish: return "sv";
    case L::Thai: return "th";
    case L::Turkish: return "tr";
    case L::Ukrainian: return "uk";
    case L::Vietnamese: return "vi";
    // Any language without a case of its own is reported as English, so a new translation needs a
    // case here before its code can appear.
    default: return "en";
    }
}

// ---- the device at hand -----------------------------------------------------------

const std::string& ClientInfo::Platform() {
    return CachedFact(ClientInfoCacheSlot().platform, [] { return PlatformOf(Host::Application::platform()); });
}

const std::string& ClientInfo::DeviceModel() {
    return CachedFact(ClientInfoCacheSlot().deviceModel, [] { return CutText(Host::SystemInfo::deviceModel(), MAX_DEVICE_TEXT); });
}

const std::string& ClientInfo::DeviceName() {
    return CachedFact(ClientInfoCacheSlot().deviceName, [] {
        // Looks up the uncut model text, since the table needs an exact match. The fallback goes
        // through DeviceModel, which is cut and fills its own slot on the way.
        if (auto name = MarketingNameOf(Host::SystemInfo::deviceModel())) return *name;
        return DeviceModel();
    });
}

const std::string& ClientInfo::DeviceType() {
    // Screen size and dpi are sampled on the first call only; a later change of resolution doesn't
    // alter the answer.
    return CachedFact(ClientInfoCacheSlot().deviceType, [] {
        return DeviceTypeOf(Host::Application::platform(), Host::SystemInfo::deviceType(), Host::SystemInfo::deviceModel(),
                            Host::Screen::width(), Host::Screen::height(), Host::Screen::dpi());
    });
}

const std::string& ClientInfo::OperatingSystem() {
    return CachedFact(ClientInfoCacheSlot().operatingSystem, [] {
        return OperatingSystemOf(Host::Application::platform(), Host::SystemInfo::operatingSystem(),
                                 Host::SystemInfo::deviceModel());
    });
}

// Returns a copy, unlike its neighbours, because the slot may still be unset after a regex error
// and there would be no string to refer to.
std::string ClientInfo::OperatingSystemVersion() {
    std::optional<std::string>& slot = ClientInfoCacheSlot().operatingSystemVersion;
    if (!slot) slot = OperatingSystemVersionOf(Host::SystemInfo::operatingSystem());
    return slot.value_or(std::string());
}

const std::string& ClientInfo::Manufacturer() {
    return CachedFact(ClientInfoCacheSlot().manufacturer, [] {
        std::string maker;
        try {
            maker = Host::JavaClass("android.os.Build").GetStatic<std::string>("MANUFACTURER");
        } catch (const Host::JavaException&) {
            maker = Host::SystemInfo::manufacturer();
        }
        return CutText(maker, MAX_DEVICE_TEXT);
    });
}

const std::string& ClientInfo::TimezoneOffset() {
    return CachedFact(ClientInfoCacheSlot().timezoneOffset, [] { return TimezoneOffsetOf(Host::DeviceFacts::timezoneOffsetMinutes()); });
}

const std::string& ClientInfo::LanguageCode() {
    return CachedFact(ClientInfoCacheSlot().languageCode, [] { return LanguageCodeOf(Host::Application::systemLanguage()); });
}

std::string ClientInfo::Channel() { return VornEngine::App::channel.value_or(std::string()); }

std::string ClientInfo::Package() { return VornEngine::App::package.value_or(std::string()); }

std::string ClientInfo::Version() {
    try {
        const auto config = VornEngine::Core::Config::ReadResourceDirectory<VornEngine::Core::AppConfig>();
        // A config that reads well but carries no version also gives "", without a log entry.
        return config.version ? config.version->ToVersionString() : std::string();
    } catch (const VornEngine::Core::ConfigError& e) {
        Host::Debug::LogError(std::string("ClientInfo.Version: ") + e.what());
        return {};
    }
}

// Rereads the build settings on each call, so it follows UseFile at once.
std::string ClientInfo::AppID() { return BuildSettings::Current().appId; }

std::string ClientInfo::DeviceIdentifier() {
    std::string& uuid = ClientInfoCacheSlot().uuid;
    // Asks the bridge first and the host second. The first non-empty answer stays for the run,
    // even if it came from the host because no activity was available yet.
    if (uuid.empty()) {
        if (Host::JavaRef context = AndroidContext()) uuid = AskBridge("GetDeviceIdentifier", context);
        if (uuid.empty()) uuid = Host::SystemInfo::deviceUniqueIdentifier();
    }
    return uuid;
}

// Has no host fallback: without an activity or an answer the code stays empty, and each further
// call asks the bridge again.
std::string ClientInfo::DeviceCountryCode() {
    std::string& code = ClientInfoCacheSlot().countryCode;
    if (code.empty()) {
        if (Host::JavaRef context = AndroidContext()) code = AskBridge("GetCountryCode", context);
    }
    return code;
}

void ClientInfo::CopyToClipBoard(const std::string& text) {
    Host::JavaRef context = AndroidContext();
    // Without an activity the text is dropped and the clipboard keeps its content; the caller
    // isn't told.
    if (!context) return;
    try {
        Host::JavaClass(AndroidJavaClassName).CallStatic<void>("CopyToClipBoard", context, text);
    } catch (const Host::JavaException& e) {
        Host::Debug::LogWarning(std::string("ClientInfo: CopyToClipBoard failed: ") + e.what());
    }
}

// Needs no activity, unlike the copy. "" may mean an empty clipboard or a failed call.
std::string ClientInfo::GetTextFromClipBoard() { return AskBridge("GetTextFromClipBoard"); }

// Replaces the whole cache, the held activity included, so references handed out earlier by the
// getters must not be used afterwards.
void ClientInfo::ResetCaches() { ClientInfoCacheSlot() = ClientInfoCache{}; }

} // namespace TavikGame
