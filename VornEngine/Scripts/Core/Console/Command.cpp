/*
 * Turns a typed console line into a call of a registered function. Functions and command
 * declarations live in one process-wide table behind a mutex, and the first look-up through Find
 * or All triggers the application's registration. A MethodCommand holds its own copy of the
 * function record; Execute splits the line, converts the pieces by the recorded parameter types
 * and invokes the function with the resulting variants. Errors in the line or in the call go to
 * the log and do not reach the caller.
 */
#include "Core/Console/Command.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <exception>
#include <limits>
#include <mutex>

#include "Core/Console/Example.h"
#include "host/Log.h"

namespace VornConsole {

std::string ToString(CommandParamType type) {
    switch (type) {
    case CommandParamType::Int: return "int";
    case CommandParamType::Long: return "long long";
    case CommandParamType::Float: return "float";
    case CommandParamType::Double: return "double";
    case CommandParamType::Bool: return "bool";
    case CommandParamType::String: return "string";
    }
    return "?";
}

namespace {

// T must be the type that the parameter enumerator stands for, since the variant alternative
// stored in out is the one the call wrapper later fetches with std::get. On failure out is left
// untouched.
template <class T>
bool ConvertInteger(const std::string& text, CommandParamType type, CommandValue& out, std::string& error) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+') ++begin;  // from_chars takes '-' only
    T value{};
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // On overflow from_chars still moves ptr past the digits, so 99999999999 for an int passes
    // this test and gets the range message below, while "12x" stops early and is rejected here. A
    // lone "+" leaves nothing to parse.
    if (begin == end || ptr != end || (ec != std::errc() && ec != std::errc::result_out_of_range)) {
        error = "'" + text + "' is not an integer";
        return false;
    }
    if (ec == std::errc::result_out_of_range) {
        error = "'" + text + "' is out of range for " + ToString(type);
        return false;
    }
    out = value;
    return true;
}

// Same steps as ConvertInteger; "1e40" is out of range for a float but fits a double.
template <class T>
bool ConvertFloating(const std::string& text, CommandParamType type, CommandValue& out, std::string& error) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+') ++begin;
    T value{};
    auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
    if (begin == end || ptr != end || (ec != std::errc() && ec != std::errc::result_out_of_range)) {
        error = "'" + text + "' is not a number";
        return false;
    }
    if (ec == std::errc::result_out_of_range) {
        error = "'" + text + "' is out of range for " + ToString(type);
        return false;
    }
    out = value;
    return true;
}

// The word must be given in lower case, because only text is folded. "tru" runs out of characters
// inside the loop, and "trues" fails the length test at the end.
bool EqualsNoCase(const std::string& text, const char* word) {
    std::size_t i = 0;
    for (; word[i]; ++i) {
        if (i >= text.size()) return false;
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i]) return false;
    }
    return i == text.size();
}

struct FunctionTable {
    std::mutex mutex;
    std::map<std::type_index, std::map<std::string, CommandFunction>> functions;
    std::vector<CommandDeclaration> declarations;
};

// A function-local static is built on first use, so registration also works from static
// initialisers of other translation units.
FunctionTable& Table() {
    static FunctionTable table;
    return table;
}

// The application's command-callable functions and declarations, registered
// once before the first look-up.
void EnsureApplicationFunctions() {
    static std::once_flag once;
    // The registration must not itself call Find or All, which would enter the same once_flag
    // again. If it throws, the flag stays unset and the next look-up retries.
    std::call_once(once, [] { ::VornConsole::Example::Example::RegisterConsoleFunctions(); });
}

} // namespace

bool ConvertCommandParameter(const std::string& text, CommandParamType type, CommandValue& out, std::string& error) {
    switch (type) {
    case CommandParamType::Int: return ConvertInteger<int>(text, type, out, error);
    case CommandParamType::Long: return ConvertInteger<long long>(text, type, out, error);
    case CommandParamType::Float: return ConvertFloating<float>(text, type, out, error);
    case CommandParamType::Double: return ConvertFloating<double>(text, type, out, error);
    case CommandParamType::Bool:
        if (EqualsNoCase(text, "true")) out = true;
        else if (EqualsNoCase(text, "false")) out = false;
        else {
            error = "'" + text + "' is not a boolean (true or false)";
            return false;
        }
        return true;
    case CommandParamType::String: out = text; return true;
    }
    error = "unknown parameter type";
    return false;
}

