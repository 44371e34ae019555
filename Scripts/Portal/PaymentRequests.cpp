#include "Scripts/Portal/PaymentRequests.h"

#include "Core/Http/PostAction.h"
#include "Core/Routine/FrameRoutine.h"
#include "Core/Utils/AppUtils.h"
#include "Scripts/Common/ClientInfo.h"
#include "Scripts/Cookie.h"
#include "Scripts/Portal/ConfigRequests.h"

namespace TavikGame {

namespace {

using VornEngine::Core::ActionEvent;
using VornEngine::Core::HttpResponseCallback;

/// The first attempt: a web-form POST action with the two handlers bound.
template <class Request>
void StartWebFormPost(const std::string& url, const PortalFields& fields, std::shared_ptr<Request> self) {
    auto action = std::make_shared<VornEngine::Core::PostAction>(url, true);
    for (const auto& [key, value] : fields) action->AddField(key, value);
    action->BindCallback(ActionEvent::HttpSucceed,
                         HttpResponseCallback([self](const Host::Http::HttpResponse& r) { self->CSharpRequestSucceed(r); }));
    action->BindCallback(ActionEvent::HttpFailled,
                         HttpResponseCallback([self](const Host::Http::HttpResponse& r) { self->CSharpRequestFailled(r); }));
    action->Start();
}

} // namespace

// ---- order registration ---------------------------------------------------------------

PurchaserRegisterOrderRequest::Data PurchaserRegisterOrderRequest::Data::Read(const nlohmann::json& object) {
    return {PortalRequest::Text(object, "stats"), PortalRequest::Text(object, "orderId")};
}

std::string PurchaserRegisterOrderRequest::GetSign() const {
    const std::string storeId = m_product ? m_product->storeId() : std::string();
    const std::string price = m_product ? m_product->localizedPriceText() : std::string();
    return VornEngine::AppUtils::MD5(ClientInfo::AppID() + Cookie::GetPeltaId() + m_item.itemId + storeId + price);
}

PortalFields PurchaserRegisterOrderRequest::Form() const {
    const std::string storeId = m_product ? m_product->storeId() : std::string();
    const std::string currency = m_product ? m_product->isoCurrencyCode() : std::string();
    const std::string price = m_product ? m_product->localizedPriceText() : std::string();
    return {{"language", ClientInfo::LanguageCode()},
            {"platform", ClientInfo::OperatingSystem()},
            {"channel", ClientInfo::Channel()},
            {"packageId", ClientInfo::Package()},
            {"appId", ClientInfo::AppID()},
            {"serverId", Cookie::GetServerKey()},
            {"userId", Cookie::GetPeltaId()},
            {"itemId", m_item.itemId},
            {"productId", storeId},
            {"currency", currency},
            {"price", price},
            {"installId", Cookie::GetDeviceUniqueIdentifier()},
            {"sign", GetSign()},
            {"roleId", Cookie::GetUserId()},
            {"channelId", "google-play"}};
}

void PurchaserRegisterOrderRequest::Request() {
    const std::string url = GlobalConfig::URL_PayOrderRegister;
    if (!PortalRequest::UrlProblem(url).empty() || !m_product) return Finish(false, "");
    if (retryTimes == 0) StartWebFormPost(url, Form(), shared_from_this());
    else VornEngine::Core::FrameRoutineFactory::CreateAndStart(CallRequest());
}

Host::Routine PurchaserRegisterOrderRequest::CallRequest() {
    std::shared_ptr<PurchaserRegisterOrderRequest> self = shared_from_this();
    return PortalRequest::PostForm(GlobalConfig::URL_PayOrderRegister, Form(), PaymentRequestSettings::retryTimeoutMs,
                                   [self](bool ok, const std::string& text) {
                                       if (ok) self->RequestSucceed(text);
                                       else self->RequestFailled(text);
                                   });
}

void PurchaserRegisterOrderRequest::CSharpRequestSucceed(const Host::Http::HttpResponse& response) {
    RequestSucceed(response.GetText());
}

void PurchaserRegisterOrderRequest::CSharpRequestFailled(const Host::Http::HttpResponse& response) {
    RequestFailled(PortalRequest::StatusText(response));
}

void PurchaserRegisterOrderRequest::RequestSucceed(const std::string& text) {
    // A reply that is no record ends as a refusal; the parser's message is not
    // passed on, since it quotes the reply.
    auto object = PortalRequest::ParseObject(text, nullptr);
    if (!object) return Finish(false, "");
    const Data data = Data::Read(*object);
    Finish(data.stats == "1", data.orderId);
}

void PurchaserRegisterOrderRequest::RequestFailled(const std::string& /*error*/) {
    retryTimes += 1;
    if (retryTimes <= PortalRequest::MAX_RETRY_TIMES) Request();
    else Finish(false, "");
}

void PurchaserRegisterOrderRequest::Finish(bool ok, const std::string& orderId) {
    if (m_callback) m_callback(ok, orderId);
}

// ---- verification ------------------------------------------------------------------------

PurchaserOrderRequestData PurchaserOrderRequestData::Read(const nlohmann::json& object) {
    PurchaserOrderRequestData data;
    data.stats = PortalRequest::Text(object, "stats");
    if (auto list = PortalRequest::TextList(object, "productId")) data.productId = std::move(*list);
    else if (std::string one = PortalRequest::Text(object, "productId"); !one.empty()) data.productId.push_back(one);
    return data;
}

PortalFields PurchaserOrderRequest::FirstForm() const {
    return {{"google_data", m_receipt},
            {"orderId", m_orderId},
            {"platform", ClientInfo::OperatingSystem()},
            {"channel", ClientInfo::Channel()},
            {"packageId", ClientInfo::Package()}};
}

PortalFields PurchaserOrderRequest::RetryForm() const {
    return {{"platform", ClientInfo::OperatingSystem()},
            {"channel", ClientInfo::Channel()},
            {"packageId", ClientInfo::Package()},
            {"google_data", m_receipt},
            {"orderId", m_orderId}};
}

void PurchaserOrderRequest::Request() {
    if (m_orderId.empty() || m_receipt.empty()) return Finish(FAILURE_REPLY);
    const std::string url = GlobalConfig::URL_PayOrderCallBackAndroid;
    if (!PortalRequest::UrlProblem(url).empty()) return Finish(FAILURE_REPLY);
    if (retryTime == 0) StartWebFormPost(url, FirstForm(), shared_from_this());
    else VornEngine::Core::FrameRoutineFactory::CreateAndStart(CallRequest());
}

Host::Routine PurchaserOrderRequest::CallRequest() {
    std::shared_ptr<PurchaserOrderRequest> self = shared_from_this();
    return PortalRequest::PostForm(GlobalConfig::URL_PayOrderCallBackAndroid, RetryForm(),
                                   PaymentRequestSettings::retryTimeoutMs, [self](bool ok, const std::string& text) {
                                       if (ok) self->RequestSucceed(text);
                                       else self->RequestFailled(text);
                                   });
}

void PurchaserOrderRequest::CSharpRequestSucceed(const Host::Http::HttpResponse& response) {
    RequestSucceed(response.GetText());
}

void PurchaserOrderRequest::CSharpRequestFailled(const Host::Http::HttpResponse& response) {
    RequestFailled(PortalRequest::StatusText(response));
}

void PurchaserOrderRequest::RequestSucceed(const std::string& text) { Finish(text); }

void PurchaserOrderRequest::RequestFailled(const std::string& /*error*/) {
    if (retryTime < PortalRequest::MAX_RETRY_TIMES) {
        retryTime += 1;
        Request();
    } else {
        Finish(FAILURE_REPLY);
    }
}

void PurchaserOrderRequest::Finish(const std::string& reply) {
    if (m_callback) m_callback(reply);
}

} // namespace TavikGame
