/*
 * Obtains the account id for this device and keeps it in the cookie. PortalService::Start ends at
 * once if an id is stored; otherwise it runs PullPeltaId and, only when that reports the device as
 * new, RegisterPeltaId. Each request stores the id it receives before it calls back, so the
 * service passes on just success or an error text.
 */
#include "Scripts/Portal/AccountIdRequests.h"

#include "Core/i18n/i18nIndex.h"
#include "Scripts/Common/ClientInfo.h"
#include "Scripts/Cookie.h"
#include "Scripts/Portal/ConfigRequests.h"
#include "host/DeviceFacts.h"

namespace TavikGame {

// ---- PullPeltaId -----------------------------------------------------------------

PullPeltaId::Data PullPeltaId::Data::Read(const nlohmann::json& object) {
    return {PortalRequest::Text(object, "stats"), PortalRequest::Text(object, "peltaId")};
}

std::string PullPeltaId::Url() const { return GlobalConfig::URL_SystemIdToPeltaId; }

PortalFields PullPeltaId::Fields() const {
    return {{"device", Cookie::GetDeviceUniqueIdentifier()},
            {"platform", ClientInfo::OperatingSystem()},
            {"channel", ClientInfo::Channel()},
            {"packageId", ClientInfo::Package()}};
}

// The pull shows the second login text and the registration the third, after the first one opened
// by PortalService::Start, so the player sees the steps advance.
void PullPeltaId::OpenWait() { PortalRequest::OpenLoginWait(LanguageKey::common_login_cp_2); }

void PullPeltaId::RequestSucceed(const std::string& text) {
    std::string error;
    auto object = PortalRequest::ParseObject(text, &error);
    if (!object) return GiveUp(error);
    const Data data = Data::Read(*object);
    // The status itself serves as the error text, since this reply's Data has no error code. With
    // stats "3" the service reports "request peltaId error: 3".
    if (data.stats != "1") {
        if (m_callback) m_callback(false, false, data.stats);
        return;
    }
    // An empty id under stats "1" is no failure: it means that the server knows no id for this
    // device. The cookie stays untouched and isNew tells the service to register.
    if (data.peltaId.empty()) {
        if (m_callback) m_callback(true, true, "");
        return;
    }
    // Stored before the callback, so the receiver can already read the id from the cookie.
    Cookie::SetPeltaId(data.peltaId);
    if (m_callback) m_callback(true, false, "");
}

void PullPeltaId::GiveUp(const std::string& error) {
    if (m_callback) m_callback(false, false, error);
}

// ---- RegisterPeltaId ---------------------------------------------------------------

RegisterPeltaId::Data RegisterPeltaId::Data::Read(const nlohmann::json& object) {
    return {PortalRequest::Text(object, "stats"), PortalRequest::Text(object, "errorCode"),
            PortalRequest::Text(object, "peltaId")};
}

std::string RegisterPeltaId::Url() const { return GlobalConfig::URL_RegistertPeltaId; }

// The channel goes out as "channelType" here, while the pull sends the same value as "channel".
PortalFields RegisterPeltaId::Fields() const {
    return {{"channelType", ClientInfo::Channel()},
            {"platform", ClientInfo::OperatingSystem()},
            {"packageId", ClientInfo::Package()},
            {"language", ClientInfo::LanguageCode()},
            {"appId", ClientInfo::AppID()},
            {"device", Cookie::GetDeviceUniqueIdentifier()},
            {"ip", Host::DeviceFacts::localIPAddress()}};
}

void RegisterPeltaId::OpenWait() { PortalRequest::OpenLoginWait(LanguageKey::common_login_cp_3); }

void RegisterPeltaId::RequestSucceed(const std::string& text) {
    std::string error;
    auto object = PortalRequest::ParseObject(text, &error);
    if (!object) return GiveUp(error);
    const Data data = Data::Read(*object);
    // A refusal reports the server's errorCode, not the status as the pull does, and leaves the
    // cookie unchanged.
    if (data.stats != "1") {
        if (m_callback) m_callback(false, data.errorCode);
        return;
    }
    Cookie::SetPeltaId(data.peltaId);
    if (m_callback) m_callback(true, "");
}

void RegisterPeltaId::GiveUp(const std::string& error) {
    if (m_callback) m_callback(false, error);
}

// ---- PortalService -----------------------------------------------------------------

void PortalService::Start() {
    // Opened even when an id is already stored, so the caller's callback has a window to hide on
    // every path.
    PortalRequest::OpenLoginWait(LanguageKey::common_login_cp_1);
    if (Cookie::HasPeltaId()) return Report(true, "");
    // The pull's callback holds this pointer, and the registration's callback copies it, so the
    // service outlives the caller's own reference while either is pending. shared_from_this needs
    // the service to be owned by a shared_ptr already.
    std::shared_ptr<PortalService> self = shared_from_this();
    auto pull = std::make_shared<PullPeltaId>([self](bool ok, bool isNew, const std::string& reason) {
        // The prefix tells the two steps apart in the error text: a refused registration with code
        // "E5" reads "request register peltaId error: E5".
        if (!ok) return self->Report(false, PULL_ERROR + reason);
        if (!isNew) return self->Report(true, "");
        auto registration = std::make_shared<RegisterPeltaId>([self](bool registered, const std::string& why) {
            if (registered) self->Report(true, "");
            else self->Report(false, REGISTER_ERROR + why);
        });
        registration->Request();
    });
    pull->Request();
}

void PortalService::Report(bool ok, const std::string& error) {
    if (m_callback) m_callback(ok, error);
}

} // namespace TavikGame
