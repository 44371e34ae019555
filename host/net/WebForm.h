#pragma once
// The engine's web form: text fields in call order, encoded as a URL-encoded
// form body.
//
// Encoding of each name and value (their UTF-8 bytes): a space is written as
// "%20"; every byte below 0x20 or above 0x7E, and each of the 25 characters
//   @ & ; : < > = ? " ' / \ ! # % + $ , { } | ^ [ ] `
// is written as "%" and two lower-case hexadecimal digits; every other byte
// is written unchanged. Pairs are "name=value" joined by "&".
//
// Main thread (a plain value; copies are independent).
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Host {

class WebForm {
public:
    static constexpr const char* CONTENT_TYPE = "application/x-www-form-urlencoded";

    /// Appends a text field (duplicates included).
    void AddField(const std::string& fieldName, const std::string& value);
    /// Appends a field whose value is the number in plain decimal.
    void AddField(const std::string& fieldName, int i);

    /// The encoded body.
    std::vector<std::uint8_t> data() const;
    /// The request headers the form needs: {"Content-Type": CONTENT_TYPE}.
    std::map<std::string, std::string> headers() const;
    /// The fields in call order.
    const std::vector<std::pair<std::string, std::string>>& fields() const { return m_fields; }

    /// One name or value, escaped as above.
    static std::string Escape(std::string_view text);
    /// The body of these pairs, encoded as above.
    static std::string Encode(const std::vector<std::pair<std::string, std::string>>& fields);

private:
    std::vector<std::pair<std::string, std::string>> m_fields;
};

} // namespace Host
