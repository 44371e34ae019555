#pragma once
// Log utilities for secrets: what a log line may show of a token, an id or a
// key. Any thread.
#include <string>
#include <string_view>

namespace Host {

/// Masks a secret for a log line: the first two characters of a text of eight
/// or more, then "***"; shorter texts become "***" whole; the empty text stays
/// empty (so a log can still tell "none" from "something").
std::string MaskSecret(std::string_view text);

} // namespace Host
