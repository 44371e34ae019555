#pragma once
// The binding runtime's inner structures: the per-state core (classes,
// caches, module stack), class descriptors, the userdata boxes that carry host
// values into scripts, and the registry record that tests read.
//
// Not for direct use by registration code (see Registrar.h); the glue
// templates in Stack.h and Glue.h build on it. Main thread only.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "host/lua/LuaCommon.h"
#include "host/scene/Object.h"

namespace Host::Lua {

class LuaState;
class LuaFileLoader;
struct StateCore;
struct ClassInfo;
struct FunctionDesc;
struct VarDesc;
struct DelegateType;

// ---- registry record (what was registered, in order) ------------------------

enum class EntryKind { Class, Enum, StaticLib, Delegate };
enum class MemberKind {
    Method,              // instance method, object first
    StaticFunction,      // function without object
    Constructor,         // New
    ToString,            // __tostring
    Equality,            // __eq
    IntToEnum,           // enumeration's IntToEnum
    Variable,            // instance, getter and setter
    ReadOnlyVariable,    // instance, getter only
    StaticVariable,      // static, getter and setter
    StaticReadOnlyVariable,
    EnumValue,           // enumeration value (read-only)
    Constant,            // number fixed at registration (read-only)
};
std::string ToString(EntryKind kind);
std::string ToString(MemberKind kind);

struct MemberRecord {
    std::string name;
    MemberKind kind;
    /// Accepted argument counts of a function member (the object included),
    /// ascending; empty for variables and constants.
    std::vector<int> counts;
};

struct EntryRecord {
    /// Dotted module path ("VornEngine.Core"); "" for the global module.
    std::string module;
    /// Script name ("LogUser", "Singleton_TavikGame_BuildingTable").
    std::string name;
    EntryKind kind;
    /// Full script name of the linked base ("VornEngine.Core.LogUser"); "" for
    /// none (plain object) or a base that was never registered.
    std::string base;
    /// Host name of the declared base type when it is not registered (yet).
    std::string unresolvedBase;
    /// Members in registration order.
    std::vector<MemberRecord> members;
    std::string FullName() const { return module.empty() ? name : module + "." + name; }
};

struct Registry {
    /// Modules in the order they were first opened (dotted paths, "" = global).
    std::vector<std::string> modules;
    /// Entries in registration order.
    std::vector<EntryRecord> entries;
    /// The entry with this full script name, or null.
    const EntryRecord* Find(std::string_view fullName) const;
};

// ---- boxes (userdata payloads) ----------------------------------------------

inline constexpr std::uint64_t BOX_MAGIC = 0x3141554C4E524F56ULL;

enum class BoxKind : std::uint32_t { Object = 1, Enum = 2, Delegate = 3, Message = 4 };

struct BoxHeader {
    std::uint64_t magic;
    BoxKind kind;
    void (*destroy)(BoxHeader*);
};

/// How a host object's memory is guarded while a script holds it.
enum class Lifetime {
    Shared,    // the box holds a strong reference (shared_ptr)
    Engine,    // a scene object or component: the box holds a weak handle
    Process,   // lives until the process ends (plain singletons, tables)
    Borrowed,  // the host promises the object outlives every script reference
};

struct ObjectBox : BoxHeader {
    ClassInfo* cls;               // class of *ptr
    void* ptr;                    // an object of cls's host type
    std::shared_ptr<void> owner;  // Shared: keeps the object alive
    Host::WeakRef<Host::Object> engine;  // Engine: tells destroyed and released apart
    bool isEngine;

