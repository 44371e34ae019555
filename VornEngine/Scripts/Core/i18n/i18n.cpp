/*
 * Keeps the chosen language and the split texts of each model in static members that fill on
 * demand. Get searches the cache and calls BuildModel on a miss; BuildModel reads either a
 * language bundle or a plain file, depending on AppSettings::runModel, and stores the lines.
 * Neither the cache nor the open loader records its language, so a change of language takes full
 * effect only after Dispose.
 */
#include "Core/i18n/i18n.h"

#include <algorithm>

#include "Core/Config/AppSettings.h"
#include "Core/Config/AppConfig.h"
#include "Core/Res/BundleTextLoader.h"
#include "Core/Utils/AppUtils.h"
#include "Core/Utils/FilePathUtils.h"
#include "Core/i18n/Localization.h"
#include "host/Log.h"
#include "host/TypeName.h"

HOST_TYPE_NAME(VornEngine::Core::i18n, "VornEngine.Core.i18n");
HOST_TYPE_NAME(VornEngine::Core::Localization, "VornEngine.Core.Localization");

namespace VornEngine::Core {

LanguageId i18n::s_language = LanguageId::English;
std::unordered_map<std::int32_t, std::vector<std::string>> i18n::modelDictonary;
std::unique_ptr<BundleTextLoader> i18n::resLoader;
std::string i18n::s_lastFailure;

namespace {

// The result has one more entry than the text has line feeds, so it is never empty: "a\n\nb" gives
// "a", "", "b", while "a\n" gives "a" and an empty last entry.
std::vector<std::string> SplitAtLineFeeds(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.emplace_back(text, start);
            return lines;
        }
        lines.emplace_back(text, start, end - start);
        start = end + 1;
    }
}

} // namespace

std::vector<std::string> i18n::ModelTexts(const std::string& text) { return SplitAtLineFeeds(text); }

std::string i18n::BundleNameOf(LanguageId language) {
    std::string name = ToString(language);
    // Only the bytes A to Z change ('A', 65, becomes 97, 'a'), so the name does not depend on the
    // C locale.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return "language/" + name;
}

void i18n::Initialize(LanguageId systemLanguage, LanguageId defaultLanguage) {
    LanguageId chosen = systemLanguage;
    // Has to come before the search below, which compares exact numbers: a list holding only
    // ChineseSimplified would not match the generic value.
    if (chosen == LanguageId::Chinese) chosen = LanguageId::ChineseSimplified;
    std::vector<int> supported;
    try {
        supported = Config::ReadResourceDirectory<AppConfig>().supportedLanuages;
    } catch (const ConfigError& e) {
        // Without a readable AppConfig no language is known to be supported.
        Host::Debug::LogError(std::string("i18n Initialize: AppConfig cannot be read (") + e.what() +
                              "); using the default language");
    }
    // The list is still empty after a failed read, so the search then fails and the default is
    // taken. The default itself is not checked against the list.
    if (std::find(supported.begin(), supported.end(), static_cast<int>(chosen)) == supported.end())
        chosen = defaultLanguage;
    s_language = chosen;
}

void i18n::Initialize(const AppConfig& config) {
    // The passed config supplies only the languages; the other overload reads the supported list
    // itself from the resource directory.
    const LanguageId system =
        config.useSystemLanguage ? Host::Application::systemLanguage() : static_cast<LanguageId>(config.language);
    Initialize(system, static_cast<LanguageId>(config.defaultLanguage));
}

void i18n::BuildModel(std::int32_t model) {
    if (modelDictonary.count(model)) return;
    std::string text;
    if (AppSettings::runModel != AppRunModel::Develop) {
        const std::string bundleName = BundleNameOf(s_language);
        const std::string assetName = std::to_string(model) + ".txt";
        // A failed attempt keeps nothing: the loader is unloaded and dropped, so
        // the next lookup opens the bundle afresh (it may have been installed
        // since) instead of failing on a dead loader until Dispose.
        auto fail = [&](const std::string& why) -> void {
            if (resLoader) {
                resLoader->Unload();
                resLoader.reset();
            }
            // Lookups come in bursts: the same failure is logged once, until a
            // load succeeds or Dispose.
            const std::string message = "i18n: " + why;
            // Only the latest message is compared, so failures that alternate between models 3 and
            // 4 are logged each time.
            if (message != s_lastFailure) Host::Debug::LogError(message);
            s_lastFailure = message;
            throw i18nError(message);
        };
        if (!resLoader) {
            try {
                resLoader = BundleTextLoader::Allocate(bundleName, "");
            } catch (const BundleTextLoaderError& e) {
                fail("language bundle '" + bundleName + "' cannot be opened: " + e.what());
            }
            // fail always throws, so the code after each check can use the loader or the asset
            // without testing it again.
            if (!resLoader) fail("language bundle '" + bundleName + "' cannot be opened");
            if (!resLoader->LoadSync()) fail("language bundle '" + bundleName + "' did not load");
        }
        auto asset = resLoader->LoadTextAsset(assetName);
        if (!asset || !asset->isValid())
            fail("language bundle '" + bundleName + "' did not load or has no text asset '" + assetName + "'");
        text = asset->text();
        s_lastFailure.clear();
    } else {
        const std::string path = FilePathUtils::Combine(AppUtils::i18nDataDirectory(), ToString(s_language),
                                                        std::to_string(model) + ".txt");
        bool succeed = false;
        text = FilePathUtils::FileReadAllText(path, succeed);  // missing or unreadable: the empty text
    }
    // A throw above skips this, leaving the model unloaded. A missing Develop file does get here
    // and is cached as one empty text, so it is not read again until Dispose.
    modelDictonary.emplace(model, ModelTexts(text));
}

std::string i18n::Get(std::int32_t model, std::int32_t key) {
    auto it = modelDictonary.find(model);
    if (it == modelDictonary.end()) {
        BuildModel(model);
        it = modelDictonary.find(model);
    }
    // Keys count lines from 0: the text "a\nb" answers keys 0 and 1, and key 2 falls through to
    // the logged error.
    if (it != modelDictonary.end() && key >= 0 && static_cast<std::size_t>(key) < it->second.size())
        return it->second[static_cast<std::size_t>(key)];
    Host::Debug::LogError("i18n get error! model: " + std::to_string(model) + " key: " + std::to_string(key));
    return {};
}

// The chosen language survives, so later lookups reload the same language unless Initialize runs
// in between.
void i18n::Dispose() {
    modelDictonary.clear();
    s_lastFailure.clear();
    if (resLoader) {
        resLoader->Unload();
        resLoader.reset();
    }
}

} // namespace VornEngine::Core
