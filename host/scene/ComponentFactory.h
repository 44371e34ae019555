#pragma once
// Component classes by name, for scene descriptions, AddComponent(name) and
// the clone fallback of Instantiate. Registration is explicit (static
// libraries drop unreferenced registrars): each module registers its classes
// from a start-up function, e.g.
//     Host::ComponentFactory::Register<TavikGame::Launch>("Launch");
// Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "host/scene/Component.h"

namespace Host {

class ComponentFactory {
public:
    using Creator = std::unique_ptr<Component> (*)();

    /// Registers T under `name` and, when T names itself with HOST_COMPONENT,
    /// also under that full dotted name. A second registration of a name
    /// replaces the first with a warning (unless it is the same class).
    template <class T>
    static void Register(std::string_view name) {
        static_assert(std::is_base_of_v<Component, T>, "ComponentFactory: T must derive from Host::Component");
        static_assert(std::is_default_constructible_v<T>, "ComponentFactory: T needs a default constructor");
        Creator create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
        std::string_view fullName;
        if constexpr (requires { T::kTypeName; }) fullName = T::kTypeName;
        Register(name, fullName, typeid(T), create, ExecutionOrder::Of<T>());
    }
    /// The non-template form: names, C++ type, creator and execution-order slot.
    static void Register(std::string_view name, std::string_view fullName, std::type_index type, Creator create,
                         int executionOrder);

    /// True when `name` is registered.
    static bool IsRegistered(std::string_view name);
    /// Every registered name, sorted.
    static std::vector<std::string> Names();

    /// An unattached component made by the registration `name` (null when
    /// none), and the execution-order slot of its class.
    static std::unique_ptr<Component> Create(std::string_view name, int* executionOrder = nullptr);
    /// The same, found by C++ type (used by the clone fallback).
    static std::unique_ptr<Component> Create(std::type_index type, int* executionOrder = nullptr);
    /// Execution-order slot registered for a C++ type (Default when unknown).
    static int ExecutionOrderOf(std::type_index type);
};

} // namespace Host
