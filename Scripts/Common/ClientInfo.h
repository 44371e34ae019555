#pragma once
// Facts about the build and the device that the web requests, the session and
// the scripts report: platform and operating system with its version, device
// model, name, kind and maker, time-zone offset, language, build version,
// channel and package, the application identifier, and, through the game's
// Android bridge class, the device identifier, the country code and the
// clipboard.
//
//     const std::string root = fmt::format("{0}/{1}/", hotfixRoot, Lower(ClientInfo::OperatingSystem()));
//
// Caching: every device fact is worked out on first use and kept for the
// run; Version, Channel and Package are read anew on each call; the country
// code is asked again while it is empty; the operating-system version is
// asked again when its match failed with an error. ResetCaches forgets them
// all (a new device profile or bridge in tests).
//
// Main thread only; the caches take no lock.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/Application.h"

namespace TavikGame {

class ClientInfo {
public:
    /// The name of the game's own Android bridge class.
    static constexpr const char* AndroidJavaClassName = "com.Morvane.Valdrun.VDNNative";
    /// Length model, maker and marketing name are cut to.
    static constexpr std::size_t MAX_DEVICE_TEXT = 72;

    /// Platform tag ("ANDROID", "PC_CLIENT", "MAC_CLIENT", "IOS", "IOS_TV", "WEB", "UNKNOWN").
    static const std::string& Platform();
    /// Marketing name of the device model from the table, else DeviceModel.
    static const std::string& DeviceName();
    /// The device model text, cut to MAX_DEVICE_TEXT characters.
    static const std::string& DeviceModel();
    /// "TV", "MOBILE_PHONE", "TABLET", "CONSOLE", "PC" or "UNKNOWN".
    static const std::string& DeviceType();
    /// The operating-system family of the device: one of "ANDROID", "FIREOS",
    /// "IOS", "TVOS", "WINDOWS", "OSX", "LINUX", "BLACKBERRY", "UNKNOWN".
    static const std::string& OperatingSystem();
    /// The first run of digits, dots and bars of the operating-system text
    /// ("Android OS 10 / API-29" -> "10"); "" when there is none.
    static std::string OperatingSystemVersion();
    /// The device maker (android.os.Build.MANUFACTURER), cut to MAX_DEVICE_TEXT.
    static const std::string& Manufacturer();
    /// Whole hours of the UTC offset, "+08", "-05", "+00".
    static const std::string& TimezoneOffset();
    /// Two-letter code of the system language ("en" for any other).
    static const std::string& LanguageCode();
    /// The build's channel and package (App), "" before start-up.
    static std::string Channel();
    static std::string Package();
    /// The built-in AppConfig's version "{0}.{1}.{2}", read on each call; "" when it cannot be read.
    static std::string Version();
    /// The application identifier of the build settings.
    static std::string AppID();
    static bool IsAndroid() { return true; }
    static bool IsIOS() { return false; }

    /// The bridge's device identifier, else the platform's own.
    static std::string DeviceIdentifier();
    /// The bridge's country code; "" (asked again next time) when it gives none.
    static std::string DeviceCountryCode();
    static void CopyToClipBoard(const std::string& text);
    static std::string GetTextFromClipBoard();

    /// Forgets every cached fact.
    static void ResetCaches();

    // The rules behind the facts, for the device at hand or any other.

    /// "TVOS" on tvOS; otherwise the first match on the upper-cased system
    /// text: WINDOWS; OSX or MAC -> "OSX"; IOS, IPHONE or IPAD -> "IOS"; LINUX;
    /// ANDROID -> "FIREOS" when the upper-cased device model contains AMAZON,
    /// else "ANDROID"; BLACKBERRY; else "UNKNOWN".
    static std::string OperatingSystemOf(Host::RuntimePlatform platform, std::string_view operatingSystem,
                                         std::string_view deviceModel);
    /// The version rule; none when matching failed with an error.
    static std::optional<std::string> OperatingSystemVersionOf(std::string_view operatingSystem);
    static std::string PlatformOf(Host::RuntimePlatform platform);
    static std::string DeviceTypeOf(Host::RuntimePlatform platform, Host::DeviceType kind, std::string_view deviceModel,
                                    int width, int height, float dpi);
    /// The marketing name of a model identifier; none when it is not in the table.
    static std::optional<std::string> MarketingNameOf(std::string_view deviceModel);
    /// Every (identifier, marketing name) of the table.
    static const std::vector<std::pair<std::string, std::string>>& DeviceNameTable();
    /// The offset text of a UTC offset in minutes; none: unavailable (warning, "+00").
    static std::string TimezoneOffsetOf(std::optional<int> offsetMinutes);
    static std::string LanguageCodeOf(Host::SystemLanguage language);
    /// The first `count` characters (UTF-8 sequences kept whole).
    static std::string CutText(std::string_view text, std::size_t count);
};

} // namespace TavikGame
