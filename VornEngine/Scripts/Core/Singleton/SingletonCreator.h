#pragma once
// Makes plain singletons through their non-public parameterless constructor.
//
// A class opts in by declaring its parameterless constructor private or
// protected and befriending the creator:
//
//     class Registry : public ISingleton {
//         friend class VornEngine::SingletonCreator;
//         Registry() = default;
//     public:
//         void InitializeSingleton() override;
//         void Dispose() override;
//     };
//
// A class whose parameterless constructor is public (or that has none, or
// whose non-public one the creator may not call) cannot be made this way: the
// creator refuses it at run time with SingletonCreatorError
// "Non-Public Constructor() not found! in <full name of T>". Any thread.
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "host/TypeName.h"

namespace VornEngine {

/// Refusal of SingletonCreator: no usable non-public parameterless constructor.
class SingletonCreatorError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SingletonCreator {
public:
    /// A new T made with its non-public parameterless constructor, after its
    /// InitializeSingleton() has run. Throws SingletonCreatorError when T has
    /// no such constructor that the creator may call; an error from
    /// InitializeSingleton() propagates (the new object is then dropped).
    template <class T>
    static std::unique_ptr<T> CreateSingleton() {
        // Checked from inside the creator, so a befriended private constructor counts.
        constexpr bool nonPublicParameterless = !std::is_default_constructible_v<T> && requires { ::new T(); };
        if constexpr (nonPublicParameterless) {
            std::unique_ptr<T> created(::new T());
            created->InitializeSingleton();
            return created;
        } else {
            throw SingletonCreatorError("Non-Public Constructor() not found! in " + Host::TypeName::FullName<T>());
        }
    }
};

} // namespace VornEngine
