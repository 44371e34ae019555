#pragma once
// URL-encoded form bodies ("application/x-www-form-urlencoded") built from
// ordered key/value pairs. Keys and values are percent-encoded completely:
// only the unreserved characters A-Z a-z 0-9 - . _ ~ stay, every other byte
// of the UTF-8 text becomes "%" and two upper-case hexadecimal digits (a space
// is "%20", "+" is "%2B", "&" is "%26", "=" is "%3D"), so no key or value can
// break the pair structure. Thread: any.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Host::Http {

inline constexpr const char* FORM_URLENCODED_CONTENT_TYPE = "application/x-www-form-urlencoded";

/// One key or value, escaped as above.
std::string EscapeFormComponent(std::string_view text);
/// "key=value" pairs joined by "&", in the given order; "" for no pairs.
std::string EncodeForm(const std::vector<std::pair<std::string, std::string>>& fields);

} // namespace Host::Http
