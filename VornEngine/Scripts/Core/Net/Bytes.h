#pragma once
// The byte arrays of the game-server transport.
#include <cstdint>
#include <vector>

namespace VornEngine::Core {

using Bytes = std::vector<std::uint8_t>;

} // namespace VornEngine::Core
