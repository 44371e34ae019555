#pragma once
// The callback records of the platform channels: every result reaches the
// game as one of these, through the callback queue (SDKCallback.h). A record
// belongs to whoever holds it: first the reporting channel, then the queue,
// then the listener (shared pointers; nothing changes a record once queued).
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "Core/Config/ChannelName.h"
#include "Core/SDK/ParamDictionary.h"

namespace VornEngine::Core {

/// A parameter of another type than the one asked for.
class ParamCastError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SDKCallbackInfo {
public:
    explicit SDKCallbackInfo(ChannelName channelName) : m_channelName(channelName) {}
    virtual ~SDKCallbackInfo() = default;

    /// The channel that reports.
    ChannelName channelName() const { return m_channelName; }
    void SetChannelName(ChannelName name) { m_channelName = name; }

    /// Adds every entry of `param`, in its order.
    void AddParam(const ParamDictionary& param);
    /// Adds every entry of the map, in its order; null adds nothing.
    void AddParam(const std::shared_ptr<ParamMap>& param);
    /// Creates the record's bag on first use and adds the pair (a nested bag
    /// as its map). A null key throws ParamKeyError.
    void AddParam(const char* key, ParamValue value);
    void AddParam(const std::string& key, ParamValue value);
    void AddParam(const std::string& key, const ParamDictionary& value);

    /// The parameter as T: none when the record has no parameters, no such
    /// key or the value is null; throws ParamCastError for a value of another
    /// type (T: bool, an integer or floating type, std::string, ParamDictionary).
    template <class T>
    std::optional<T> GetParam(const std::string& key) const;

    /// The record's bag; none until the first parameter is added.
    const std::optional<ParamDictionary>& paramDictionary() const { return m_paramDictionary; }

private:
    ChannelName m_channelName;
    std::optional<ParamDictionary> m_paramDictionary;
};

/// A sign-in result. Exactly one of isSucceed, isError, isCancel is set in the
/// records the channels send; message only with isError. The user fields are
/// never null: unset they read as the empty text.
class LoginCallbackInfo : public SDKCallbackInfo {
public:
    using SDKCallbackInfo::SDKCallbackInfo;
    bool isSucceed = false;
    bool isError = false;
    bool isCancel = false;
    std::string message;
    std::string userId;
    std::string email;
    std::string userName;
};

/// A purchase result.
class PayCallbackInfo : public SDKCallbackInfo {
public:
    using SDKCallbackInfo::SDKCallbackInfo;
    bool isSucceed = false;
    bool isError = false;
    bool isCancel = false;
    std::string message;
};

/// The attribution text of the attribution service.
class DNACallbackInfo : public SDKCallbackInfo {
public:
    using SDKCallbackInfo::SDKCallbackInfo;
    std::string attribution;
};

/// A channel that failed to initialise.
class CommonCallbackInfo : public SDKCallbackInfo {
public:
    using SDKCallbackInfo::SDKCallbackInfo;
    bool isInitializeFailed = false;
    std::string message;
};

// ---- templates -------------------------------------------------------------

template <class T>
std::optional<T> SDKCallbackInfo::GetParam(const std::string& key) const {
    if (!m_paramDictionary) return std::nullopt;
    std::optional<ParamValue> value = m_paramDictionary->GetParam(key);
    if (!value || value->is_null()) return std::nullopt;
    auto mismatch = [&] { return ParamCastError("parameter '" + key + "' is a " + value->type_name()); };
    if constexpr (std::is_same_v<T, bool>) {
        if (!value->is_boolean()) throw mismatch();
        return value->template get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        if (!value->is_number_integer()) throw mismatch();
        return value->template get<T>();
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!value->is_number()) throw mismatch();
        return value->template get<T>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!value->is_string()) throw mismatch();
        return value->template get<std::string>();
    } else if constexpr (std::is_same_v<T, ParamDictionary>) {
        if (!value->is_object()) throw mismatch();
        return ParamDictionary::Wrap(std::make_shared<ParamMap>(*value));
    } else {
        static_assert(std::is_same_v<T, void>, "GetParam: unsupported type");
    }
}

} // namespace VornEngine::Core