    /// Live: the object (null when an engine object is destroyed).
    void* Live() const { return !isEngine ? ptr : (engine.Get() ? ptr : nullptr); }
    /// Held: the object while its memory exists (destroyed engine objects
    /// until the end of the frame they were destroyed in).
    void* Held() const { return !isEngine ? ptr : (engine.GetHeld() ? ptr : nullptr); }
};

struct EnumBox : BoxHeader {
    ClassInfo* info;
    std::int64_t value;
};

struct DelegateBox : BoxHeader {
    DelegateType* type;
    std::shared_ptr<void> callback;  // a Host::Callback<Sig> of the type's signature
};

struct MessageBox : BoxHeader {
    std::shared_ptr<void> message;          // a google::protobuf::Message
    const void* descriptor;                 // its descriptor, for exact type tests
    std::string (*typeName)(const void*);   // full message type name
};

// ---- descriptors ------------------------------------------------------------

struct ClassInfo {
    StateCore* core = nullptr;
    EntryKind kind = EntryKind::Class;
    std::string name;
    std::string module;
    std::string fullName;
    std::type_index type = typeid(void);
    bool hasBaseType = false;
    std::type_index baseType = typeid(void);
    std::string baseTypeName;              // for messages about an unresolved base
    void* (*toBase)(void*) = nullptr;      // pointer of `type` to pointer of `baseType`
    ClassInfo* base = nullptr;
    bool isEngine = false;
    bool peer = false;
    bool registered = true;                // false: an enumeration seen only as a value, or opaque
    bool opaque = false;                   // a host type without registration (no members)
    bool watchMissing = false;             // reads of unknown members are reported (discovery)
    /// Text of an object for __tostring (null: the full script name).
    std::string (*describe)(const ObjectBox*) = nullptr;
    int classRef = LUA_NOREF;              // class table (metatable of instances)
    int varsRef = LUA_NOREF;               // name -> VarDesc* (instance variables)
    int staticVarsRef = LUA_NOREF;         // name -> VarDesc* (static variables, constants, enum values)
    // Enumerations.
    std::map<std::int64_t, std::string> enumNames;
    std::int64_t (*enumFromNumber)(double) = nullptr;  // the number rule at the enum's width
    int internRef = LUA_NOREF;             // value -> EnumBox (weak values)
    int enumMetaRef = LUA_NOREF;           // metatable of the boxes
    std::size_t entryIndex = static_cast<std::size_t>(-1);

    bool IsA(const ClassInfo* other) const {
        for (const ClassInfo* c = this; c; c = c->base)
            if (c == other) return true;
        return false;
    }
    bool HasPeer() const {
        for (const ClassInfo* c = this; c; c = c->base)
            if (c->peer) return true;
        return false;
    }
};

/// A getter and optional setter, reached through the class's __index / __newindex.
struct VarDesc {
    virtual ~VarDesc() = default;
    std::string name;
    std::string fullName;  // "Module.Class.name", for error texts
    ClassInfo* cls = nullptr;
    bool isStatic = false;
    bool hasSetter = false;
    /// Pushes the value of the object (or static) at objIdx; returns 1.
    virtual int Get(lua_State* L, int objIdx) = 0;
    /// Assigns the value at valIdx.
    virtual void Set(lua_State* L, int objIdx, int valIdx) = 0;
};

struct Ctx;

/// One host signature of a function member.
struct Overload {
    virtual ~Overload() = default;
    int count = 0;                         // all parameters, the object included
    int required = 0;                      // without the trailing defaults
    std::vector<std::type_index> params;   // host parameter types, the object first
    /// Strict type tests of stack positions from..n (1-based, n <= count).
    virtual bool Test(Ctx& ctx, int from, int n) const = 0;
    /// Checked reads of 1..n (defaults for n+1..count), the call, the pushes.
    virtual int Call(Ctx& ctx, int n) const = 0;
};

struct FunctionDesc {
    StateCore* core = nullptr;
    ClassInfo* cls = nullptr;  // null for global functions
    std::string name;
    std::string fullName;      // "Module.Class.name"
    MemberKind kind = MemberKind::Method;
    std::vector<std::unique_ptr<Overload>> overloads;
    lua_CFunction raw = nullptr;  // a hand-written glue function (no dispatch)

