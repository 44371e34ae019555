#pragma once
// Private: how the engine drives Host::Application's play-mode state. Main thread only.
namespace Host::detail::ApplicationControl {

/// Play mode on, running, focused, not paused, no quit request, recorded settings at their defaults.
void ResetForEngine();
/// Sets whether the application runs (false after the quit is carried out).
void SetRunning(bool running);
/// Leaves play mode (engine destroyed).
void EndPlayMode();

} // namespace Host::detail::ApplicationControl
