#pragma once
// The event bus's listener kinds: Callback<> takes no arguments (the kind
// the client uses), Callback<T> one argument, up to Callback<T1, T2, T3, T4>.
// All return nothing. They are the host's callbacks, so a listener made from
// a member binding (Callback<>::Bind(this, &C::OnHotfix)) is found again for
// removal by an equal binding.
#include "host/CallbackChain.h"

namespace VornEngine::Core {

template <class... T>
using Callback = Host::Callback<void(T...)>;

} // namespace VornEngine::Core