    // Dispatch plan, built by Finish().
    struct Group {
        int count = 0;
        int differ = 1;  // first position at which two entries differ
        std::vector<const Overload*> entries;
    };
    bool single = false;
    std::vector<Group> groups;
    void Finish();
    std::vector<int> Counts() const;
    /// Selects and runs an overload; throws ScriptError for the refusals.
    int Invoke(lua_State* L);
};

/// A delegate type known to the state (registered constructor or seen as a parameter).
struct DelegateType {
    StateCore* core = nullptr;
    std::type_index sig = typeid(void);
    std::string name;          // registered name ("VornEngine.AppBehaviourCallback") or the signature
    /// True once a constructor named the type. Host callback types are told
    /// apart by signature only, so constructors of one signature share the
    /// type; the first registered name stays its name.
    bool named = false;
    int metaRef = LUA_NOREF;   // metatable of the boxes
    int cacheRef = LUA_NOREF;  // (function, self) -> box, weak values
    /// Invokes the box's callback with the stack's arguments (after the box).
    int (*call)(lua_State* L, DelegateBox* box) = nullptr;
    /// True when two callbacks of this type are equal.
    bool (*equal)(const void* a, const void* b) = nullptr;
    /// Wraps the script function at fnIdx (self at selfIdx, 0 = none) into a callback.
    std::shared_ptr<void> (*make)(StateCore* core, int fnIdx, int selfIdx) = nullptr;
};

/// Shared between a state and everything that outlives a call into it
/// (script callbacks, routines): tells whether the state is still open.
struct StateToken {
    std::atomic<bool> alive{true};
    lua_State* L = nullptr;
    StateCore* core = nullptr;
    // References dropped on other threads, released on the main thread.
    std::mutex mutex;
    std::vector<int> deferred;
};

/// Releases a registry reference of the token's state: at once on the main
/// thread, else at the next drain; nothing once the state is closed. Any thread.
void ReleaseRef(const std::shared_ptr<StateToken>& token, int ref);
/// Releases the references queued from other threads. Main thread.
void DrainDeferredRefs(StateToken& token);

/// The context of one conversion: the state and what is being called (for
/// error texts).
struct Ctx {
    lua_State* L;
    StateCore* core;
    const char* where;  // "Module.Class.member", or a description of the call
};

struct StateCore {
    lua_State* L = nullptr;
    LuaState* owner = nullptr;
    std::uint64_t serial = 0;  // unique per core in the process
    std::shared_ptr<StateToken> token;

    int tracebackRef = LUA_NOREF;  // the message handler of host-made calls
    int cacheRef = LUA_NOREF;      // object identity cache (weak values)
    int peersRef = LUA_NOREF;      // userdata -> peer table (weak keys)
    int vector2Ref = LUA_NOREF, vector3Ref = LUA_NOREF, vector4Ref = LUA_NOREF;
    int colorRef = LUA_NOREF, quaternionRef = LUA_NOREF;
    int messageMetaRef = LUA_NOREF;
    std::string lastTraceback;

    std::vector<std::unique_ptr<ClassInfo>> classes;
    std::unordered_map<std::type_index, ClassInfo*> classByType;
    std::vector<std::unique_ptr<FunctionDesc>> functions;
    std::vector<std::unique_ptr<VarDesc>> vars;
    std::unordered_map<std::type_index, std::unique_ptr<DelegateType>> delegates;
    struct Alias {
        ClassInfo* cls;
        void* (*fromComplete)(void*);
    };
    std::unordered_map<std::type_index, Alias> aliases;
    std::vector<ClassInfo*> pending;  // classes whose base type is not registered yet

    struct ModuleFrame {
        std::string path;
        int tableRef;
    };
    std::vector<ModuleFrame> modules;
    Registry registry;

    LuaFileLoader* loader = nullptr;
    int requireRef = LUA_NOREF;    // the original require
    int getRef = LUA_NOREF;        // protected t[k]
    int depth = 0;                 // host-made calls and resumes under way
    std::shared_ptr<void> routines;  // the script routine support (ScriptRoutines.cpp)
    /// Discovery: receives "Module.Class.member" for each read of a member
    /// that no registration answers on a watched class or module.
    std::function<void(const std::string&)> missingMember;

