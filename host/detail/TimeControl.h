#pragma once
// Private: how the frame loop drives Host::Time. Main thread only.
#include <cstdint>

namespace Host::detail::TimeControl {

/// Back to start-up values (frame 0, time 0, scale 1); the clock kind and fixed step.
void Reset(bool virtualClock, float fixedDeltaTime);
/// Starts a frame whose unscaled step is `step` seconds (real clock: bounded by maximumDeltaTime).
void BeginFrame(double step);
/// True while a whole fixed step of scaled time is due.
bool FixedStepDue();
void BeginFixedStep();
void EndFixedStep();
/// Forgets the fixed steps still due (the fixed clock jumps to the frame's time).
void DropFixedBacklog();
/// Scaled time of the current frame's start (not the fixed-step view).
double FrameTime();
/// Virtual clock: moves real time forward.
void AdvanceRealtime(double seconds);
bool IsVirtual();

} // namespace Host::detail::TimeControl
