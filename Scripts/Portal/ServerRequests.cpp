/*
 * Supplies what differs between three portal requests: address, fields, wait text and the
 * hand-over of the outcome. Fields reads the tag and the server key from members, so each Request
 * has to store its argument before it calls Attempt. Both outcomes leave through the same
 * callback: true with the reply text, or false with a prefixed error.
 */
#include "Scripts/Portal/ServerRequests.h"

#include "Core/i18n/i18nIndex.h"
#include "Scripts/Common/ClientInfo.h"
#include "Scripts/Cookie.h"
#include "Scripts/Portal/ConfigRequests.h"

namespace TavikGame {

// ---- PullHomeServer ---------------------------------------------------------------

std::string PullHomeServer::Url() const { return GlobalConfig::URL_HomeServer; }

PortalFields PullHomeServer::Fields() const {
    // Read anew on each call, so fields built again carry the id and language of that moment.
    return {{"peltaId", Cookie::GetPeltaId()},       {"version", ClientInfo::Version()},
            {"platform", ClientInfo::OperatingSystem()}, {"channel", ClientInfo::Channel()},
            {"packageId", ClientInfo::Package()},     {"language", ClientInfo::LanguageCode()}};
}

void PullHomeServer::OpenWait() { PortalRequest::OpenLoginWait(LanguageKey::common_login_cp_4); }

void PullHomeServer::RequestSucceed(const std::string& text) {
    // Calling an empty std::function throws, so a request made without a callback ends quietly
    // here.
    if (m_callback) m_callback(true, text, "");
}

void PullHomeServer::GiveUp(const std::string& error) {
    // The reply slot stays empty on failure; an error "x" arrives as "request home server error:
    // x".
    if (m_callback) m_callback(false, "", ERROR_PREFIX + error);
}

// ---- PullServerList ----------------------------------------------------------------

std::string PullServerList::Url() const { return GlobalConfig::URL_ServerList; }

PortalFields PullServerList::Fields() const {
    // The tag travels as decimal text: Request(3) sends "3".
    return {{"peltaId", Cookie::GetPeltaId()},       {"tagType", std::to_string(m_tagType)},
            {"version", ClientInfo::Version()},       {"platform", ClientInfo::OperatingSystem()},
            {"channel", ClientInfo::Channel()},       {"packageId", ClientInfo::Package()}};
}

void PullServerList::OpenWait() { PortalRequest::OpenLoginWait(LanguageKey::common_login_cp_5); }

void PullServerList::RequestSucceed(const std::string& text) {
    if (m_callback) m_callback(true, text, "");
}

void PullServerList::GiveUp(const std::string& error) {
    if (m_callback) m_callback(false, "", ERROR_PREFIX + error);
}

// ---- PullHomeServerDetail ----------------------------------------------------------

std::string PullHomeServerDetail::Url() const { return GlobalConfig::URL_HomeServerDetail; }

PortalFields PullHomeServerDetail::Fields() const {
    // This request sends no version, unlike the other two.
    return {{"peltaId", Cookie::GetPeltaId()},
            {"serverKey", m_serverKey},
            {"platform", ClientInfo::OperatingSystem()},
            {"channel", ClientInfo::Channel()},
            {"packageId", ClientInfo::Package()}};
}

void PullHomeServerDetail::OpenWait() { PortalRequest::OpenLoginWait(LanguageKey::common_login_cp_6); }

void PullHomeServerDetail::RequestSucceed(const std::string& text) {
    if (m_callback) m_callback(true, text, "");
}

void PullHomeServerDetail::GiveUp(const std::string& error) {
    if (m_callback) m_callback(false, "", ERROR_PREFIX + error);
}

} // namespace TavikGame
