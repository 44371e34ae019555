#pragma once
// An absolute URI, parsed once (the HTTP actions keep it). Thread: any.
#include <optional>
#include <string>
#include <string_view>

namespace Host::Http {

struct Uri {
    std::string absoluteUri;  // the normalised text
    std::string scheme;       // lower case, e.g. "https"
    std::string host;
    int port = -1;            // -1: the scheme's default
    std::string path;         // "/" at least
    std::string query;        // without the "?"

    /// Parses an absolute URI (a scheme is required). None for anything else,
    /// with the reason in *error when given.
    static std::optional<Uri> TryParse(std::string_view text, std::string* error = nullptr);
};

} // namespace Host::Http
