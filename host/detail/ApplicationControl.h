#pragma once
// Private: how the engine drives Host::Application's play-mode state, and
// where the application's pause and focus messages go. Main thread only.
namespace Host::detail::ApplicationControl {

/// Play mode on, running, focused, not paused, no quit request, recorded settings at their defaults.
void ResetForEngine();
/// Sets whether the application runs (false after the quit is carried out).
void SetRunning(bool running);
/// Leaves play mode (engine destroyed).
void EndPlayMode();

/// Receives SendPause / SendFocus after the state is recorded.
using LifecycleListener = void (*)(bool);
/// The scene world installs its broadcasts here when it is made (before
/// that there is no object to tell).
void SetLifecycleListeners(LifecycleListener pause, LifecycleListener focus);

} // namespace Host::detail::ApplicationControl
