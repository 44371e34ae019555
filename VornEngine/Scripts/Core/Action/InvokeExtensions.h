#pragma once
// Null-safe invocation of optional callbacks.
//
//     ActionExtension::InvokeGracefully(onDone);             // false when onDone is empty
//     ActionExtension::InvokeGracefully(onProgress, 40);
//     EventExtension::InvokeGracefully(chain, "name", 3);    // a chain of any kind
//     int n = FuncExtension::InvokeGracefully(countFn);      // 0 when countFn is empty
//
// "Callable" here is anything that tests as empty and can be called:
// std::function, Host::Callback, Host::CallbackChain, function pointers.
// Threads: the calling thread runs the callback.
#include <type_traits>
#include <utility>

#include "host/CallbackChain.h"

namespace VornEngine {

class EventExtension {
public:
    /// Invokes a chain of any kind with the given arguments, as a chain of kind
    /// void(Args...) (the decayed argument types). False for a null chain.
    /// Throws Host::CallbackKindMismatch, before any callback runs, when the
    /// chain holds callbacks of another kind (a wrong argument list).
    template <class... A>
    static bool InvokeGracefully(const Host::AnyChain& chain, A&&... args) {
        if (chain.IsNull()) return false;
        chain.Invoke<void(std::decay_t<A>...)>(std::forward<A>(args)...);
        return true;
    }
    /// The same with the chain's signature named by the caller.
    template <class Sig, class... A>
    static bool InvokeAs(const Host::AnyChain& chain, A&&... args) {
        if (chain.IsNull()) return false;
        chain.Invoke<Sig>(std::forward<A>(args)...);
        return true;
    }
};

class ActionExtension {
public:
    /// Calls the callback with the arguments (none, one or two). False, with
    /// nothing called, when the callback is empty.
    template <class F, class... A>
    static bool InvokeGracefully(const F& callback, A&&... args) {
        static_assert(sizeof...(A) <= 2, "ActionExtension::InvokeGracefully takes at most two arguments");
        if (!callback) return false;
        callback(std::forward<A>(args)...);
        return true;
    }
};

class FuncExtension {
public:
    /// The function's result, or a value-initialised T when it is empty.
    template <class F>
    static auto InvokeGracefully(const F& function) -> std::decay_t<decltype(function())> {
        using T = std::decay_t<decltype(function())>;
        if (!function) return T{};
        return function();
    }
};

} // namespace VornEngine
