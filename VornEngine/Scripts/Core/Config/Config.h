#pragma once
// Readers of configuration records by their class name: from the built-in
// resources ("Config/<name>"), from the data directory
// ("<bundle root>/config/<name>.json") or from the authoring project's
// configuration folder. Records are read anew on every call. Main thread.
#include "Core/Config/ConfigObject.h"

#include "host/TypeName.h"

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace VornEngine::Core {

class Config {
public:
    /// Records registered ahead of any file, by class name. Every reader looks
    /// here first; the client itself never adds to it.
    inline static std::unordered_map<std::string, std::shared_ptr<ConfigObject>> configDict;

    /// From the built-in text resource "Config/<name>". Throws
    /// ConfigResourceNotFound when the resource does not exist and
    /// ConfigParseError for text that does not fit the record.
    template <class T>
    static T ReadResourceDirectory() {
        const std::string name = TypeNameOf<T>();
        if (auto hit = Lookup<T>(name))
            return *hit;
        return Parse<T>(ReadResourceText(name));
    }

    /// From "<bundle root>/config/<name>.json"; a missing or unreadable file
    /// gives a record with defaults (an unreadable one is logged by
    /// FilePathUtils). The file is downloaded data: one that does not fit the
    /// record (invalid or cut-off JSON, a member of the wrong type) is logged
    /// as an error naming the file and gives the defaults too; nothing is thrown.
    template <class T>
    static T ReadDataDirectory() {
        const std::string name = TypeNameOf<T>();
        if (auto hit = Lookup<T>(name))
            return *hit;
        try {
            return Parse<T>(ReadDataText(name));
        } catch (const std::exception& e) {
            LogUnusableDataRecord(name, e.what());
        }
        return Parse<T>(std::string());
    }

    /// From "<data path>/VornAssets/Config/<name>.json" (authoring tools).
    template <class T>
    static T ReadEditorDirectory() {
        const std::string name = TypeNameOf<T>();
        if (auto hit = Lookup<T>(name))
            return *hit;
        return Parse<T>(ReadEditorText(name));
    }

    /// Empty text: a record with defaults. Otherwise the JSON text mapped onto
    /// a record. Either way the record's Initialize() runs before it is
    /// returned. Throws ConfigParseError (also for the text "null").
    template <class T>
    static T Parse(const std::string& content) {
        T record{};
        if (!content.empty()) {
            auto parsed = Deserialize<T>(content);
            if (!parsed)
                throw ConfigParseError(TypeNameOf<T>() + ": the text holds null, not a record");
            record = std::move(*parsed);
        }
        record.Initialize();
        return record;
    }

    /// The JSON text mapped onto a record without Initialize(); none for the
    /// JSON value null. Throws ConfigParseError for invalid JSON, a document
    /// that is not an object, or a member of the wrong type.
    template <class T>
    static std::optional<T> Deserialize(const std::string& content) {
        const std::string name = Host::TypeName::ShortName<T>();
        nlohmann::json document = ParseJson(content, name);
        if (document.is_null())
            return std::nullopt;
        if (!document.is_object())
            throw ConfigParseError(name + ": expected a JSON object, found " + KindOf(document));
        T record{};
        record.FromJson(document, name);
        return record;
    }

    /// Writing records belongs to the authoring tools; these do nothing here.
    template <class T>
    static void Write(const T& /*data*/) {}
    template <class T>
    static void Write(const T& /*data*/, const std::string& /*directory*/) {}

    /// Class name of a record type; throws ConfigError when the type has no
    /// registered name.
    template <class T>
    static std::string TypeNameOf() {
        if (!Host::TypeName::IsRegistered<T>())
            throw ConfigError("configuration record type has no registered name");
        return Host::TypeName::ShortName<T>();
    }

private:
    template <class T>
    static const T* Lookup(const std::string& name) {
        auto it = configDict.find(name);
        if (it == configDict.end())
            return nullptr;
        const T* record = dynamic_cast<const T*>(it->second.get());
        if (!record)
            throw ConfigError("configDict holds a " + DynamicNameOf(it->second.get()) + " under '" + name +
                              "', which is not a " + name);
        return record;
    }

    static std::string ReadResourceText(const std::string& name);
    static std::string ReadDataText(const std::string& name);
    static std::string DataPathOf(const std::string& name);
    static void LogUnusableDataRecord(const std::string& name, const std::string& why);
    static std::string ReadEditorText(const std::string& name);
    static nlohmann::json ParseJson(const std::string& content, const std::string& name);
    static std::string KindOf(const nlohmann::json& value);
    static std::string DynamicNameOf(const ConfigObject* record);
};

template <class T>
void ConfigObject::Save() const {
    Config::Write<T>(static_cast<const T&>(*this));
}

template <class T>
void ConfigObject::Save(const std::string& directory) const {
    Config::Write<T>(static_cast<const T&>(*this), directory);
}

} // namespace VornEngine::Core