void CommandFunctions::Register(std::type_index type, CommandFunction function) {
    FunctionTable& table = Table();
    std::lock_guard lock(table.mutex);
    // The name is copied first because the record is moved in the same call that needs the key.
    // Registering a name again for the same type replaces the earlier function.
    std::string name = function.name;
    table.functions[type].insert_or_assign(name, std::move(function));
}

const CommandFunction* CommandFunctions::Find(std::type_index type, const std::string& name) {
    // Runs before the lock is taken: Register and Declare lock the same mutex, which is not
    // recursive.
    EnsureApplicationFunctions();
    FunctionTable& table = Table();
    std::lock_guard lock(table.mutex);
    auto it = table.functions.find(type);
    if (it == table.functions.end()) return nullptr;
    auto fn = it->second.find(name);
    // Entries are never removed, so the pointer stays valid.
    return fn == it->second.end() ? nullptr : &fn->second;
}

void CommandDeclarations::Declare(std::type_index type, std::string function, MethodCommandAttribute declaration) {
    FunctionTable& table = Table();
    std::lock_guard lock(table.mutex);
    table.declarations.push_back(CommandDeclaration{type, std::move(function), std::move(declaration)});
}

// Returns a copy, so the caller can walk the declarations, and register more, without holding the
// lock.
std::vector<CommandDeclaration> CommandDeclarations::All() {
    EnsureApplicationFunctions();
    FunctionTable& table = Table();
    std::lock_guard lock(table.mutex);
    return table.declarations;
}

void Command::LogError(const std::string& message) { Host::Debug::LogError("[VornConsole-Command] " + message); }

MethodCommand::MethodCommand(std::string name, std::string description, void* target, CommandFunction function)
    : Command(std::move(name), std::move(description)), m_target(target), m_methodInfo(std::move(function)) {
    // Read from the member, since the constructor's argument has already been moved from.
    m_paramTypes = m_methodInfo.parameters;
    for (CommandParamType type : m_paramTypes) m_parameters.push_back(::VornConsole::ToString(type));
}

void MethodCommand::Execute(const std::string& line) {
    std::string trimmed = line;
    while (!trimmed.empty() && (trimmed.back() == ' ' || trimmed.back() == '\t' || trimmed.back() == '\n' ||
                                trimmed.back() == '\r' || trimmed.back() == '\v' || trimmed.back() == '\f'))
        trimmed.pop_back();
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        std::size_t space = trimmed.find(' ', start);
        if (space == std::string::npos) {
            pieces.push_back(trimmed.substr(start));
            break;
        }
        pieces.push_back(trimmed.substr(start, space - start));
        start = space + 1;
    }
    const std::size_t n = m_paramTypes.size();
    // Piece 0 is the command name, so "add 1 2" has three pieces and two arguments. There is at
    // least one piece even for an empty line, so the subtraction cannot wrap. Surplus pieces are
    // ignored.
    if (pieces.size() - 1 < n) {
        LogError("Parameter length error, should be " + std::to_string(n) + " parameters");
        return;
    }
    // Clears the values of the previous run; each slot is then filled by its conversion before the
    // call.
    m_paramObj.assign(n, CommandValue{});
    for (std::size_t i = 0; i < n; ++i) {
        std::string error;
        // A double space yields an empty piece, so "add  1" offers an empty text as the first
        // argument, which an integer parameter rejects.
        if (!ConvertCommandParameter(pieces[i + 1], m_paramTypes[i], m_paramObj[i], error)) {
            LogError("The " + std::to_string(i) + " parameter is wrong." + error);
            return;
        }
    }
    try {
        m_methodInfo.invoke(m_target, m_paramObj);
    } catch (const std::exception& e) {
        LogError(name + " failed: " + e.what());
    } catch (...) {
        LogError(name + " failed");
    }
}

} // namespace VornConsole
