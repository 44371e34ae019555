#pragma once
// Makes the client's classes, enumerations and delegate types reachable from
// the scripts. Bind(state) runs once per script state while the script host
// starts: it notes the real time, runs the registration list (modules opened,
// filled and closed, one registration routine per type, in the list's
// order), reports classes whose base was never registered, and writes
// "Register lua type cost time: {0}" with the elapsed seconds to the log.
//
// The production list is the client's: its registration routines live in
// the registration library (Scripts/LuaGenerate), which installs the list at
// start-up (SetProductionList); entries whose routine is not built yet are
// listed without one and skipped; Bind names them all in one warning line,
// "LuaBinder: {n} entries not built: {full names, joined by ", "}", and writes
// none when every entry has a routine. Tests pass their own list.
// Bind catches nothing: a failing registration stops the start of the host.
// Main thread only.
#include <string>
#include <vector>

namespace Host::Lua {
class LuaState;
}

namespace VornEngine::Core {

/// One step of a registration list.
struct LuaBindStep {
    enum class Kind { BeginGlobal, BeginModule, EndModule, Register };
    Kind kind = Kind::Register;
    /// The module's name (BeginModule) or the registration's name (Register).
    std::string name;
    /// Register: the routine; null while it is not built yet (skipped).
    void (*reg)(Host::Lua::LuaState&) = nullptr;

    static LuaBindStep Global() { return {Kind::BeginGlobal, {}, nullptr}; }
    static LuaBindStep Module(std::string moduleName) { return {Kind::BeginModule, std::move(moduleName), nullptr}; }
    static LuaBindStep End() { return {Kind::EndModule, {}, nullptr}; }
    static LuaBindStep Wrap(std::string entryName, void (*routine)(Host::Lua::LuaState&)) {
        return {Kind::Register, std::move(entryName), routine};
    }
};
using LuaBindList = std::vector<LuaBindStep>;

class LuaBinder {
public:
    LuaBinder() = delete;

    /// Registers the production list.
    static void Bind(Host::Lua::LuaState& state);
    /// Registers a given list.
    static void Bind(Host::Lua::LuaState& state, const LuaBindList& list);

    /// The production list (empty until installed).
    static const LuaBindList& productionList();
    /// Installs the production list (the registration library does at start-up).
    static void SetProductionList(LuaBindList list);
    /// True once a production list is installed.
    static bool HasProductionList();
};

} // namespace VornEngine::Core
