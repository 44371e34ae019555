#pragma once
// The standard HTTP status codes: their one-word names, which the game shell
// shows as error texts (404 -> "NotFound"), and their reason phrases.
// Thread: any.
#include <string>

namespace Host::Http {

/// The one-word name of a status code ("NotFound", "InternalServerError",
/// "OK"), or the code's number as text when it has no standard name ("599").
std::string StatusCodeName(int statusCode);
/// The reason phrase of a status code ("Not Found"), or "" when it has none.
const char* StatusReasonPhrase(int statusCode);
/// True for 200 to 299.
inline bool IsSuccessStatus(int statusCode) { return statusCode >= 200 && statusCode <= 299; }

} // namespace Host::Http