    /// The registered class (or enumeration) of a host type, or null.
    ClassInfo* FindClass(std::type_index type) const {
        auto it = classByType.find(type);
        return it == classByType.end() ? nullptr : it->second;
    }
};

// ---- box access ----------------------------------------------------------------

/// The box at idx when it is one of ours of that kind, else null.
BoxHeader* ToBox(lua_State* L, int idx);
inline ObjectBox* ToObjectBox(lua_State* L, int idx) {
    BoxHeader* h = ToBox(L, idx);
    return h && h->kind == BoxKind::Object ? static_cast<ObjectBox*>(h) : nullptr;
}
inline EnumBox* ToEnumBox(lua_State* L, int idx) {
    BoxHeader* h = ToBox(L, idx);
    return h && h->kind == BoxKind::Enum ? static_cast<EnumBox*>(h) : nullptr;
}
inline DelegateBox* ToDelegateBox(lua_State* L, int idx) {
    BoxHeader* h = ToBox(L, idx);
    return h && h->kind == BoxKind::Delegate ? static_cast<DelegateBox*>(h) : nullptr;
}
inline MessageBox* ToMessageBox(lua_State* L, int idx) {
    BoxHeader* h = ToBox(L, idx);
    return h && h->kind == BoxKind::Message ? static_cast<MessageBox*>(h) : nullptr;
}

/// The object of a box as a pointer of `target`'s host type, or null when the
/// box's class is not `target` or derived from it.
void* CastTo(const ObjectBox* box, void* object, const ClassInfo* target);

/// The name of what is at idx for "got ..." texts: a box's class or enum
/// name, "nil" for a destroyed engine object, else the Lua type name.
std::string GotName(lua_State* L, int idx);
/// Throws the type error "bad argument #idx to 'where' (expected expected, got X)".
[[noreturn]] void ThrowArgError(const Ctx& ctx, int idx, std::string_view expected);
/// Throws the count error "no overload for method takes 'n' arguments".
[[noreturn]] void ThrowCountError(int n);

/// Pushes an object of class `cls` (ptr of cls's host type), reusing the live
/// box of the same object when there is one. `identity` is the address of the
/// complete object.
void PushObjectBox(const Ctx& ctx, ClassInfo* cls, void* ptr, const void* identity, std::shared_ptr<void> owner,
                   Host::Object* engine);

/// The enumeration info of a host enum type, made on first use when the type
/// is not registered (its boxes print their number).
ClassInfo* EnsureEnum(StateCore* core, std::type_index type, const std::string& fallbackName,
                      std::int64_t (*fromNumber)(double));
/// Pushes the interned box of (enum, value).
void PushEnumValue(const Ctx& ctx, ClassInfo* info, std::int64_t value);

/// The delegate type of a signature, made on first use.
DelegateType* EnsureDelegateType(StateCore* core, std::type_index sig, const std::string& name,
                                 int (*call)(lua_State*, DelegateBox*), bool (*equal)(const void*, const void*),
                                 std::shared_ptr<void> (*make)(StateCore*, int, int));
/// Pushes a box holding `callback` (a Host::Callback of the type's signature).
void PushDelegateBox(const Ctx& ctx, DelegateType* type, std::shared_ptr<void> callback);
/// Pushes the cached box for (function at fnIdx, self at selfIdx or 0), making it when needed.
void PushScriptDelegate(const Ctx& ctx, DelegateType* type, int fnIdx, int selfIdx);

/// Pushes the constructor function of a delegate type (name(f) / name(f, self)).
void PushDelegateConstructor(StateCore* core, DelegateType* type, const std::string& ctorName);

/// The class of a host type that no registration names, made on first use:
/// its boxes have no members, `tostring` gives `hostName`, and only
/// parameters of exactly that type take them back. A later registration of
/// the type takes the class over.
ClassInfo* EnsureOpaqueClass(StateCore* core, std::type_index type, const std::string& hostName);

/// Pushes a protocol message box.
void PushMessageBox(const Ctx& ctx, std::shared_ptr<void> message, const void* descriptor,
                    std::string (*typeName)(const void*));

/// 64-bit integers travel as LuaJIT int64_t / uint64_t values (host/lua/pb/LuaInt64.h).
void PushInt64(const Ctx& ctx, std::int64_t value);
void PushUInt64(const Ctx& ctx, std::uint64_t value);
/// 0 not a 64-bit value, 1 int64_t, 2 uint64_t.
int Int64Kind(const Ctx& ctx, int idx);
/// The payload of a 64-bit value (after Int64Kind said it is one).
std::uint64_t Int64Bits(lua_State* L, int idx);

/// Reads a vector-like table with the given metatable (ref) into out[0..n).
/// False when the value is not such a table.
bool ReadValueTable(lua_State* L, int idx, int metaRef, const char* const* fields, int n, float* out);
/// Pushes a new table with the given fields and metatable (plain table while
/// the base scripts have not defined the type).
void PushValueTable(lua_State* L, int metaRef, const char* const* fields, int n, const float* values);

} // namespace Host::Lua
