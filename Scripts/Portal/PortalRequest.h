#pragma once
// What every web-service request of the shell shares: the address check, the
// reading of a reply record, the frame-routine transport, the retry rule and
// the wait windows.
//
// A request object is made with its completion callback and started with
// Request; it reports once through the callback on the main thread. Requests
// are owned by a std::shared_ptr (std::make_shared): an attempt in flight
// keeps its request alive until it has reported.
//
// Addresses: only http and https leave the client (the scheme compared
// without case, a host required). Any other address (file://, a plain path,
// ftp://, "http:///x") makes no call and goes down the class's failure road
// with "bad url" (logged with the address); an empty address with
// "empty url"; neither is retried.
//
// Replies that a class maps onto its record must be a JSON object; any other
// body goes down the failure road with "parse error: " and the parser's
// message, without a retry. Reading a record's text field: a missing key or
// null gives "", a number or boolean its JSON text (1 -> "1"), an object or
// an array counts as missing.
//
// Main thread.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Core/Log/LogUser.h"
#include "host/net/http/HttpResponse.h"
#include "host/scene/Routine.h"

namespace TavikGame {

using PortalFields = std::vector<std::pair<std::string, std::string>>;

class PortalRequest {
public:
    PortalRequest() = delete;

    /// Retries after the first failed attempt, in the classes that retry.
    static constexpr int MAX_RETRY_TIMES = 3;
    /// A reply body larger than this ends its attempt as a transport failure.
    static constexpr std::size_t MAX_REPLY_BYTES = 1024 * 1024;
    /// Connect and stall limits of every frame-routine attempt, in milliseconds.
    inline static int connectTimeoutMs = 15000;
    inline static int stallTimeoutMs = 60000;

    static constexpr const char* EMPTY_URL = "empty url";
    static constexpr const char* BAD_URL = "bad url";
    static constexpr const char* PARSE_ERROR = "parse error: ";

    /// True for an http or https address with a host.
    static bool IsWebUrl(std::string_view url);
    /// "" when the address may be asked; else EMPTY_URL or BAD_URL (the
    /// refused address logged as an error).
    static std::string UrlProblem(const std::string& url);

    /// The body as a JSON object; none, with `error` = PARSE_ERROR + the
    /// parser's message, for anything else.
    static std::optional<nlohmann::json> ParseObject(const std::string& body, std::string* error);
    /// A text field of a reply record (rules above).
    static std::string Text(const nlohmann::json& object, const char* key);
    /// The string items of an array field (none when the key is missing, null or not an array).
    static std::optional<std::vector<std::string>> TextList(const nlohmann::json& object, const char* key);

    /// The failure text of a framework action's response: the status code's
    /// name (500 for a transfer without a response).
    static std::string StatusText(const Host::Http::HttpResponse& response);

    /// One attempt of the frame-routine transport: posts the fields in order
    /// through the engine web request, waits until it is done, and hands
    /// (true, body) or (false, error text) to `done`. `totalTimeoutMs` 0: no
    /// whole-request limit.
    using AttemptDone = std::function<void(bool ok, const std::string& text)>;
    static Host::Routine PostForm(std::string url, PortalFields fields, int totalTimeoutMs, AttemptDone done);

    /// "wait_login_window" with the localized text of the common model's key.
    static void OpenLoginWait(std::int32_t key);
    /// "wait_net_window" with 1, and its hiding.
    static void OpenNetWait();
    static void HideNetWait();
};

/// Base of the classes that use the frame-routine transport and the retry
/// rule: an attempt's failure counts in retryTimes; while it is at most
/// MAX_RETRY_TIMES the attempt is made again at once (its wait window opened
/// again), then the class gives up with the last error. The counter is never
/// reset: a reused request shares one budget.
class RetryingPortalRequest : public VornEngine::Core::LogUser,
                              public std::enable_shared_from_this<RetryingPortalRequest> {
public:
    virtual ~RetryingPortalRequest() = default;

    /// Failed attempts seen so far.
    int retryTimes = 0;

    /// The routine of one attempt (not started).
    Host::Routine CallRequest();
    /// One attempt's outcome.
    virtual void RequestSucceed(const std::string& text) = 0;
    void RequestFailled(const std::string& error);

protected:
    RetryingPortalRequest() = default;

    /// Opens the wait window and starts one attempt (or fails at once on a
    /// refused address).
    void Attempt();
    virtual std::string Url() const = 0;
    virtual PortalFields Fields() const = 0;
    virtual void OpenWait() = 0;
    virtual void HideWait() {}
    /// The callback after the last retry, or at once for a refused address.
    virtual void GiveUp(const std::string& error) = 0;
};

} // namespace TavikGame
