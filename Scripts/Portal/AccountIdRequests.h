#pragma once
// The account-platform id of the device (login scene, run model Release):
// PortalService takes the stored id, or asks PullPeltaId whether the device
// already has one and, when it has none, registers it with RegisterPeltaId.
// Every id received is stored through Cookie::SetPeltaId.
//
// Both requests use the frame-routine transport and the retry rule
// (PortalRequest.h) and open "wait_login_window" with their text on every
// attempt; nobody here hides it: the caller does, in its callback.
//
// Make them with std::make_shared. Main thread.
#include <functional>
#include <memory>
#include <string>

#include "Scripts/Portal/PortalRequest.h"

namespace TavikGame {

class PullPeltaId : public RetryingPortalRequest {
public:
    using Callback = std::function<void(bool ok, bool isNew, const std::string& error)>;
    struct Data {
        std::string stats, peltaId;
        static Data Read(const nlohmann::json& object);
    };

    explicit PullPeltaId(Callback callback) : m_callback(std::move(callback)) {}
    /// One attempt to URL_SystemIdToPeltaId: device, platform, channel, packageId.
    void Request() { Attempt(); }
    /// stats "1": an empty id (true, true, ""); else the id stored, (true,
    /// false, ""). Any other stats: (false, false, stats).
    void RequestSucceed(const std::string& text) override;

    Callback m_callback;

protected:
    std::string Url() const override;
    PortalFields Fields() const override;
    void OpenWait() override;
    void GiveUp(const std::string& error) override;
};

class RegisterPeltaId : public RetryingPortalRequest {
public:
    using Callback = std::function<void(bool ok, const std::string& error)>;
    struct Data {
        std::string stats, errorCode, peltaId;
        static Data Read(const nlohmann::json& object);
    };

    explicit RegisterPeltaId(Callback callback) : m_callback(std::move(callback)) {}
    /// One attempt to URL_RegistertPeltaId: channelType, platform, packageId,
    /// language, appId, device, ip.
    void Request() { Attempt(); }
    /// stats "1": the id it carries stored (even an empty one), (true, "");
    /// else (false, errorCode).
    void RequestSucceed(const std::string& text) override;

    Callback m_callback;

protected:
    std::string Url() const override;
    PortalFields Fields() const override;
    void OpenWait() override;
    void GiveUp(const std::string& error) override;
};

class PortalService : public std::enable_shared_from_this<PortalService> {
public:
    using Callback = std::function<void(bool ok, const std::string& error)>;
    static constexpr const char* PULL_ERROR = "request peltaId error: ";
    static constexpr const char* REGISTER_ERROR = "request register peltaId error: ";

    explicit PortalService(Callback callback) : m_callback(std::move(callback)) {}
    /// The whole step: (true, "") once an id is stored, else (false, error).
    void Start();

    Callback m_callback;

private:
    void Report(bool ok, const std::string& error);
};

} // namespace TavikGame
