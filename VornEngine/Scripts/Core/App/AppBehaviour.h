#pragma once
// The lifecycle events to which App::BindCallback binds callbacks, and the
// callback kinds: AppBehaviourCallback<> takes no arguments,
// AppBehaviourCallback<bool> the paused or focused flag.
#include <string>

#include "host/CallbackChain.h"

namespace VornEngine {

enum class AppBehaviour {
    AppQuit = 0,       ///< the application quits, after App::AppQuit() has run
    AppPause = 1,      ///< paused or resumed; argument: paused
    AppFocus = 2,      ///< focus gained or lost; argument: focused
    Update = 3,        ///< once per frame
    FixedUpdate = 4,   ///< once per fixed step
    LateUpdate = 5,    ///< once per frame, after every frame update
    OnGUI = 6,         ///< each immediate-mode GUI pass
    OnDrawGizmos = 7,  ///< each editor gizmo pass (never on a device)
};

/// Name of an event ("AppPause").
std::string ToString(AppBehaviour act);

template <class... T>
    requires(sizeof...(T) <= 1)
using AppBehaviourCallback = Host::Callback<void(T...)>;

} // namespace VornEngine
