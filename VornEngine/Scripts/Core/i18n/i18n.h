#pragma once
// The localization runtime: the language chosen at start-up, the texts of
// each language model loaded on the first lookup that names it, and lookups
// by model and key.
//
// A model's texts are one UTF-8 text per language and model, one text per
// line: split at line feeds only (a carriage return stays part of its text),
// empty lines kept, no escape sequences. They come from
//   - run model Develop: "<i18n data folder>/<language name>/<model>.txt"
//     (a byte-order mark is skipped; a missing file reads as one empty text);
//   - any other run model: the text asset "<model>.txt" of the bundle
//     "language/<language name in lower case>", opened at the first model load
//     and kept until Dispose (a failed load is not kept: see Get).
//
// Main thread; the state has no lock.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "Core/i18n/LanguageId.h"

namespace VornEngine::Core {

class BundleTextLoader;
class AppConfig;

/// A release language bundle that does not load, or lacks a model's asset.
class i18nError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class i18n {
public:
    /// Chooses the language: systemLanguage, generic Chinese read as
    /// ChineseSimplified; when the built-in AppConfig's supportedLanuages does
    /// not hold it, defaultLanguage unchanged. Models already loaded keep
    /// their texts.
    static void Initialize(LanguageId systemLanguage, LanguageId defaultLanguage);
    /// Initialize as start-up calls it: with the device's language when
    /// config.useSystemLanguage is set, else config.language, and with
    /// config.defaultLanguage.
    static void Initialize(const AppConfig& config);

    /// The chosen language (English until Initialize).
    static LanguageId language() { return s_language; }

    /// The text of the key in the chosen language; the empty text, with the
    /// error "i18n get error! model: <model> key: <key>" logged, when the model
    /// has no such key. Throws i18nError when a release language bundle or its
    /// model asset does not load: the failure is logged (once while it repeats),
    /// nothing is cached and the bundle loader is released, so the next lookup
    /// tries the bundle again.
    static std::string Get(std::int32_t model, std::int32_t key);

    /// Forgets every loaded model and unloads the language bundle; the next
    /// lookup loads afresh.
    static void Dispose();

    /// The bundle of a language's texts: "language/" + the lower-case name.
    static std::string BundleNameOf(LanguageId language);
    /// True while the model's texts are loaded.
    static bool IsModelLoaded(std::int32_t model) { return modelDictonary.count(model) != 0; }
    /// A language text file ("<model>.txt") as the texts of its keys: key i
    /// is line i, cut at every line feed and kept as it is otherwise.
    static std::vector<std::string> ModelTexts(const std::string& text);

private:
    static void BuildModel(std::int32_t model);

    static LanguageId s_language;
    static std::unordered_map<std::int32_t, std::vector<std::string>> modelDictonary;
    static std::unique_ptr<BundleTextLoader> resLoader;  // release run models: the open language bundle
    static std::string s_lastFailure;                    // the failure logged last (logged once in a row)
};

} // namespace VornEngine::Core
