/*
 * Keeps the toolkit's settings in one shared object that the static getters and setters read and
 * write directly. Setters store values without checking them, and Reset puts the defaults back.
 */
#include "host/ui/UIToolkitSettings.h"

namespace Host {

namespace {

struct Settings {
    bool autoUnload = true;
    bool bundlePackages = true;
    std::optional<UIToolkitSettings::ContentScale> scale;
    std::string defaultFont;
    std::map<std::string, std::string> fonts;
    std::optional<std::type_index> loader;
};

// The object is built on first use, so it is ready even for calls made during static
// initialisation.
Settings& State() {
    static Settings settings;
    return settings;
}

} // namespace

bool UIToolkitSettings::autoUnloadPackageBundles() { return State().autoUnload; }
void UIToolkitSettings::SetAutoUnloadPackageBundles(bool unload) { State().autoUnload = unload; }

bool UIToolkitSettings::bundlePackagesEnabled() { return State().bundlePackages; }
void UIToolkitSettings::SetBundlePackagesEnabled(bool enabled) { State().bundlePackages = enabled; }

std::optional<UIToolkitSettings::ContentScale> UIToolkitSettings::contentScale() { return State().scale; }
void UIToolkitSettings::SetContentScale(int designResolutionX, int designResolutionY, ScreenMatchMode match) {
    State().scale = ContentScale{designResolutionX, designResolutionY, match};
}

const std::string& UIToolkitSettings::defaultFont() { return State().defaultFont; }
void UIToolkitSettings::SetDefaultFont(std::string fontName) { State().defaultFont = std::move(fontName); }

void UIToolkitSettings::RegisterFont(const std::string& fontResource, const std::string& fontName) {
    // The map is keyed by font name, the second parameter, so one resource may be registered under
    // several names.
    State().fonts[fontName] = fontResource;
}
const std::map<std::string, std::string>& UIToolkitSettings::registeredFonts() { return State().fonts; }

void UIToolkitSettings::SetLoaderExtension(std::optional<std::type_index> type) { State().loader = type; }
std::optional<std::type_index> UIToolkitSettings::loaderExtension() { return State().loader; }
std::string UIToolkitSettings::loaderExtensionName() {
    if (!State().loader) return {};
    return TypeName::FullName(*State().loader);
}

// Assigning into the same object keeps references from defaultFont() and registeredFonts() bound;
// they then show the reset values.
void UIToolkitSettings::Reset() { State() = Settings{}; }

} // namespace Host
