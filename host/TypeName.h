#pragma once
// Dotted type names for texts (log lines, error messages, script-facing names).
// Every class whose name appears in a message registers its full dotted name
// ("VornEngine.Core.SDK") and its short name ("SDK") once; texts look the name
// up here and never print compiler-generated type names.
//
// Registration: at namespace scope in the class's .cpp (so the registrar is
// linked together with the class's own code):
//     HOST_TYPE_NAME(VornEngine::Core::SDK, "VornEngine.Core.SDK");
// or at run time: Host::TypeName::Register<VornEngine::Core::SDK>("VornEngine.Core.SDK").
// Registrars run during static initialisation, in no fixed order across files,
// so names must not be looked up from other static initialisers.
//
// Generic types take explicit strings, e.g.
//     HOST_TYPE_NAME(VornEngine::ComponentSingleton<VornEngine::App>,
//                    "VornEngine.ComponentSingleton`1[VornEngine.App]");
// whose short name is "ComponentSingleton`1".
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>

namespace Host {

class TypeName {
public:
    /// Text given for a type that was never registered.
    static constexpr std::string_view UNREGISTERED = "<unregistered>";

    /// Registers T under a full dotted name; the short name is derived from it
    /// (the part after the last dot, generic arguments "[...]" left out).
    /// Returns false, keeping the first registration, when T already has a
    /// different name. Any thread.
    template <class T>
    static bool Register(std::string_view fullName) { return Register(typeid(T), fullName); }
    /// Same, with an explicit short name.
    template <class T>
    static bool Register(std::string_view fullName, std::string_view shortName) {
        return Register(typeid(T), fullName, shortName);
    }
    static bool Register(std::type_index type, std::string_view fullName);
    static bool Register(std::type_index type, std::string_view fullName, std::string_view shortName);

    /// Full dotted name of T, or UNREGISTERED. Any thread.
    template <class T>
    static std::string FullName() { return FullName(typeid(T)); }
    /// Short name of T, or UNREGISTERED. Any thread.
    template <class T>
    static std::string ShortName() { return ShortName(typeid(T)); }
    /// True once T has a name. Any thread.
    template <class T>
    static bool IsRegistered() { return IsRegistered(typeid(T)); }

    /// Lookups by run-time type, e.g. FullName(typeid(*component)) for the
    /// dynamic class of an object.
    static std::string FullName(std::type_index type);
    static std::string ShortName(std::type_index type);
    static bool IsRegistered(std::type_index type);

    /// Full and short name of the dynamic type of a (polymorphic) object.
    template <class T>
    static std::string FullNameOf(const T& object) { return FullName(typeid(object)); }
    template <class T>
    static std::string ShortNameOf(const T& object) { return ShortName(typeid(object)); }

    /// The short name derived from a full name: "VornEngine.Core.SDK" -> "SDK",
    /// "VornEngine.ComponentSingleton`1[VornEngine.App]" -> "ComponentSingleton`1".
    static std::string ShortFromFull(std::string_view fullName);

    /// Static registrar used by HOST_TYPE_NAME.
    struct Registrar {
        Registrar(std::type_index type, std::string_view fullName) { Register(type, fullName); }
        Registrar(std::type_index type, std::string_view fullName, std::string_view shortName) {
            Register(type, fullName, shortName);
        }
    };
};

} // namespace Host

#define HOST_TYPE_NAME_CONCAT_INNER(a, b) a##b
#define HOST_TYPE_NAME_CONCAT(a, b) HOST_TYPE_NAME_CONCAT_INNER(a, b)
/// Registers the dotted name of a type at static initialisation. Namespace scope.
/// A template type with several arguments contains commas that the macro would
/// split: name it through a `using` alias first.
#define HOST_TYPE_NAME(Type, FullNameText)                                                          \
    static const ::Host::TypeName::Registrar HOST_TYPE_NAME_CONCAT(hostTypeNameRegistrar_, __COUNTER__) { \
        typeid(Type), FullNameText                                                                  \
    }
