#pragma once
// Console commands: functions of the application with typed parameters, run
// from a typed line. C++ has no reflection, so command-callable functions are
// registered by name in a per-type table (CommandFunctions) — static ones, or
// member functions called on an object — and a command declaration
// (MethodCommandAttribute) is a registration placed beside a function that
// names it as a console command. VornConsole::CollectCommands registers the
// declared static functions at start-up and ignores declarations on member
// functions. Parameters are converted from text without the locale:
//   int (32-bit), long long (64-bit): optional sign and decimal digits
//     ("'<text>' is not an integer", "'<text>' is out of range for <type>")
//   float, double: decimal or exponent notation, "inf" and "nan"
//     ("'<text>' is not a number", "'<text>' is out of range for <type>")
//   bool: "true" or "false", any letter case ("'<text>' is not a boolean (true or false)")
//   std::string: the text as it is.
// Main thread.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

namespace VornConsole {

/// A converted argument.
using CommandValue = std::variant<int, long long, float, double, bool, std::string>;

enum class CommandParamType { Int, Long, Float, Double, Bool, String };
std::string ToString(CommandParamType type);

/// Converts one piece of a command line; false with `error` set when it cannot.
bool ConvertCommandParameter(const std::string& text, CommandParamType type, CommandValue& out, std::string& error);

template <class T>
constexpr CommandParamType CommandParamTypeOf() {
    using U = std::decay_t<T>;
    if constexpr (std::is_same_v<U, int>) return CommandParamType::Int;
    else if constexpr (std::is_same_v<U, long long>) return CommandParamType::Long;
    else if constexpr (std::is_same_v<U, float>) return CommandParamType::Float;
    else if constexpr (std::is_same_v<U, double>) return CommandParamType::Double;
    else if constexpr (std::is_same_v<U, bool>) return CommandParamType::Bool;
    else if constexpr (std::is_same_v<U, std::string>) return CommandParamType::String;
    else static_assert(sizeof(U) == 0, "console command parameters are int, long long, float, double, bool or std::string");
}

/// A command-callable function of a type, static or a member.
struct CommandFunction {
    std::string name;
    bool isStatic = true;
    std::vector<CommandParamType> parameters;
    /// Calls the function; `target` is the object for a member, null for a static one.
    std::function<void(void* target, const std::vector<CommandValue>& args)> invoke;
};

namespace detail {
template <class... A, std::size_t... I>
void CallCommandStatic(void (*fn)(A...), const std::vector<CommandValue>& args, std::index_sequence<I...>) {
    fn(std::get<std::decay_t<A>>(args[I])...);
}
template <class C, class... A, std::size_t... I>
void CallCommandMember(void (C::*fn)(A...), C* target, const std::vector<CommandValue>& args, std::index_sequence<I...>) {
    (target->*fn)(std::get<std::decay_t<A>>(args[I])...);
}
} // namespace detail

/// The per-type table of command-callable functions, filled at start-up.
class CommandFunctions {
public:
    static void Register(std::type_index type, CommandFunction function);
    /// The function of that name on that type, or null.
    static const CommandFunction* Find(std::type_index type, const std::string& name);

    template <class... A>
    static void RegisterStatic(std::type_index type, const std::string& name, void (*fn)(A...)) {
        CommandFunction f{name, true, {CommandParamTypeOf<A>()...}, [fn](void*, const std::vector<CommandValue>& args) {
                              detail::CallCommandStatic(fn, args, std::index_sequence_for<A...>{});
                          }};
        Register(type, std::move(f));
    }
    template <class C, class... A>
    static void RegisterMember(const std::string& name, void (C::*fn)(A...)) {
        CommandFunction f{name, false, {CommandParamTypeOf<A>()...}, [fn](void* target, const std::vector<CommandValue>& args) {
                              detail::CallCommandMember(fn, static_cast<C*>(target), args, std::index_sequence_for<A...>{});
                          }};
        Register(std::type_index(typeid(C)), std::move(f));
    }
};

/// The declaration that makes a function a console command.
struct MethodCommandAttribute {
    std::string name;
    std::string description;
};

/// A declared command: a function of a type with its declaration.
struct CommandDeclaration {
    std::type_index type;
    std::string function;
    MethodCommandAttribute declaration;
};

/// The declarations made at start-up, in the order they were made.
class CommandDeclarations {
public:
    static void Declare(std::type_index type, std::string function, MethodCommandAttribute declaration);
    static std::vector<CommandDeclaration> All();
};

class Command {
public:
    Command(std::string name, std::string description) : name(std::move(name)), description(std::move(description)) {}
    virtual ~Command() = default;
    virtual std::string ToString() const { return name; }
    /// Runs the command with the whole typed line. Nothing in the base.
    virtual void Execute(const std::string& line) { (void)line; }
    /// Writes "[VornConsole-Command] " + message to the error log.
    static void LogError(const std::string& message);

    std::string name;
    std::string description;
};

class MethodCommand : public Command {
public:
    /// `target` is the object a member function is called on (null for a static one).
    MethodCommand(std::string name, std::string description, void* target, CommandFunction function);
    /// Trims trailing white space, splits at every single space (empty pieces
    /// count), converts pieces 1..N to the parameter types and calls the
    /// function; a short line or a failed conversion is logged and nothing is
    /// called. A function that throws is logged and the console goes on.
    void Execute(const std::string& line) override;

    void* target() const { return m_target; }
    const std::vector<CommandParamType>& paramTypes() const { return m_paramTypes; }

protected:
    void* m_target = nullptr;
    CommandFunction m_methodInfo;
    std::vector<std::string> m_parameters;  // the parameters, described as their types
    std::vector<CommandParamType> m_paramTypes;
    std::vector<CommandValue> m_paramObj;
};

class StaticMethodCommand : public MethodCommand {
public:
    StaticMethodCommand(std::string name, std::string description, CommandFunction function)
        : MethodCommand(std::move(name), std::move(description), nullptr, std::move(function)) {}
};

} // namespace VornConsole

/// Registers a static function of `Type` as command-callable under its own name.
#define VORN_CONSOLE_STATIC_FUNCTION(Type, Function) \
    ::VornConsole::CommandFunctions::RegisterStatic(std::type_index(typeid(Type)), #Function, &Type::Function)
/// Registers a member function of `Type` as command-callable under its own name.
#define VORN_CONSOLE_MEMBER_FUNCTION(Type, Function) ::VornConsole::CommandFunctions::RegisterMember(#Function, &Type::Function)
/// Declares a registered function of `Type` as the console command `name`.
#define VORN_CONSOLE_COMMAND(Type, Function, name, description) \
    ::VornConsole::CommandDeclarations::Declare(std::type_index(typeid(Type)), #Function, {name, description})
