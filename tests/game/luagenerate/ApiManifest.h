#pragma once
// The registry manifest (api_manifest.tsv) and the checks the script-API
// tests share, each over a list of entries to check:
//   - CompareManifest: the registry dump against the manifest, entry by entry
//     in production order and member by member; each difference names the
//     entry and the member. The dump does not record parameter forms: the
//     forms are held to the dump through the counts they imply.
//   - WalkManifest: every member reached from a script as the manifest says.
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Core/Lua/LuaBinder.h"
#include "host/lua/LuaState.h"

namespace LuaGenerateTest {

struct ManifestMember {
    std::string name, kind, counts, forms, value;
};

struct ManifestEntry {
    int position = -1;
    std::string module, name, kind, base;
    std::vector<ManifestMember> members;
    std::string FullName() const { return module.empty() ? name : module + "." + name; }
};

inline std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream in(line);
    std::string cell;
    while (std::getline(in, cell, '\t')) cells.push_back(cell == "-" ? "" : cell);
    return cells;
}

/// Reads a manifest text; a malformed line is an error naming it.
inline std::vector<ManifestEntry> ParseManifest(const std::string& text, std::vector<std::string>& errors) {
    std::vector<ManifestEntry> entries;
    std::stringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> cells = SplitTabs(line);
        while (cells.size() < 6) cells.emplace_back();
        if (cells[0] == "entry") {
            ManifestEntry e;
            try {
                e.position = std::stoi(cells[1]);
            } catch (const std::exception&) {
                errors.push_back("line " + std::to_string(number) + ": bad position");
            }
            e.module = cells[2];
            e.name = cells[3];
            e.kind = cells[4];
            e.base = cells[5];
            entries.push_back(std::move(e));
        } else if (cells[0] == "member" && !entries.empty()) {
            entries.back().members.push_back({cells[1], cells[2], cells[3], cells[4], cells[5]});
        } else {
            errors.push_back("line " + std::to_string(number) + ": not an entry or member line");
        }
    }
    return entries;
}

