#pragma once
// Global settings of the retained-mode UI toolkit, set once at start-up by
// the framework (content scaling, fonts, the loader widget type, whether the
// toolkit unloads package bundles by itself). Only the settings live here;
// the toolkit reads them when it builds its root, text fields and loaders.
// Main thread.
#include <map>
#include <optional>
#include <string>
#include <typeindex>

#include "host/TypeName.h"

namespace Host {

/// How the content scaler matches the design resolution to the screen.
enum class ScreenMatchMode {
    MatchWidthOrHeight = 0,  ///< scale by the smaller of the two ratios, so all content fits
    MatchWidth = 1,
    MatchHeight = 2,
};

class UIToolkitSettings {
public:
    UIToolkitSettings() = delete;

    struct ContentScale {
        int designResolutionX = 0;
        int designResolutionY = 0;
        ScreenMatchMode match = ScreenMatchMode::MatchWidthOrHeight;
        friend bool operator==(const ContentScale&, const ContentScale&) = default;
    };

    /// Whether the toolkit unloads a package's bundles when the package is
    /// removed (default true).
    static bool autoUnloadPackageBundles();
    static void SetAutoUnloadPackageBundles(bool unload);

    /// Whether packages may be added from asset bundles (default true). Off,
    /// UIPackage::AddPackage(bundle) refuses with a logged warning; packages of
    /// the built-in resources are added either way.
    static bool bundlePackagesEnabled();
    static void SetBundlePackagesEnabled(bool enabled);

    /// Content scaling to a design resolution; none until set (1:1).
    static std::optional<ContentScale> contentScale();
    static void SetContentScale(int designResolutionX, int designResolutionY, ScreenMatchMode match);

    /// The font name text fields use when they name none ("" until set).
    static const std::string& defaultFont();
    static void SetDefaultFont(std::string fontName);

    /// Registers the built-in font resource `fontResource` under `fontName`
    /// (a second registration of a name replaces the first).
    static void RegisterFont(const std::string& fontResource, const std::string& fontName);
    /// Font name -> built-in font resource.
    static const std::map<std::string, std::string>& registeredFonts();

    /// The class every loader widget is created as; none: the toolkit's own.
    template <class T>
    static void SetLoaderExtension() { SetLoaderExtension(std::type_index(typeid(T))); }
    static void SetLoaderExtension(std::optional<std::type_index> type);
    static std::optional<std::type_index> loaderExtension();
    /// The registered dotted name of the loader class ("" when none is set).
    static std::string loaderExtensionName();

    /// Back to the defaults (tests).
    static void Reset();
};

} // namespace Host
