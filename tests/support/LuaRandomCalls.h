#pragma once
// Random-argument calls of every registered script member, for the tests that
// check that a registration never crashes on bad input: only script errors
// of the runtime's own forms (or a host exception's text) come back.
//
// Use: register the API into a started state, define the global `pool`
// (a table of values with the field n), then RunRandomCalls(state, deny) and
// check the texts it returns with IsRuntimeErrorForm.
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/lua/LuaState.h"

namespace TestSupport {

/// True for the error forms of the script glue (count, overload, ctor,
/// nil index, argument type, read-only / unknown member, delegate
/// constructor), or a match of one of `extra` (host texts a test expects).
inline bool IsRuntimeErrorForm(const std::string& text, const std::vector<std::string>& extra = {}) {
    static const std::regex forms[] = {
        std::regex(R"(^no overload for method takes '\d+' arguments$)"),
        std::regex(R"(^invalid arguments to (ctor )?method: [\w.]+$)"),
        std::regex(R"(^attempt to index \w+ on a nil value$)"),
        std::regex(R"(^bad argument #\d+ to '[\w.]+' \(.+ expected, got .+\)$)"),
        std::regex(R"(^field or property '.+' (is read-only|does not exist) in [\w.]+$)"),
        std::regex(R"(^[\w.]+: (function expected|table expected as self), got .+$)"),
    };
    for (const auto& f : forms)
        if (std::regex_match(text, f)) return true;
    for (const auto& e : extra)
        if (std::regex_match(text, std::regex(e))) return true;
    return false;
}

/// Result of one run: how many calls were made and the texts of the errors.
struct RandomCallResult {
    int calls = 0;
    std::vector<std::string> errors;
};

/// Calls every function member of every registered entry (the members named
/// in `deny` excepted, as "Module.Class.member") 50 times with 0 to 6
/// arguments drawn from the global `pool`, and every variable 30 times as a
/// read and as a write, each under pcall. Delegate constructors count as
/// functions. Seeded: the same registry gives the same calls.
inline RandomCallResult RunRandomCalls(Host::Lua::LuaState& state, const std::set<std::string>& deny = {},
                                       unsigned seed = 20240607) {
    using Host::Lua::EntryKind;
    using Host::Lua::MemberKind;
    std::ostringstream list;
    list << "randomMembers = {\n";
    for (const auto& e : state.registry().entries) {
        if (e.kind == EntryKind::Delegate) {
            if (!deny.count(e.FullName()))
                list << "{owner = '" << e.module << "', name = '" << e.name << "', kind = 'fn'},\n";
            continue;
        }
        for (const auto& m : e.members) {
            if (deny.count(e.FullName() + "." + m.name)) continue;
            bool fn = m.kind == MemberKind::Method || m.kind == MemberKind::StaticFunction ||
                      m.kind == MemberKind::Constructor || m.kind == MemberKind::ToString ||
                      m.kind == MemberKind::Equality || m.kind == MemberKind::IntToEnum;
            bool instanceVar = m.kind == MemberKind::Variable || m.kind == MemberKind::ReadOnlyVariable;
            list << "{owner = '" << e.FullName() << "', name = '" << m.name << "', kind = '"
                 << (fn ? "fn" : instanceVar ? "var" : "static") << "'},\n";
        }
    }
    list << "}\n";
    state.DoString(list.str());
    state.DoString("math.randomseed(" + std::to_string(seed) + ")");
    state.DoString(R"(
        local function resolve(path)
            local t = _G
            for part in string.gmatch(path, "[^.]+") do t = t[part] end
            return t
        end
        local function pick() return pool[math.random(1, pool.n)] end
        randomErrors = {}
        randomCalls = 0
        local function note(ok, e)
            randomCalls = randomCalls + 1
            if not ok then randomErrors[#randomErrors + 1] = tostring(e) end
        end
        for _, m in ipairs(randomMembers) do
            local owner = m.owner == '' and _G or resolve(m.owner)
            if m.kind == "fn" then
                local f = owner[m.name]
                for i = 1, 50 do
                    local n = math.random(0, 6)
                    local args = {}
                    for k = 1, n do args[k] = pick() end
                    note(pcall(f, unpack(args, 1, n)))
                end
            elseif m.kind == "var" then
                for i = 1, 30 do
                    note(pcall(owner.__index, pick(), m.name))
                    note(pcall(owner.__newindex, pick(), m.name, pick()))
                end
            else
                for i = 1, 30 do
                    note(pcall(function() return owner[m.name] end))
                    note(pcall(function() owner[m.name] = pick() end))
                end
            end
        end
    )");
    RandomCallResult result;
    result.calls = state.Eval<int>("return randomCalls");
    int n = state.Eval<int>("return #randomErrors");
    for (int i = 1; i <= n; ++i)
        result.errors.push_back(state.Eval<std::string>("return randomErrors[" + std::to_string(i) + "]"));
    state.DoString("randomMembers, randomErrors = nil, nil");
    return result;
}

} // namespace TestSupport
