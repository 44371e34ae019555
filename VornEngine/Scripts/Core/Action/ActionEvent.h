#pragma once
// The lifecycle events of an action to which callbacks are bound.
#include <cstdint>
#include <string>

namespace VornEngine::Core {

enum class ActionEvent : std::int32_t {
    Completed = 0,
    Disposed = 1,
    Reset = 2,
    Update = 3,
    RepeatStepCompleted = 4,
    // Broadcast only by the HTTP actions: HttpProgress with the percentage
    // (int), the other two with the response.
    HttpSucceed = 5,
    HttpFailled = 6,
    HttpProgress = 7,
};

/// The member's name ("Completed"); the number for values outside the enumeration.
std::string ToString(ActionEvent act);

} // namespace VornEngine::Core
