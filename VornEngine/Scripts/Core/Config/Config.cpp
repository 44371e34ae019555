/*
 * Supplies the non-template steps behind the readers in the header: fetching a record's text from
 * the resources, the data directory or the editor folder, parsing it, and wording the errors. The
 * templates look in configDict first, fetch the text here on a miss, and pass it to Parse, which
 * skips the JSON step for empty text.
 */
#include "Core/Config/Config.h"

#include "Core/Config/ConfigJson.h"
#include "Core/Utils/AppUtils.h"
#include "Core/Utils/FilePathUtils.h"
#include "host/Log.h"
#include "host/Resources.h"
#include "host/bundle/Assets.h"
#include "host/JsonRead.h"

namespace VornEngine::Core {

std::string Config::ReadResourceText(const std::string& name) {
    const std::string path = AppUtils::ConfigResourceDirectory() + "/" + name;
    auto asset = Host::Resources::Load(path);
    auto text = std::dynamic_pointer_cast<Host::TextAsset>(asset);
    if (!text) {
        // Something was loaded but it is not text; it is unloaded here because the throw below
        // skips the normal unload.
        if (asset)
            Host::Resources::UnloadAsset(asset);
        throw ConfigResourceNotFound("built-in configuration resource '" + path + "' does not exist");
    }
    // The text is copied into a string of its own before the asset is unloaded, so the result does
    // not depend on the asset.
    std::string content = text->text();
    Host::Resources::UnloadAsset(asset);
    return content;
}

std::string Config::DataPathOf(const std::string& name) {
    return FilePathUtils::Combine(AppUtils::ConfigDataDirectory(), name + ".json");
}

std::string Config::ReadDataText(const std::string& name) { return FilePathUtils::FileReadAllText(DataPathOf(name)); }

void Config::LogUnusableDataRecord(const std::string& name, const std::string& why) {
    Host::Debug::LogError("Config.ReadDataDirectory: the record file '" + DataPathOf(name) +
                          "' does not fit the record, its defaults are used: " + why);
}

std::string Config::ReadEditorText(const std::string& name) {
    return FilePathUtils::FileReadAllText(FilePathUtils::Combine(AppUtils::ConfigEditorDirectory(), name + ".json"));
}

nlohmann::json Config::ParseJson(const std::string& content, const std::string& name) {
    try {
        return Host::JsonRead::Parse(content);
    } catch (const nlohmann::json::exception& e) {
        // Turns the library's exception into the type that the header promises, with the record
        // name in front of the library's message.
        throw ConfigParseError(name + ": " + e.what());
    }
}

std::string Config::KindOf(const nlohmann::json& value) { return ConfigJson::KindName(value); }

std::string Config::DynamicNameOf(const ConfigObject* record) {
    // An entry of configDict may hold a null pointer. The cast in Lookup then fails, and its
    // message needs a name without dereferencing the record.
    return record ? Host::TypeName::ShortNameOf(*record) : std::string("null");
}

} // namespace VornEngine::Core
