#pragma once
// Letter case of text: only the ASCII letters change, every other byte
// (UTF-8 sequences included) stays as it is, whatever the locale. Any thread.
#include <string>
#include <string_view>

namespace Host::LetterCase {

/// "Abc-é" -> "ABC-é".
std::string ToUpper(std::string_view text);
/// "ABC-É" -> "abc-É".
std::string ToLower(std::string_view text);

} // namespace Host::LetterCase
