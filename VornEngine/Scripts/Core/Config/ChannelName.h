#pragma once
// The platform channels, one per outside service (32-bit values; the scripts
// see the same names and numbers; the names also go on the wire as the
// account type).
#include <cstdint>
#include <string>

namespace VornEngine::Core {

enum class ChannelName : std::int32_t {
    Tavik = 0,         // the maker's own account channel
    Google = 1,        // Play Games sign-in
    Apple = 2,         // Sign in with Apple
    Facebook = 3,      // Facebook login
    Purchasing = 4,    // the store's in-app purchasing
    Kochava = 1000,    // attribution
};

/// "Tavik", "Google", ...; the number as text for any other value.
std::string ToString(ChannelName name);

} // namespace VornEngine::Core
