#pragma once
// Names of the framework's events on the bus.

namespace VornEngine::Core {

struct MessengerEvent {
    /// Broadcast by the hot update when the data set is complete; starts the script host.
    static constexpr const char* HOTFIX_FINISHED = "HOTFIX_FINISHED";
};

} // namespace VornEngine::Core
