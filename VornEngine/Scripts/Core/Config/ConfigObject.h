#pragma once
// Base of the framework's JSON configuration records.
//
// A record is one JSON object whose keys are the record's member names;
// nested records are objects, lists are arrays, enumerations are numbers.
// Reading is lenient about the shape of the document and strict about types:
//   - a key that names no member is ignored;
//   - a missing key, or a key whose value is null, leaves the member at its
//     default (an optional member stays none, a list stays empty);
//   - a value of the wrong JSON type (a number given as text, a fraction for an
//     integer, an integer out of range) fails the read with ConfigParseError.
// After the mapping, Initialize() lets the record fill what the text left
// missing (OnInitialize).
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

namespace VornEngine::Core {

/// Any failure of a configuration read.
class ConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A built-in configuration resource that does not exist.
class ConfigResourceNotFound : public ConfigError {
public:
    using ConfigError::ConfigError;
};

/// Text that is not valid JSON for the record (message: record path and cause).
class ConfigParseError : public ConfigError {
public:
    using ConfigError::ConfigError;
};

class ConfigObject {
public:
    virtual ~ConfigObject() = default;

    /// Lets the record fill members that the text left missing.
    void Initialize() { OnInitialize(); }

    /// Hands the record to Config::Write, which does nothing in the client
    /// (records are written by the authoring tools only). Defined in Config.h.
    template <class T>
    void Save() const;
    template <class T>
    void Save(const std::string& directory) const;

    /// Maps the members from a JSON object (see the file comment); `where` is
    /// the record's path for error messages ("AppConfig", "AppConfig.version").
    /// Throws ConfigParseError.
    virtual void FromJson(const nlohmann::json& object, const std::string& where) = 0;
    /// The record as a JSON object with every member (none as null).
    virtual nlohmann::json ToJson() const = 0;

protected:
    /// Fills missing lists and sub-records; empty in the base.
    virtual void OnInitialize() {}
};

} // namespace VornEngine::Core
