#include "Core/Utils/StringExtension.h"

namespace VornEngine {

std::string StringExtension::FirstCharToLower(std::string_view input) {
    std::string text(input);
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z')
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    return text;
}

std::string StringExtension::FirstCharToUpper(std::string_view input) {
    std::string text(input);
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

} // namespace VornEngine
