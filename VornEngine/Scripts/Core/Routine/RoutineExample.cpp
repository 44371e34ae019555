/*
 * Start hands the routine to the component, and the co_yield suspends it between its two log lines
 * without blocking the thread.
 */
#include "Core/Routine/RoutineExample.h"

#include "host/Log.h"

namespace VornEngine::Example {

RoutineExample::RoutineExample() = default;

void RoutineExample::Start() { StartCoroutine(Wait2Second()); }

Host::Routine RoutineExample::Wait2Second() {
    Host::Debug::Log("start 2 second");
    co_yield Host::WaitForSeconds(2.0f);
    Host::Debug::Log("end 2 second");
}

} // namespace VornEngine::Example
