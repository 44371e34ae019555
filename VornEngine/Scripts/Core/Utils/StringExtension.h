#pragma once
#include <string>
#include <string_view>

namespace VornEngine {

class StringExtension {
public:
    /// The text with its first character in lower / upper case (ASCII letters;
    /// any other first character, and the empty text, are left as they are).
    static std::string FirstCharToLower(std::string_view input);
    static std::string FirstCharToUpper(std::string_view input);
};

} // namespace VornEngine
