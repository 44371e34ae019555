/*
 * Walks a registration list once and replays it on a script state. A stack of modules follows the
 * begin and end steps, but a module is opened on the state only when a routine inside it is about
 * to run. Entries without a routine are collected under their full names and reported together
 * after registration is finished.
 */
#include "Core/Lua/LuaBinder.h"

#include <string>
#include <vector>

#include "host/Log.h"
#include "host/LogFormat.h"
#include "host/Time.h"
#include "host/lua/LuaState.h"

namespace VornEngine::Core {

namespace {
LuaBindList& Production() {
    // Created on first use, so the list can be installed from another file's static
    // initialisation.
    static LuaBindList list;
    return list;
}
bool& Installed() {
    static bool installed = false;
    return installed;
}
} // namespace

void LuaBinder::Bind(Host::Lua::LuaState& state) {
    if (!Installed()) Host::Debug::LogWarning("LuaBinder: no registration list is installed; nothing is registered");
    Bind(state, Production());
}

void LuaBinder::Bind(Host::Lua::LuaState& state, const LuaBindList& list) {
    double begin = Host::Time::realtimeSinceStartupAsDouble();
    // Modules open when the first routine inside them runs, so that a module
    // whose registrations are not built yet leaves no empty table behind.
    struct Open {
        const LuaBindStep* step;
        bool opened;
    };
    std::vector<Open> modules;
    // Full script names of the entries without a routine, in list order.
    std::vector<std::string> missing;
    // Joins the enclosing module names with dots and leaves the global scope out: global, module
    // "A", module "B" and entry "C" give "A.B.C".
    auto fullName = [&modules](const std::string& name) {
        std::string path;
        for (const Open& m : modules) {
            if (m.step->kind == LuaBindStep::Kind::BeginGlobal) continue;
            path += m.step->name;
            path += '.';
        }
        return path + name;
    };
    for (const LuaBindStep& step : list) {
        switch (step.kind) {
        case LuaBindStep::Kind::BeginGlobal:
        case LuaBindStep::Kind::BeginModule: modules.push_back({&step, false}); break;
        case LuaBindStep::Kind::EndModule:
            if (modules.empty()) throw Host::Lua::RegistrationError("LuaBinder: a module is closed that was never opened");
            // A module that held no runnable entry was not opened on the state, so only the stack
            // entry goes.
            if (modules.back().opened) state.EndModule();
            modules.pop_back();
            break;
        case LuaBindStep::Kind::Register:
            if (!step.reg) {
                missing.push_back(fullName(step.name));
                break;
            }
            // Runs from the outermost module inwards, so each one opens inside its parent; those
            // opened for an earlier entry are passed over.
            for (Open& m : modules) {
                if (m.opened) continue;
                if (m.step->kind == LuaBindStep::Kind::BeginGlobal) state.BeginModule(nullptr);
                else state.BeginModule(m.step->name.c_str());
                m.opened = true;
            }
            step.reg(state);
            break;
        }
    }
    // Closes what the list left open, innermost first, before registration is finished.
    for (auto it = modules.rbegin(); it != modules.rend(); ++it)
        if (it->opened) state.EndModule();
    state.FinishRegistration();
    if (!missing.empty()) {
        std::string names;
        for (const std::string& name : missing) {
            if (!names.empty()) names += ", ";
            names += name;
        }
        Host::Debug::LogWarning("LuaBinder: " + std::to_string(missing.size()) + " entries not built: " + names);
    }
    double elapsed = Host::Time::realtimeSinceStartupAsDouble() - begin;
    Host::Debug::LogFormat("Register lua type cost time: {0}", elapsed);
}

const LuaBindList& LuaBinder::productionList() { return Production(); }

void LuaBinder::SetProductionList(LuaBindList list) {
    Production() = std::move(list);
    Installed() = true;
}

bool LuaBinder::HasProductionList() { return Installed(); }

} // namespace VornEngine::Core
