/*
 * Parses text with libcurl's URL parser and copies each component into a Uri of plain strings, so
 * nothing of the curl handle outlives the call.
 */
#include "host/net/http/Uri.h"

#include <curl/curl.h>

namespace Host::Http {

namespace {

// Empty when curl returns an error, as it does for a component the URL lacks.
std::string Part(CURLU* url, CURLUPart part) {
    char* value = nullptr;
    if (curl_url_get(url, part, &value, 0) != CURLUE_OK || !value) return {};
    std::string text = value;
    curl_free(value);
    return text;
}

} // namespace

std::optional<Uri> Uri::TryParse(std::string_view text, std::string* error) {
    CURLU* url = curl_url();
    if (!url) {
        if (error) *error = "out of memory";
        return std::nullopt;
    }
    // curl needs a terminating null, which a string_view does not promise.
    const std::string copy(text);
    CURLUcode code = curl_url_set(url, CURLUPART_URL, copy.c_str(), CURLU_NON_SUPPORT_SCHEME);
    if (code != CURLUE_OK) {
        if (error) *error = curl_url_strerror(code);
        curl_url_cleanup(url);
        return std::nullopt;
    }
    Uri uri;
    uri.absoluteUri = Part(url, CURLUPART_URL);
    uri.scheme = Part(url, CURLUPART_SCHEME);
    uri.host = Part(url, CURLUPART_HOST);
    const std::string port = Part(url, CURLUPART_PORT);
    // A URL without an explicit port gives -1, one with ":8443" gives 8443.
    uri.port = port.empty() ? -1 : std::stoi(port);
    uri.path = Part(url, CURLUPART_PATH);
    if (uri.path.empty()) uri.path = "/";
    uri.query = Part(url, CURLUPART_QUERY);
    curl_url_cleanup(url);
    return uri;
}

} // namespace Host::Http
