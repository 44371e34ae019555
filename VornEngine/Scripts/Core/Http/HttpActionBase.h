#pragma once
// HTTP requests as one-shot per-frame actions.
//
//     auto get = std::make_shared<GetAction>(url);
//     get->BindCallback(ActionEvent::HttpSucceed, HttpResponseCallback([](const HttpResponse& r) { ... }));
//     get->BindCallback(ActionEvent::HttpFailled, HttpResponseCallback([](const HttpResponse& r) { ... }));
//     get->Start();
//
// On its first execution an action hands its request to its own HTTP client
// (Host::Http::HttpClient) and then only waits; when the client reports, it
// broadcasts HttpSucceed or HttpFailled with the response (a DownloadAction
// also HttpProgress per block) and completes. No retries and no time-out of
// its own; the client's time-outs apply (SetTimeout changes the request time-out).
//
// Exactly one result per request: reports of a request that a Reset or a
// Dispose aborted, and anything after the result, are dropped.
//
// An url that is not an absolute URI logs an error and fails the request
// (HttpFailled with status 500 and the error "Invalid URI: ...").
//
// Callbacks of these events take the payload (HttpResponseCallback, or for a
// DownloadAction ByteArrayCallback and ProgressCallback) or no argument.
//
// Actions must be owned by a std::shared_ptr (std::make_shared), as Start
// requires. Main thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "Core/Action/ActionBase.h"
#include "host/net/http/HttpClient.h"
#include "host/net/http/Uri.h"

namespace VornEngine::Core {

using HttpResponse = Host::Http::HttpResponse;
/// The callback kind of HttpSucceed and HttpFailled (and of DownloadAction's HttpFailled).
using HttpResponseCallback = ActionEventCallback<const HttpResponse&>;

class HttpActionBase : public ActionBase {
public:
    /// Stores the url and creates the client with its defaults (request
    /// time-out 100000 ms, read and write 300000 ms, blocks of 10000 bytes,
    /// keep-alive, no extra headers).
    explicit HttpActionBase(std::string url);
    ~HttpActionBase() override;

    /// The client's request time-out in milliseconds, for requests sent afterwards.
    void SetTimeout(int timeout);
    /// The url given to the constructor.
    const std::string& url() const { return m_url; }
    /// The parsed URI, parsed on first use and kept; none when the url is not an absolute URI.
    const std::optional<Host::Http::Uri>& uri();
    /// True from the moment the request is handed to the client until a Reset.
    bool sent() const { return m_sent; }
    /// The action's client (none after Dispose). For tests and tools.
    Host::Http::HttpClient* client() const { return m_client.get(); }

protected:
    /// Sets m_sent and checks the URI. False (after the failure has been
    /// reported) when the url does not parse; the caller then sends nothing.
    bool BeginSend();
    /// Sends a GET, or a POST of `body` when contentType is set; reports of
    /// this request go to OnResponse until the next send, Reset or Dispose.
    void Send(Host::Http::ResponseMode mode, std::string body = {}, const std::string* contentType = nullptr);
    /// One report of the current request.
    virtual void OnResponse(const HttpResponse& response) = 0;
    /// The whole-response rule: HttpSucceed or HttpFailled with the response,
    /// then completed (unless a callback reset the action meanwhile).
    void ReportWhole(const HttpResponse& response);
    /// Broadcasts `act` with the response and completes, as ReportWhole.
    void Finish(ActionEvent act, const HttpResponse& response);
    /// Counts Resets, so that a result whose callback reset the action does not complete it.
    std::uint64_t resetCount() const { return m_resetCount; }
    /// Broadcasts `act` with the argument to one-argument callbacks, or
    /// without it when the event holds callbacks without argument.
    template <class T>
    void BroadcastHttp(ActionEvent act, T arg) {
        try {
            BroadcastCallback<T>(act, std::forward<T>(arg));
        } catch (const ActionCallbackKindError&) {
            BroadcastCallback(act);  // the other kind: callbacks without argument (else this throws too)
        }
    }

    void OnReset() override;
    void OnDispose() override;

    std::unique_ptr<Host::Http::HttpClient> m_client;
    std::string m_url;
    std::optional<Host::Http::Uri> m_uri;
    bool m_sent = false;

private:
    bool m_uriParsed = false;
    std::string m_uriError;
    Host::Http::RequestId m_requestId = 0;  // 0: no report counts
    std::uint64_t m_resetCount = 0;
};

} // namespace VornEngine::Core
