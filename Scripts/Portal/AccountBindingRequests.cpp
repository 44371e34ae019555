/*
 * Builds the form fields of the account binding requests and turns their replies into callback
 * results. A reply goes from RequestSucceed through ParseObject and the request's own Data, and
 * its stats text decides between success and failure. Bind, cancellation and SDK login share one
 * reply handler and differ in address, fields and the text that Success picks.
 */
#include "Scripts/Portal/AccountBindingRequests.h"

#include "Scripts/Common/ClientInfo.h"
#include "Scripts/Cookie.h"
#include "Scripts/Portal/ConfigRequests.h"

namespace TavikGame {

// ---- bound list -------------------------------------------------------------------

AccountBoundListRequest::Data AccountBoundListRequest::Data::Read(const nlohmann::json& object) {
    return {PortalRequest::Text(object, "errorCode"), PortalRequest::Text(object, "stats"),
            PortalRequest::TextList(object, "spTypeList")};
}

std::string AccountBoundListRequest::Url() const { return GlobalConfig::URL_AccountBoundList; }

PortalFields AccountBoundListRequest::Fields() const {
    return {{"peltaId", Cookie::GetPeltaId()},
            {"platform", ClientInfo::OperatingSystem()},
            {"channel", ClientInfo::Channel()},
            {"packageId", ClientInfo::Package()}};
}

// The wait window is hidden before anything else, so it is already closed when the callback runs,
// whichever way the reply turns out. A reply that can't be parsed ends in GiveUp with the parser's
// text.
void AccountBoundListRequest::RequestSucceed(const std::string& text) {
    HideWait();
    std::string error;
    auto object = PortalRequest::ParseObject(text, &error);
    if (!object) return GiveUp(error);
    const Data data = Data::Read(*object);
    if (!m_callback) return;
    // The status is compared as text. A reply with stats "0" and errorCode "E7" gives (false, no
    // list, "E7").
    if (data.stats == "1") m_callback(true, data.spTypeList, "");
    else m_callback(false, std::nullopt, data.errorCode);
}

// A failure passes no list at all, which the receiver can tell from an empty one.
void AccountBoundListRequest::GiveUp(const std::string& error) {
    if (m_callback) m_callback(false, std::nullopt, error);
}

// ---- sign-in records --------------------------------------------------------------------

AccountSignInRequest::Data AccountSignInRequest::Data::Read(const nlohmann::json& object) {
    return {PortalRequest::Text(object, "stats"), PortalRequest::Text(object, "errorCode"),
            PortalRequest::Text(object, "peltaId")};
}

// The channel is sent under its name as text, taken from the sign-in record and not from
// ClientInfo::Channel, which fills the separate "channel" field.
std::string AccountSignInRequest::SpUserType() const { return VornEngine::Core::ToString(m_info.channelName()); }

// The id comes from the cookie at the moment the fields are built, while the social user's id and
// email come from the record given at construction.
PortalFields AccountSignInRequest::AccountFields() const {
    return {{"peltaId", Cookie::GetPeltaId()},          {"spUserType", SpUserType()},
            {"spUserId", m_info.userId},               {"email", m_info.email},
            {"platform", ClientInfo::OperatingSystem()}, {"channel", ClientInfo::Channel()},
            {"packageId", ClientInfo::Package()}};
}

void AccountSignInRequest::RequestSucceed(const std::string& text) {
    HideWait();
    std::string error;
    auto object = PortalRequest::ParseObject(text, &error);
    if (!object) return GiveUp(error);
    const Data data = Data::Read(*object);
    if (!m_callback) return;
    // Success is virtual: the SDK login returns the reply's peltaId here, the other requests an
    // empty text. The id is only handed to the callback; storing it is left to the receiver.
    if (data.stats == "1") m_callback(true, Success(data));
    else m_callback(false, data.errorCode);
}

void AccountSignInRequest::GiveUp(const std::string& error) {
    if (m_callback) m_callback(false, error);
}

std::string AccountBoundRequest::Url() const { return GlobalConfig::URL_AccountBound; }

PortalFields AccountBoundRequest::Fields() const { return AccountFields(); }

std::string AccountCancellationRequest::Url() const { return GlobalConfig::URL_AccountCancellation; }

PortalFields AccountCancellationRequest::Fields() const { return AccountFields(); }

std::string AccountSDKLoginRequest::Url() const { return GlobalConfig::URL_AccountSDKLogin; }

// Unlike the bind, this sends no peltaId, because the id is what the reply is to deliver. The
// device and app ids go along instead, and the email is left out.
PortalFields AccountSDKLoginRequest::Fields() const {
    return {{"spUserType", SpUserType()},
            {"spUserId", m_info.userId},
            {"appId", ClientInfo::AppID()},
            {"device", Cookie::GetDeviceUniqueIdentifier()},
            {"platform", ClientInfo::OperatingSystem()},
            {"channel", ClientInfo::Channel()},
            {"packageId", ClientInfo::Package()}};
}

} // namespace TavikGame
