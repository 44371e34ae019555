/*
 * Turns a channel value into its name by a linear search of a constant table, and falls back to
 * the decimal number for a value without a row: 1000 gives "Kochava", 5 gives "5".
 */
#include "Core/Config/ChannelName.h"

#include <array>
#include <utility>

namespace VornEngine::Core {

namespace {
// A new channel needs a row here and a larger array size, or ToString returns its number instead
// of its name.
constexpr std::array<std::pair<ChannelName, std::string_view>, 6> NAMES{{{ChannelName::Tavik, "Tavik"},
                                                                         {ChannelName::Google, "Google"},
                                                                         {ChannelName::Apple, "Apple"},
                                                                         {ChannelName::Facebook, "Facebook"},
                                                                         {ChannelName::Purchasing, "Purchasing"},
                                                                         {ChannelName::Kochava, "Kochava"}}};
} // namespace

std::string ToString(ChannelName name) {
    for (const auto& [value, text] : NAMES)
        if (value == name) return std::string(text);
    return std::to_string(static_cast<std::int32_t>(name));
}

} // namespace VornEngine::Core
