#pragma once
// One report of the HTTP client (HttpClient.h): a whole response, one block of
// a streamed body, or a failure.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Host::Http {

using ByteArray = std::vector<std::uint8_t>;
using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct HttpResponse {
    /// The server's status; 500 when there was no usable answer (no
    /// connection, time-out, abort, a body that broke off).
    int statusCode = 0;
    /// Status 200 to 299 and no transport failure.
    bool isSuccess = false;
    /// The body bytes this report carries: the whole body, or one block when
    /// streamed; null in a report without body bytes (every failure).
    std::shared_ptr<const ByteArray> data;
    /// The Content-Length the server announced; -1 without one.
    std::int64_t contentLength = -1;
    /// Body bytes read so far, this report's included.
    std::int64_t totalRead = 0;
    /// 100 when contentLength is below 1, else totalRead * 100 / contentLength
    /// truncated toward zero (above 100 when the server sends more than it announced).
    int percentComplete = 100;
    /// The failure's text; "" on success.
    std::string error;
    /// True on the request's last report (always in whole-response mode).
    bool isFinal = true;
    /// The response's headers in arrival order (empty when none arrived).
    HeaderList headers;

    /// The body bytes as text ("" without body bytes).
    std::string GetText() const { return data ? std::string(data->begin(), data->end()) : std::string(); }
    /// Count of body bytes in this report.
    std::size_t dataLength() const { return data ? data->size() : 0; }
    /// The last header of that name (compared without case), or "".
    std::string GetHeader(std::string_view name) const;

    /// The percentage rule above.
    static int PercentOf(std::int64_t totalRead, std::int64_t contentLength);
};

} // namespace Host::Http
