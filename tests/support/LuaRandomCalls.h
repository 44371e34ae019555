#pragma once
// Random-argument calls of every registered script member, for the tests that
// check that a registration never crashes on bad input: only script errors
// of the runtime's own forms (or a host exception's text) come back.
//
// Use: register the API into a started state, define the global `pool`
// (a table of values with the field n), then RunRandomCalls(state, deny) and
// check the texts it returns with IsRuntimeErrorForm.
#include <algorithm>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/lua/LuaState.h"

namespace TestSupport {

/// True for the error forms of the script glue (count, overload, ctor,
/// nil index, argument type, read-only / unknown member, delegate
/// constructor, a script callback's result of the wrong type), or a match of one of `extra` (host texts a test expects).
inline bool IsRuntimeErrorForm(const std::string& text, const std::vector<std::string>& extra = {}) {
    static const std::regex forms[] = {
        std::regex(R"(^no overload for method takes '\d+' arguments$)"),
        std::regex(R"(^invalid arguments to (ctor )?method: [\w.]+$)"),
        std::regex(R"(^attempt to index \w+ on a nil value$)"),
        std::regex(R"(^bad argument #\d+ to '[\w.]+' \(.+ expected, got .+\)$)"),
        std::regex(R"(^field or property '.+' (is read-only|does not exist) in [\w.]+$)"),
        std::regex(R"(^[\w.]+: (function expected|table expected as self), got .+$)"),
        std::regex(R"(^bad result of '[\w.]+' \(.+ expected, got .+\)$)"),
    };
    for (const auto& f : forms)
        if (std::regex_match(text, f)) return true;
    for (const auto& e : extra)
        if (std::regex_match(text, std::regex(e))) return true;
    return false;
}

/// Result of one run: how many calls were made and the texts of the errors,
/// each with the call that raised it written as a script snippet
/// ("VornEngine.Core.SocketPack.New(pool[3], pool[17])", pool indices into the
/// global `pool`), the members after which the known-good call failed, and
/// whether the stack height came back unchanged.
struct RandomCallResult {
    int calls = 0;
    std::vector<std::string> errors;
    std::vector<std::string> snippets;
    std::vector<std::string> knownGoodFailures;
    bool stackKept = true;
    unsigned seed = 0;
};

struct RandomCallOptions {
    unsigned seed = 20240607;
    /// A script body that must run without error after every member and a
    /// full collection ("" for none).
    std::string knownGood;
};

/// Calls every function member of every registered entry (the members named
/// in `deny` excepted, as "Module.Class.member") 50 times with 0 to (its
/// largest accepted count + 2) arguments drawn from the global `pool`, and
/// every variable 30 times as a read and as a write, each under pcall.
/// Receivers come from the pool too (nil, other classes' objects, destroyed
/// ones and class tables belong in it). Delegate constructors count as
/// functions, with up to 4 arguments. After each member: a full collection
/// and the known-good call. Seeded: the same registry and seed give the same
/// calls.
inline RandomCallResult RunRandomCalls(Host::Lua::LuaState& state, const std::set<std::string>& deny,
                                       const RandomCallOptions& options) {
    using Host::Lua::EntryKind;
    using Host::Lua::MemberKind;
    std::ostringstream list;
    list << "randomMembers = {\n";
    for (const auto& e : state.registry().entries) {
        if (e.kind == EntryKind::Delegate) {
            if (!deny.count(e.FullName()))
                list << "{owner = '" << e.module << "', name = '" << e.name << "', kind = 'fn', most = 4},\n";
            continue;
        }
        for (const auto& m : e.members) {
            if (deny.count(e.FullName() + "." + m.name)) continue;
            bool fn = m.kind == MemberKind::Method || m.kind == MemberKind::StaticFunction ||
                      m.kind == MemberKind::Constructor || m.kind == MemberKind::ToString ||
                      m.kind == MemberKind::Equality || m.kind == MemberKind::IntToEnum;
            bool instanceVar = m.kind == MemberKind::Variable || m.kind == MemberKind::ReadOnlyVariable;
            int most = 0;
            for (int c : m.counts) most = std::max(most, c);
            if (fn && m.counts.empty()) most = 2;  // hand-written glue: its count is its own
            list << "{owner = '" << e.FullName() << "', name = '" << m.name << "', kind = '"
                 << (fn ? "fn" : instanceVar ? "var" : "static") << "', most = " << most + 2 << "},\n";
        }
    }
    list << "}\n";
    lua_State* L = state.L();
    const int top = lua_gettop(L);
    state.DoString(list.str());
    state.DoString("math.randomseed(" + std::to_string(options.seed) + ")");
    state.SetGlobal("randomKnownGood", options.knownGood);
    state.DoString(R"lua(
        local function resolve(path)
            local t = _G
            for part in string.gmatch(path, "[^.]+") do t = t[part] end
            return t
        end
        local picked
        local function pick()
            local i = math.random(1, pool.n)
            picked[#picked + 1] = "pool[" .. i .. "]"
            return pool[i]
        end
        local good = randomKnownGood ~= "" and assert(loadstring(randomKnownGood, "=known-good")) or nil
        randomErrors, randomSnippets, randomGoodFailures = {}, {}, {}
        randomCalls = 0
        local function note(snippet, ok, e)
            randomCalls = randomCalls + 1
            if not ok then
                randomErrors[#randomErrors + 1] = tostring(e)
                randomSnippets[#randomSnippets + 1] = snippet
            end
        end
        for _, m in ipairs(randomMembers) do
            local owner = m.owner == '' and _G or resolve(m.owner)
            local path = (m.owner == '' and '' or m.owner .. '.') .. m.name
            if m.kind == "fn" then
                local f = owner[m.name]
                for i = 1, 50 do
                    picked = {}
                    local n = math.random(0, m.most)
                    local args = {}
                    for k = 1, n do args[k] = pick() end
                    note(path .. "(" .. table.concat(picked, ", ") .. ")", pcall(f, unpack(args, 1, n)))
                end
            elseif m.kind == "var" then
                for i = 1, 30 do
                    picked = {}
                    local o = pick()
                    note(path .. ": read of " .. picked[1], pcall(owner.__index, o, m.name))
                    picked = {}
                    local o2, v = pick(), pick()
                    note(picked[1] .. "." .. m.name .. " = " .. picked[2], pcall(owner.__newindex, o2, m.name, v))
                end
            else
                for i = 1, 30 do
                    note(path, pcall(function() return owner[m.name] end))
                    picked = {}
                    local v = pick()
                    note(path .. " = " .. picked[1], pcall(function() owner[m.name] = v end))
                end
            end
            collectgarbage("collect")
            if good then
                local ok, e = pcall(good)
                if not ok then randomGoodFailures[#randomGoodFailures + 1] = path .. ": " .. tostring(e) end
            end
        end
    )lua");
    RandomCallResult result;
    result.seed = options.seed;
    result.calls = state.Eval<int>("return randomCalls");
    int n = state.Eval<int>("return #randomErrors");
    for (int i = 1; i <= n; ++i) {
        result.errors.push_back(state.Eval<std::string>("return randomErrors[" + std::to_string(i) + "]"));
        result.snippets.push_back(state.Eval<std::string>("return randomSnippets[" + std::to_string(i) + "]"));
    }
    int g = state.Eval<int>("return #randomGoodFailures");
    for (int i = 1; i <= g; ++i)
        result.knownGoodFailures.push_back(state.Eval<std::string>("return randomGoodFailures[" + std::to_string(i) + "]"));
    state.DoString("randomMembers, randomErrors, randomSnippets, randomGoodFailures, randomKnownGood = nil, nil, nil, nil, nil");
    result.stackKept = lua_gettop(L) == top;
    return result;
}

inline RandomCallResult RunRandomCalls(Host::Lua::LuaState& state, const std::set<std::string>& deny = {},
                                       unsigned seed = 20240607) {
    RandomCallOptions options;
    options.seed = seed;
    return RunRandomCalls(state, deny, options);
}

} // namespace TestSupport