inline std::string ReadSourceFile(const std::string& relative) {
    std::ifstream in(std::string(TAVIK_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

inline std::string ReadManifestFile() { return ReadSourceFile("tests/game/luagenerate/api_manifest.tsv"); }

/// The machine-readable listing of the platform modules, beside the manifest.
inline std::string ReadPlatformListingFile() { return ReadSourceFile("tests/game/luagenerate/platform_listing.tsv"); }

/// The full script names of a registration list's entries, in list order.
inline std::vector<std::string> ListNames(const VornEngine::Core::LuaBindList& list) {
    using Kind = VornEngine::Core::LuaBindStep::Kind;
    std::vector<std::string> stack, names;
    for (const auto& step : list) {
        switch (step.kind) {
        case Kind::BeginGlobal: stack.push_back(""); break;
        case Kind::BeginModule: stack.push_back(step.name); break;
        case Kind::EndModule: stack.pop_back(); break;
        case Kind::Register: {
            std::string full;
            for (std::size_t i = 1; i < stack.size(); ++i) full += stack[i] + ".";
            names.push_back(full + step.name);
            break;
        }
        }
    }
    return names;
}

inline std::string JoinCounts(const std::vector<int>& counts) {
    std::string text;
    for (int c : counts) text += (text.empty() ? "" : ",") + std::to_string(c);
    return text;
}

/// The argument counts a member's forms imply (the object counted for
/// methods): each form from its parameters without defaults to all of them.
inline std::string CountsOfForms(const ManifestMember& m) {
    if (m.forms.empty() || m.forms[0] != '(') return "";
    std::vector<int> counts;
    const int self = m.kind == "method" ? 1 : 0;
    std::size_t at = 0;
    while ((at = m.forms.find('(', at)) != std::string::npos) {
        std::size_t close = m.forms.find(')', at);
        std::string inner = m.forms.substr(at + 1, close - at - 1);
        at = close;
        int all = 0, defaulted = 0;
        if (inner.find_first_not_of(' ') != std::string::npos) {
            std::stringstream params(inner);
            std::string p;
            while (std::getline(params, p, ',')) {
                ++all;
                if (p.find('=') != std::string::npos) ++defaulted;
            }
        }
        for (int k = all - defaulted; k <= all; ++k) counts.push_back(k + self);
    }
    std::sort(counts.begin(), counts.end());
    counts.erase(std::unique(counts.begin(), counts.end()), counts.end());
    return JoinCounts(counts);
}

/// Differences between the registrations of `state` and the manifest for
/// the entries named in `selected` (full script names), in manifest order.
/// Without `formsRequired` (the platform listing, whose documents give no
/// parameter forms) a member written with the forms "-" is held to its counts
/// alone.
inline std::vector<std::string> CompareManifest(const std::vector<ManifestEntry>& manifest,
                                                const std::vector<std::string>& selected, Host::Lua::LuaState& state,
                                                const VornEngine::Core::LuaBindList& list, bool formsRequired = true) {
    std::vector<std::string> out;
    const std::vector<std::string> names = ListNames(list);
    const auto& registry = state.registry();
    int lastPosition = -1;
    std::size_t lastIndex = 0;
    for (const std::string& full : selected)
        if (std::none_of(manifest.begin(), manifest.end(), [&](const ManifestEntry& e) { return e.FullName() == full; }))
            out.push_back(full + ": not in the manifest");
    // In the manifest's order, which must be the production order.
    for (const ManifestEntry& e : manifest) {
        const std::string full = e.FullName();
        if (std::find(selected.begin(), selected.end(), full) == selected.end()) continue;
        auto fail = [&](const std::string& member, const std::string& field, const std::string& want,
                        const std::string& got) {
            out.push_back(full + (member.empty() ? "" : "." + member) + ": " + field + " is '" + got +
                          "', the manifest says '" + want + "'");
        };
        // Production order: the manifest's positions rise, and each is the entry's place in the list.
        if (e.position <= lastPosition) fail("", "position", std::to_string(e.position), "before the entry above it");
        lastPosition = e.position;
        if (e.position < 0 || e.position >= static_cast<int>(names.size()) || names[static_cast<std::size_t>(e.position)] != full) {
            auto at = std::find(names.begin(), names.end(), full);
            fail("", "position", std::to_string(e.position),
                 at == names.end() ? "absent" : std::to_string(at - names.begin()));
        }
        const Host::Lua::EntryRecord* r = registry.Find(full);
        if (!r) {
            out.push_back(full + ": not registered");
            continue;
        }
        const std::size_t index = static_cast<std::size_t>(r - registry.entries.data());
        if (index < lastIndex) fail("", "registration order", "after the entry above it", "before it");
        lastIndex = index;
        if (Host::Lua::ToString(r->kind) != e.kind) fail("", "kind", e.kind, Host::Lua::ToString(r->kind));
        // A base whose own entry is not built yet cannot be linked: its host
        // type's name stands in, and must be the manifest's base.
        std::string base = r->base;
        if (base.empty() && !r->unresolvedBase.empty())
            base = registry.Find(r->unresolvedBase) ? "(unlinked) " + r->unresolvedBase : r->unresolvedBase;
        if (base != e.base) fail("", "base", e.base, base);
        const std::size_t n = std::max(r->members.size(), e.members.size());
        for (std::size_t i = 0; i < n; ++i) {
            if (i >= e.members.size()) {
                fail(r->members[i].name, "member #" + std::to_string(i + 1), "absent", r->members[i].name);
                continue;
            }
            const ManifestMember& m = e.members[i];
            if (i >= r->members.size()) {
                fail(m.name, "member #" + std::to_string(i + 1), m.name, "absent");
                continue;
            }
            const Host::Lua::MemberRecord& rm = r->members[i];
            if (rm.name != m.name) {
                fail(m.name, "member #" + std::to_string(i + 1), m.name, rm.name);
                continue;
            }
            if (Host::Lua::ToString(rm.kind) != m.kind) fail(m.name, "kind", m.kind, Host::Lua::ToString(rm.kind));
            if (!rm.counts.empty() || !m.counts.empty()) {
                if (JoinCounts(rm.counts) != m.counts) fail(m.name, "counts", m.counts, JoinCounts(rm.counts));
                const std::string implied = CountsOfForms(m);
                if ((formsRequired || !m.forms.empty()) && implied != m.counts)
                    fail(m.name, "forms", m.forms, "forms accepting " + implied);
            }
            if (m.kind == "enum_value" || m.kind == "constant") {
                const std::string got = state.Eval<std::string>(
                    m.kind == "enum_value" ? "return tostring(" + full + "." + m.name + ":ToInt())"
                                           : "return string.format('%.17g', " + full + "." + m.name + ")");
                if (got != m.value) fail(m.name, "value", m.value, got);
            }
        }
    }
    return out;
}

/// Reaches every member of the selected entries from a script as the
/// manifest says; each failure names the entry and the member.
inline std::vector<std::string> WalkManifest(const std::vector<ManifestEntry>& manifest,
                                             const std::vector<std::string>& selected, Host::Lua::LuaState& state) {
    std::vector<std::string> out;
    for (const std::string& full : selected) {
        auto it = std::find_if(manifest.begin(), manifest.end(), [&](const ManifestEntry& e) { return e.FullName() == full; });
        if (it == manifest.end()) {
            out.push_back(full + ": not in the manifest");
            continue;
        }
        if (it->kind == "delegate") {
            std::string got = state.Eval<std::string>("return type(" + full + ")");
            if (got != "function") out.push_back(full + ": a " + got + ", not a function");
            continue;
        }
        for (const ManifestMember& m : it->members) {
            // Members are indexed by string: a name may be a Lua keyword (a tweener's `repeat`).
            const std::string ref = full + "." + m.name;
            std::string script;
            std::string want = "ok";
            if (m.kind == "method" || m.kind == "static" || m.kind == "ctor" || m.kind == "tostring" || m.kind == "eq" ||
                m.kind == "inttoenum") {
                script = "return type(C['" + m.name + "']) == 'function' and 'ok' or type(C['" + m.name + "'])";
            } else if (m.kind == "static_var") {
                script = "local v = C['" + m.name + "'] C['" + m.name + "'] = v return 'ok'";
            } else if (m.kind == "static_var_ro" || m.kind == "enum_value" || m.kind == "constant") {
                script = "local v = C['" + m.name + "'] local ok, e = pcall(function() C['" + m.name + "']" +
                         " = v end) return ok and 'assigned' or e";
                want = "field or property '" + m.name + "' is read-only in " + full;
                if (m.kind == "enum_value")
                    script = "if C['" + m.name + "'] ~= C.IntToEnum(" + m.value + ") or C['" + m.name + "']:ToInt() ~= " +
                             m.value + " then return 'not its number' end " + script;
            } else if (m.kind == "var" || m.kind == "var_ro") {
                script = "local ok, e = pcall(function() return C['" + m.name + "'] end) return ok and 'read' or e";
                want = "attempt to index " + m.name + " on a nil value";
            } else {
                out.push_back(ref + ": unknown kind " + m.kind);
                continue;
            }
            std::string got;
            try {
                got = state.Eval<std::string>("local C = " + full + " " + script);
            } catch (const std::exception& e) {
                got = e.what();
            }
            if (got != want) out.push_back(ref + ": '" + got + "', expected '" + want + "'");
        }
    }
    return out;
}

} // namespace LuaGenerateTest
