#pragma once
// Where a component singleton lives: the '/'-separated path of the scene
// object that carries it, e.g. "VornEngine/ResLoader/ResCache".
//
// A class names its path with a static member of this type, which derived
// classes inherit:
//
//     class App : public ComponentSingleton<App> {
//     public:
//         static constexpr ComponentSingletonPath componentSingletonPath{"VornEngine/App"};
//     };
#include <concepts>
#include <string_view>

namespace VornEngine {

struct ComponentSingletonPath {
    std::string_view pathInHierarchy;
};

/// True when T (or a base of T) declares `componentSingletonPath`.
template <class T>
concept HasComponentSingletonPath = requires {
    { T::componentSingletonPath } -> std::convertible_to<const ComponentSingletonPath&>;
};

} // namespace VornEngine
