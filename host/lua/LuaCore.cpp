/*
 * Binds host classes, enums, delegates and messages to a Lua state. Registration builds a
 * ClassInfo with its Lua tables, and the Publish functions fill those tables with closures and
 * variable descriptors. At run time a host value travels to scripts as a userdata box, whose
 * metatable leads back to the descriptors through closure upvalues. Calls and field accesses then
 * go through a guard that turns C++ exceptions into Lua errors. StateCore holds the shared state,
 * and its owned descriptors must outlive the Lua closures that point at them. A function must be
 * finished before it can be called.
 */
#include "host/lua/LuaCore.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "host/Format.h"
#include "host/Log.h"
#include "host/MainThread.h"
#include "host/lua/Glue.h"
#include "host/lua/LuaRef.h"
#include "host/lua/Registrar.h"
#include "host/lua/pb/LuaInt64.h"

namespace Host::Lua {

namespace detail {
const char* const VECTOR_FIELDS[4] = {"x", "y", "z", "w"};
const char* const COLOR_FIELDS[4] = {"r", "g", "b", "a"};
} // namespace detail

namespace {

/// Runs a glue body: a C++ exception becomes a script error with its text;
/// the runtime's own errors pass through (only std::exception is caught).
template <class F>
int Guarded(lua_State* L, F&& body) {
    {
        // The text is copied because the exception dies with its catch block. The inner scope ends
        // before lua_error, which does not return, so the string is destroyed first and its memory
        // is not lost.
        std::string error;
        try {
            return body();
        } catch (const std::exception& e) {
            error = e.what();
        }
        lua_pushlstring(L, error.data(), error.size());
    }
    return lua_error(L);
}

// Gives a key as text for error messages. The type is tested first because lua_tolstring on a
// number would turn the stack slot itself into a string. A key of another type shows its type
// name, so true gives "(boolean)".
std::string KeyText(lua_State* L, int idx) {
    if (lua_type(L, idx) == LUA_TSTRING) {
        size_t len = 0;
        const char* s = lua_tolstring(L, idx, &len);
        return std::string(s, len);
    }
    if (lua_type(L, idx) == LUA_TNUMBER) return Host::ToText(lua_tonumber(L, idx));
    return std::string("(") + luaL_typename(L, idx) + ")";
}

// Smallest userdata size that can hold a box of this kind. ToBox relies on it before a caller
// casts the header, so a new kind needs its case here.
std::size_t BoxSize(BoxKind kind) {
    switch (kind) {
    case BoxKind::Object: return sizeof(ObjectBox);
    case BoxKind::Enum: return sizeof(EnumBox);
    case BoxKind::Delegate: return sizeof(DelegateBox);
    case BoxKind::Message: return sizeof(MessageBox);
    }
    return 0;
}

// Finalizer for boxes that own C++ members. The destroy pointer is cleared before it is called, so
// a second run, or one entered from within the destructor, does not destroy the members twice.
int BoxGc(lua_State* L) {
    BoxHeader* h = ToBox(L, 1);
    if (h && h->destroy) {
        auto destroy = h->destroy;
        h->destroy = nullptr;
        destroy(h);
        h->magic = 0;  // a resurrected reference reads as a plain userdata
    }
    return 0;
}

// These run the destructor in place and do not free memory, because the block was allocated by
// lua_newuserdata and belongs to Lua.
void DestroyObjectBox(BoxHeader* h) { static_cast<ObjectBox*>(h)->~ObjectBox(); }
void DestroyDelegateBox(BoxHeader* h) { static_cast<DelegateBox*>(h)->~DelegateBox(); }
void DestroyMessageBox(BoxHeader* h) { static_cast<MessageBox*>(h)->~MessageBox(); }

// ---- peers ----

/// Pushes the peer table of the userdata at idx (creating it when asked);
/// returns false (nothing pushed) when there is none.
bool PushPeer(lua_State* L, StateCore* core, int idx, bool create) {
    // The peers table is keyed by the userdata itself, so script fields belong to one box and not
    // to the host object's address. Raw access keeps metamethods out of the lookup.
    lua_rawgeti(L, LUA_REGISTRYINDEX, core->peersRef);
    lua_pushvalue(L, idx);
    lua_rawget(L, -2);
    if (lua_istable(L, -1)) {
        lua_remove(L, -2);
        return true;
    }
    lua_pop(L, 1);
    if (!create) {
        lua_pop(L, 1);
        return false;
    }
    lua_newtable(L);
    lua_pushvalue(L, idx);
    lua_pushvalue(L, -2);
    // The stack here is peers, peer, userdata, peer, so the table to write is at -4. Removing
    // peers afterwards leaves just the new peer for the caller.
    lua_rawset(L, -4);
    lua_remove(L, -2);
    return true;
}

// ---- class metamethods ----

// Pushes the registry table `ref` and its raw value at the key in slot 2:
// the stack grows by [table, value].
inline void PushRegistryField(lua_State* L, int ref) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
    lua_pushvalue(L, 2);
    lua_rawget(L, -2);
}

// Assigns the value in slot 3 through the variable's setter, which sees
// (object, value); a variable without one is read-only.
int SetVariable(lua_State* L, VarDesc* var) {
    lua_settop(L, 3);
    if (!var->hasSetter) throw ScriptError("field or property '" + var->name + "' is read-only in " + var->cls->fullName);
    // Dropping the key moves the value from slot 3 to slot 2, the layout the setter is given. For
    // a static variable slot 1 holds the class table instead of an object.
    lua_remove(L, 2);
    var->Set(L, 1, 2);
    return 0;
}

// Discovery: a read that found nothing on a watched class.
void ReportMissingMember(lua_State* L, const ClassInfo* cls) {
    // Number keys are skipped as well as other non-strings, so lua_tostring never has to convert
    // the key in place.
    if (!cls->watchMissing || !cls->core->missingMember || lua_type(L, 2) != LUA_TSTRING) return;
    try {
        cls->core->missingMember(cls->fullName + "." + lua_tostring(L, 2));
    } catch (const std::exception& e) {
        // A failing callback is logged and goes no further, so the script's read still yields nil.
        Host::Debug::LogWarning(std::string("script discovery: ") + e.what());
    }
}

// Reads a field of an object. The order is the object's own peer table, then for each class from
// the most derived up its class table and its variables. A derived member therefore hides a base
// member of the same name, and a missing name gives nil, not an error.
int InstanceIndex(lua_State* L) {
    auto* cls = static_cast<ClassInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    lua_settop(L, 2);
    // Asks for the peer without creating it, so merely reading an unknown field allocates no
    // table. A nil in the peer falls through to the class lookup.
    if (cls->HasPeer() && ToObjectBox(L, 1) && PushPeer(L, cls->core, 1, false)) {
        lua_pushvalue(L, 2);
        lua_rawget(L, -2);
        if (!lua_isnil(L, -1)) return 1;
        lua_settop(L, 2);
    }
    for (ClassInfo* c = cls; c; c = c->base) {
        PushRegistryField(L, c->classRef);
        // Lua takes the topmost value as the result, so the tables left below it need no cleanup.
        if (!lua_isnil(L, -1)) return 1;
        lua_pop(L, 2);
        PushRegistryField(L, c->varsRef);
        // Variables are stored as light userdata pointing at their VarDesc. This type test
        // separates them from the nil of an absent key.
        if (lua_islightuserdata(L, -1)) {
            auto* var = static_cast<VarDesc*>(lua_touserdata(L, -1));
            // Clears the lookup leftovers so the getter starts with just the object and the key on
            // the stack.
            lua_settop(L, 2);
            return Guarded(L, [&] { return var->Get(L, 1); });
        }
        lua_pop(L, 2);
    }
    ReportMissingMember(L, cls);
    lua_pushnil(L);
    return 1;
}

// Writes a field of an object. A variable goes through its setter, a name found in a class table
// is refused, and an undeclared name lands in the peer table if the class allows peers. Since
// InstanceIndex looks in the peer first, refusing existing member names here keeps a script field
// from hiding a method.
int InstanceNewIndex(lua_State* L) {
    auto* cls = static_cast<ClassInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    lua_settop(L, 3);
    // The whole walk runs inside the guard because the read-only and missing-field cases throw,
    // and an exception must not cross into Lua's own frames.
    return Guarded(L, [&]() -> int {
        for (ClassInfo* c = cls; c; c = c->base) {
            PushRegistryField(L, c->varsRef);
            if (lua_islightuserdata(L, -1)) {
                auto* var = static_cast<VarDesc*>(lua_touserdata(L, -1));
                return SetVariable(L, var);
            }
            // Each lookup pushed a table and a value. Both must go before the next one, or the
            // stack would grow with the depth of the class chain.
            lua_pop(L, 2);
            PushRegistryField(L, c->classRef);
            bool member = !lua_isnil(L, -1);
            lua_pop(L, 2);
            if (member) throw ScriptError("field or property '" + KeyText(L, 2) + "' is read-only in " + c->fullName);
        }
        if (cls->HasPeer() && ToObjectBox(L, 1)) {
            PushPeer(L, cls->core, 1, true);
            lua_pushvalue(L, 2);
            lua_pushvalue(L, 3);
            // Assigning nil here clears the field, since a raw set of nil removes the key. The
            // peer table is created even then.
            lua_rawset(L, -3);
            lua_settop(L, 3);
            return 0;
        }
        throw ScriptError("field or property '" + KeyText(L, 2) + "' does not exist in " + cls->fullName);
    });
}

// Reads a name from the class table itself, as in a static call. Each level offers its functions,
// then its static variables, then its instance variables, before the walk moves to the base.
int StaticIndex(lua_State* L) {
    auto* cls = static_cast<ClassInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    lua_settop(L, 2);
    for (ClassInfo* c = cls; c; c = c->base) {
        // Lua calls __index after a raw lookup in the class's own table has failed, so that table
        // need not be searched again. Base tables still have to be.
        if (c != cls) {
            PushRegistryField(L, c->classRef);
            if (!lua_isnil(L, -1)) return 1;
            lua_pop(L, 2);
        }
        for (int ref : {c->staticVarsRef, c->varsRef}) {
            PushRegistryField(L, ref);
            if (lua_islightuserdata(L, -1)) {
                auto* var = static_cast<VarDesc*>(lua_touserdata(L, -1));
                lua_settop(L, 2);
                // An instance variable reached on the class table has no object:
                // its getter reports the nil-index error.
                return Guarded(L, [&] { return var->Get(L, 1); });
            }
            lua_pop(L, 2);
        }
    }
    ReportMissingMember(L, cls);
    lua_pushnil(L);
    return 1;
}

// Handles new keys on a class table. Lua calls __newindex just for absent keys, so replacing a
// function that the table already holds writes directly and does not pass through here.
int StaticNewIndex(lua_State* L) {
    auto* cls = static_cast<ClassInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    lua_settop(L, 3);
    return Guarded(L, [&]() -> int {
        for (ClassInfo* c = cls; c; c = c->base) {
            PushRegistryField(L, c->staticVarsRef);
            if (lua_islightuserdata(L, -1)) {
                auto* var = static_cast<VarDesc*>(lua_touserdata(L, -1));
                // Slot 3 still holds the new value. SetVariable trims the stack itself, so the two
                // lookup values need no pop here.
                return SetVariable(L, var);
            }
            lua_pop(L, 2);
            PushRegistryField(L, c->varsRef);
            bool instanceVar = lua_islightuserdata(L, -1);
            lua_pop(L, 2);
            if (instanceVar) throw ScriptError("attempt to index " + KeyText(L, 2) + " on a nil value");
        }
        // The loop has popped its lookups, so the stack is again table, key, value. A raw set is
        // needed because an ordinary one would call this same metamethod again.
        lua_rawset(L, 1);  // scripts may add their own helpers to a class table
        return 0;
    });
}

// Entry point for functions published with PublishFunction. The upvalue is a bare pointer to a
// descriptor owned by the core's function list, so the descriptor must live as long as the closure
// can be called.
int Dispatch(lua_State* L) {
    auto* fd = static_cast<FunctionDesc*>(lua_touserdata(L, lua_upvalueindex(1)));
    return Guarded(L, [&] { return fd->Invoke(L); });
}

int ToStringFunction(lua_State* L) {
    auto* cls = static_cast<ClassInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    return Guarded(L, [&] {
        ObjectBox* box = ToObjectBox(L, 1);
        // Objects of derived classes are accepted through IsA. Other values, and classes without a
        // describe function, give nil instead of an error.
        if (!box || !box->cls->IsA(cls) || !cls->describe) {
            lua_pushnil(L);
            return 1;
        }
        std::string text = cls->describe(box);
        lua_pushlstring(L, text.data(), text.size());
        return 1;
    });
}

// Compares engine objects by address. Lua's == does not call __eq when one side is nil, so the nil
// case serves scripts that call this function directly with two arguments.
int EqualityFunction(lua_State* L) {
    auto* cls = static_cast<ClassInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    return Guarded(L, [&] {
        int n = lua_gettop(L);
        if (n != 2) ThrowCountError(n);
        std::string where = cls->fullName + ".__eq";
        Ctx ctx{L, cls->core, where.c_str()};
        Host::Object* objects[2] = {nullptr, nullptr};
        for (int i = 1; i <= 2; ++i) {
            if (lua_isnil(L, i)) continue;
            ObjectBox* box = ToObjectBox(L, i);
            if (!box || !box->isEngine) ThrowArgError(ctx, i, "engine object");
            objects[i - 1] = box->engine.Get();  // a destroyed object equals nil
        }
        // Two boxes whose objects are both destroyed compare equal, as each side is then null.
        lua_pushboolean(L, objects[0] == objects[1]);
        return 1;
    });
}

int IntToEnumFunction(lua_State* L) {
    auto* cls = static_cast<ClassInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    return Guarded(L, [&] {
        double d = lua_tonumber(L, 1);  // no count or type check: a non-number reads as 0
        // The enum's own conversion is preferred when one was given. Otherwise the number goes
        // through the general ToInt64.
        std::int64_t value = cls->enumFromNumber ? cls->enumFromNumber(d) : ToInt64(d);
        Ctx ctx{L, cls->core, "IntToEnum"};
        // A value without a name is accepted too and gets a box like any other.
        PushEnumValue(ctx, cls, value);
        return 1;
    });
}

// ---- enumeration values ----

int EnumToString(lua_State* L) {
    EnumBox* box = ToEnumBox(L, 1);
    if (!box) {
        lua_pushnil(L);
        return 1;
    }
    auto it = box->info->enumNames.find(box->value);
    // An unnamed value prints as its number, so 7 with no matching entry gives "7".
    std::string text = it != box->info->enumNames.end() ? it->second : std::to_string(box->value);
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

// Interning makes equal values share a box in the usual case, but PushEnumValue can replace an
// entry while the old box is still in use. Comparing type and value covers that case.
int EnumEquals(lua_State* L) {
    EnumBox* a = ToEnumBox(L, 1);
    EnumBox* b = ToEnumBox(L, 2);
    lua_pushboolean(L, a && b && a->info == b->info && a->value == b->value);
    return 1;
}

int EnumToInt(lua_State* L) {
    EnumBox* box = ToEnumBox(L, 1);
    if (!box) return luaL_error(L, "ToInt: an enumeration value expected, got %s", luaL_typename(L, 1));
    // A Lua number is a double, so the result is exact for magnitudes up to 2^53, and larger
    // values may be rounded.
    lua_pushnumber(L, static_cast<lua_Number>(box->value));
    return 1;
}

// Builds the two registry tables an enum needs: the metatable of its boxes and the table that
// interns them by value. There is no __gc entry because an enum box owns nothing and its destroy
// pointer is null.
void MakeEnumTables(StateCore* core, ClassInfo* info) {
    lua_State* L = core->L;
    lua_newtable(L);  // metatable of the boxes
    lua_newtable(L);
    lua_pushcfunction(L, &EnumToInt);
    lua_setfield(L, -2, "ToInt");
    // __index is a plain table here, so value:ToInt() is found without a C call, and any other
    // field name reads as nil.
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, &EnumToString);
    lua_setfield(L, -2, "__tostring");
    lua_pushcfunction(L, &EnumEquals);
    lua_setfield(L, -2, "__eq");
    info->enumMetaRef = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_newtable(L);  // intern table, weak values
    lua_newtable(L);
    // With weak values, a box no script holds can be collected. Strong values would keep each box
    // ever pushed until the state closes.
    lua_pushliteral(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    info->internRef = luaL_ref(L, LUA_REGISTRYINDEX);
}

// ---- delegate values ----

int DelegateCall(lua_State* L) {
    // After BoxGc has run the magic is 0, so ToDelegateBox returns null and the call fails with an
    // error before it reaches the destroyed callback.
    DelegateBox* box = ToDelegateBox(L, 1);
    if (!box) return luaL_error(L, "attempt to call a delegate that is gone");
    return Guarded(L, [&] { return box->type->call(L, box); });
}

int DelegateToString(lua_State* L) {
    DelegateBox* box = ToDelegateBox(L, 1);
    if (!box) {
        lua_pushnil(L);
        return 1;
    }
    lua_pushlstring(L, box->type->name.data(), box->type->name.size());
    return 1;
}

int DelegateEquals(lua_State* L) {
    DelegateBox* a = ToDelegateBox(L, 1);
    DelegateBox* b = ToDelegateBox(L, 2);
    // The type test must come before equal, which receives untyped pointers and can interpret them
    // correctly just for its own signature.
    lua_pushboolean(L, a && b && a->type == b->type && a->type->equal(a->callback.get(), b->callback.get()));
    return 1;
}

// Creates a delegate from a script function and an optional self table. Upvalue 1 is the delegate
// type and upvalue 2 the constructor's name, in the order PushDelegateConstructor pushes them.
int DelegateCtor(lua_State* L) {
    auto* type = static_cast<DelegateType*>(lua_touserdata(L, lua_upvalueindex(1)));
    return Guarded(L, [&] {
        // The constructor's own name: several constructors may share one type.
        std::size_t len = 0;
        const char* name = lua_tolstring(L, lua_upvalueindex(2), &len);
        std::string ctorName(name, len);
        // Arguments are judged by count, so an explicit nil as the second argument counts as a
        // self and is refused. Without arguments the message says "got no value".
        int n = lua_gettop(L);
        if (n < 1 || !lua_isfunction(L, 1))
            throw ScriptError(ctorName + ": function expected, got " + GotName(L, 1));
        if (n >= 2 && !lua_istable(L, 2))
            throw ScriptError(ctorName + ": table expected as self, got " + GotName(L, 2));
        Ctx ctx{L, type->core, type->name.c_str()};
        // Index 0 is not a valid stack slot, so it can stand for a delegate without self.
        PushScriptDelegate(ctx, type, 1, n >= 2 ? 2 : 0);
        return 1;
    });
}

// ---- message values ----

int MessageToString(lua_State* L) {
    MessageBox* box = ToMessageBox(L, 1);
    if (!box) {
        lua_pushnil(L);
        return 1;
    }
    std::string name = box->typeName(box->message.get());
    lua_pushlstring(L, name.data(), name.size());
    return 1;
}

int MessageEquals(lua_State* L) {
    MessageBox* a = ToMessageBox(L, 1);
    MessageBox* b = ToMessageBox(L, 2);
    // Compares the message pointers. Two boxes around one message are equal, while separate
    // messages with the same contents are not.
    lua_pushboolean(L, a && b && a->message == b->message);
    return 1;
}

} // namespace

// ---- registry ----

std::string ToString(EntryKind kind) {
    switch (kind) {
    case EntryKind::Class: return "class";
    case EntryKind::Enum: return "enum";
    case EntryKind::StaticLib: return "static";
    case EntryKind::Delegate: return "delegate";
    }
    return "?";
}

std::string ToString(MemberKind kind) {
    switch (kind) {
    case MemberKind::Method: return "method";
    case MemberKind::StaticFunction: return "static";
    case MemberKind::Constructor: return "ctor";
    case MemberKind::ToString: return "tostring";
    case MemberKind::Equality: return "eq";
    case MemberKind::IntToEnum: return "inttoenum";
    case MemberKind::Variable: return "var";
    case MemberKind::ReadOnlyVariable: return "var_ro";
    case MemberKind::StaticVariable: return "static_var";
    case MemberKind::StaticReadOnlyVariable: return "static_var_ro";
    case MemberKind::EnumValue: return "enum_value";
    case MemberKind::Constant: return "constant";
    }
    return "?";
}

// Scans in registration order and returns the first match, or null. The result points into entries
// and is not a copy.
const EntryRecord* Registry::Find(std::string_view fullName) const {
    for (const auto& e : entries)
        if (e.FullName() == fullName) return &e;
    return nullptr;
}

// ---- references ----

void ReleaseRef(const std::shared_ptr<StateToken>& token, int ref) {
    if (!token || ref == LUA_NOREF || ref == LUA_REFNIL) return;
    if (!token->alive.load(std::memory_order_acquire)) return;
    if (Host::MainThread::IsMainThread()) {
        luaL_unref(token->L, LUA_REGISTRYINDEX, ref);
        return;
    }
    std::lock_guard lock(token->mutex);
    // The state may have closed between the first test and taking the lock, so alive is read again
    // before the reference is queued.
    if (token->alive.load(std::memory_order_acquire)) token->deferred.push_back(ref);
}

// Releases what other threads queued in ReleaseRef. It calls into the Lua state, so it must run
// where that state may be used.
void DrainDeferredRefs(StateToken& token) {
    std::vector<int> refs;
    {
        std::lock_guard lock(token.mutex);
        // Swapping takes the whole queue in one short step. The Lua calls then run without the
        // lock, and other threads can keep adding references meanwhile.
        refs.swap(token.deferred);
    }
    // Once the state is closed its registry is gone, so the references taken from the queue are
    // simply dropped.
    if (!token.alive.load(std::memory_order_acquire)) return;
    for (int ref : refs) luaL_unref(token.L, LUA_REGISTRYINDEX, ref);
}

// ---- boxes ----

BoxHeader* ToBox(lua_State* L, int idx) {
    if (lua_type(L, idx) != LUA_TUSERDATA) return nullptr;
    std::size_t size = lua_objlen(L, idx);
    if (size < sizeof(BoxHeader)) return nullptr;
    auto* h = static_cast<BoxHeader*>(lua_touserdata(L, idx));
    if (h->magic != BOX_MAGIC || size < BoxSize(h->kind)) return nullptr;
    return h;
}

// Converts the object pointer one inheritance step at a time, since a base part may sit at a
// different address than the whole object. With C deriving from B and B from A, a cast from C to A
// calls toBase twice. The result is null when target is not on the chain or a step has no
// conversion.
void* CastTo(const ObjectBox* box, void* object, const ClassInfo* target) {
    void* p = object;
    for (const ClassInfo* c = box->cls; c; c = c->base) {
        if (c == target) return p;
        if (!c->base || !c->toBase) return nullptr;
        p = c->toBase(p);
    }
    return nullptr;
}

// Names the actual value for "expected, got" messages, using the host type for boxes. An object
// that is no longer live is reported as "nil".
std::string GotName(lua_State* L, int idx) {
    if (BoxHeader* h = ToBox(L, idx)) {
        switch (h->kind) {
        case BoxKind::Object: {
            auto* box = static_cast<ObjectBox*>(h);
            return box->Live() ? box->cls->fullName : "nil";
        }
        case BoxKind::Enum: return static_cast<EnumBox*>(h)->info->fullName;
        case BoxKind::Delegate: return static_cast<DelegateBox*>(h)->type->name;
        case BoxKind::Message: {
            auto* box = static_cast<MessageBox*>(h);
            return box->typeName(box->message.get());
        }
        }
    }
    int t = lua_type(L, idx);
    if (t == 10) return "cdata";  // LuaJIT's FFI values
    return lua_typename(L, t);
}

// A positive index means a call argument, and any other index means a value returned by a script.
// Index 2 with a nil value gives "bad argument #2 to '...' (... expected, got nil)".
void ThrowArgError(const Ctx& ctx, int idx, std::string_view expected) {
    std::string got = GotName(ctx.L, idx);
    if (idx > 0)
        throw ScriptError("bad argument #" + std::to_string(idx) + " to '" + ctx.where + "' (" + std::string(expected) +
                          " expected, got " + got + ")");
    throw ScriptError("bad result of '" + std::string(ctx.where) + "' (" + std::string(expected) + " expected, got " +
                      got + ")");
}

void ThrowCountError(int n) { throw ScriptError("no overload for method takes '" + std::to_string(n) + "' arguments"); }

// Pushes the box of a host object, reusing an earlier one so that the same object keeps its box,
// and with it its peer fields. On a cache hit the owner and engine arguments are dropped, and the
// box keeps those it was made with.
void PushObjectBox(const Ctx& ctx, ClassInfo* cls, void* ptr, const void* identity, std::shared_ptr<void> owner,
                   Host::Object* engine) {
    lua_State* L = ctx.L;
    StateCore* core = ctx.core;
    lua_rawgeti(L, LUA_REGISTRYINDEX, core->cacheRef);
    lua_pushlightuserdata(L, const_cast<void*>(identity));
    lua_rawget(L, -2);
    // Identity alone is not enough. An address can be reused after an object dies, and one object
    // can be pushed under another class, so pointer, class and liveness must match as well.
    if (ObjectBox* cached = ToObjectBox(L, -1); cached && cached->ptr == ptr && cached->cls == cls && cached->Live()) {
        lua_remove(L, -2);
        return;
    }
    lua_pop(L, 1);
    void* mem = lua_newuserdata(L, sizeof(ObjectBox));
    // The userdata memory is raw, so the box must be constructed in place before its members are
    // assigned.
    auto* box = new (mem) ObjectBox{};
    box->magic = BOX_MAGIC;
    box->kind = BoxKind::Object;
    box->destroy = &DestroyObjectBox;
    box->cls = cls;
    box->ptr = ptr;
    box->owner = std::move(owner);
    box->isEngine = engine != nullptr;
    if (engine) box->engine = Host::WeakRef<Host::Object>(engine);
    // The class table doubles as the metatable. It is attached after the fields are filled, so the
    // finalizer and metamethods do not meet a half-built box.
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->classRef);
    lua_setmetatable(L, -2);
    lua_pushlightuserdata(L, const_cast<void*>(identity));
    lua_pushvalue(L, -2);
    // This replaces an earlier entry for the same identity, so the most recently made box is the
    // one found next time.
    lua_rawset(L, -4);
    lua_remove(L, -2);
}

// Returns the enum's descriptor, making an unregistered one when a value turns up before its type
// is registered. BeginClassInfo can later adopt the same ClassInfo, so boxes already handed out
// stay valid.
ClassInfo* EnsureEnum(StateCore* core, std::type_index type, const std::string& fallbackName,
                      std::int64_t (*fromNumber)(double)) {
    if (ClassInfo* c = core->FindClass(type)) return c;
    auto info = std::make_unique<ClassInfo>();
    info->core = core;
    info->kind = EntryKind::Enum;
    info->name = fallbackName;
    info->fullName = fallbackName;
    info->type = type;
    info->registered = false;
    info->enumFromNumber = fromNumber;
    MakeEnumTables(core, info.get());
    ClassInfo* raw = info.get();
    core->classes.push_back(std::move(info));
    core->classByType[type] = raw;
    return raw;
}

// Pushes the interned box for a value, creating it if it is absent or was collected.
void PushEnumValue(const Ctx& ctx, ClassInfo* info, std::int64_t value) {
    lua_State* L = ctx.L;
    lua_rawgeti(L, LUA_REGISTRYINDEX, info->internRef);
    lua_pushnumber(L, static_cast<lua_Number>(value));
    lua_rawget(L, -2);
    // The key is a double, so large values can share one: 9007199254740993 rounds to
    // 9007199254740992. Comparing the stored integer keeps the wrong box from being returned, and
    // the new box then takes over the entry.
    if (EnumBox* box = ToEnumBox(L, -1); box && box->value == value) {
        lua_remove(L, -2);
        return;
    }
    lua_pop(L, 1);
    void* mem = lua_newuserdata(L, sizeof(EnumBox));
    auto* box = new (mem) EnumBox{};
    box->magic = BOX_MAGIC;
    box->kind = BoxKind::Enum;
    box->destroy = nullptr;
    box->info = info;
    box->value = value;
    lua_rawgeti(L, LUA_REGISTRYINDEX, info->enumMetaRef);
    lua_setmetatable(L, -2);
    lua_pushnumber(L, static_cast<lua_Number>(value));
    lua_pushvalue(L, -2);
    lua_rawset(L, -4);
    lua_remove(L, -2);
}

// Keeps one DelegateType per signature, which is what lets DelegateEquals compare type pointers.
// The first caller's name and functions stay in force, and later arguments for the same signature
// are ignored.
DelegateType* EnsureDelegateType(StateCore* core, std::type_index sig, const std::string& name,
                                 int (*call)(lua_State*, DelegateBox*), bool (*equal)(const void*, const void*),
                                 std::shared_ptr<void> (*make)(StateCore*, int, int)) {
    auto it = core->delegates.find(sig);
    if (it != core->delegates.end()) return it->second.get();
    auto type = std::make_unique<DelegateType>();
    type->core = core;
    type->sig = sig;
    type->name = name;
    type->call = call;
    type->equal = equal;
    type->make = make;
    lua_State* L = core->L;
    lua_newtable(L);
    lua_pushcfunction(L, &DelegateCall);
    lua_setfield(L, -2, "__call");
    lua_pushcfunction(L, &DelegateToString);
    lua_setfield(L, -2, "__tostring");
    lua_pushcfunction(L, &DelegateEquals);
    lua_setfield(L, -2, "__eq");
    lua_pushcfunction(L, &BoxGc);
    lua_setfield(L, -2, "__gc");
    type->metaRef = luaL_ref(L, LUA_REGISTRYINDEX);
    // The second registry table caches script delegates by function and self. Its values are weak,
    // so the cache alone does not keep a delegate alive.
    lua_newtable(L);
    lua_newtable(L);
    lua_pushliteral(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    type->cacheRef = luaL_ref(L, LUA_REGISTRYINDEX);
    // The raw pointer is taken before the move. The object itself stays at its address when its
    // owner goes into the map.
    DelegateType* raw = type.get();
    core->delegates.emplace(sig, std::move(type));
    return raw;
}

// Makes a new box on each call. Reuse for script functions is handled by PushScriptDelegate, and
// other boxes are matched through __eq.
void PushDelegateBox(const Ctx& ctx, DelegateType* type, std::shared_ptr<void> callback) {
    lua_State* L = ctx.L;
    void* mem = lua_newuserdata(L, sizeof(DelegateBox));
    auto* box = new (mem) DelegateBox{};
    box->magic = BOX_MAGIC;
    box->kind = BoxKind::Delegate;
    box->destroy = &DestroyDelegateBox;
    box->type = type;
    box->callback = std::move(callback);
    lua_rawgeti(L, LUA_REGISTRYINDEX, type->metaRef);
    lua_setmetatable(L, -2);
}

// Wraps a script function and optional self, returning the same box while an earlier one for that
// pair is still cached. Scripts that build the same delegate twice therefore usually get the
// identical value.
void PushScriptDelegate(const Ctx& ctx, DelegateType* type, int fnIdx, int selfIdx) {
    lua_State* L = ctx.L;
    int top = lua_gettop(L);
    // Relative indices are made absolute before anything is pushed, as each push would shift their
    // meaning. With three values on the stack, -2 becomes 3 - 2 + 1 = 2. A self index of 0 is left
    // as it is.
    if (fnIdx < 0) fnIdx = top + fnIdx + 1;
    if (selfIdx < 0) selfIdx = top + selfIdx + 1;
    lua_rawgeti(L, LUA_REGISTRYINDEX, type->cacheRef);
    int cache = lua_gettop(L);
    // The key joins both addresses, so one function bound to two different tables gives two
    // delegates. Without self the second part is a null pointer.
    lua_pushfstring(L, "%p:%p", lua_topointer(L, fnIdx), selfIdx ? lua_topointer(L, selfIdx) : nullptr);
    int key = lua_gettop(L);
    lua_pushvalue(L, key);
    lua_rawget(L, cache);
    if (ToDelegateBox(L, -1)) {
        // Moves the box into the slot of the cache table, and settop then drops the key. The net
        // effect is one pushed value, the same as on the creating path below.
        lua_replace(L, cache);
        lua_settop(L, cache);
        return;
    }
    lua_pop(L, 1);
    PushDelegateBox(ctx, type, type->make(ctx.core, fnIdx, selfIdx));
    lua_pushvalue(L, key);
    lua_pushvalue(L, -2);
    lua_rawset(L, cache);
    lua_replace(L, cache);
    lua_settop(L, cache);
}

// Wraps a message in a new box each time, without a cache. Boxes of different message types share
// one metatable, so the type name function is stored in the box.
void PushMessageBox(const Ctx& ctx, std::shared_ptr<void> message, const void* descriptor,
                    std::string (*typeName)(const void*)) {
    lua_State* L = ctx.L;
    StateCore* core = ctx.core;
    // The metatable is created on the first message pushed, so a state that never sees a message
    // does not build it.
    if (core->messageMetaRef == LUA_NOREF) {
        lua_newtable(L);
        lua_pushcfunction(L, &MessageToString);
        lua_setfield(L, -2, "__tostring");
        lua_pushcfunction(L, &MessageEquals);
        lua_setfield(L, -2, "__eq");
        lua_pushcfunction(L, &BoxGc);
        lua_setfield(L, -2, "__gc");
        core->messageMetaRef = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    void* mem = lua_newuserdata(L, sizeof(MessageBox));
    auto* box = new (mem) MessageBox{};
    box->magic = BOX_MAGIC;
    box->kind = BoxKind::Message;
    box->destroy = &DestroyMessageBox;
    box->message = std::move(message);
    box->descriptor = descriptor;
    box->typeName = typeName;
    lua_rawgeti(L, LUA_REGISTRYINDEX, core->messageMetaRef);
    lua_setmetatable(L, -2);
}

// ---- 64-bit integers ----
// One representation with the pb codec: LuaJIT int64_t / uint64_t cdata.

void PushInt64(const Ctx& ctx, std::int64_t value) { Host::LuaInt64::PushSigned(ctx.L, value); }
void PushUInt64(const Ctx& ctx, std::uint64_t value) { Host::LuaInt64::PushUnsigned(ctx.L, value); }

// Tells signed (1) from unsigned (2) 64-bit values, with 0 for anything else.
int Int64Kind(const Ctx& ctx, int idx) {
    switch (Host::LuaInt64::KindAt(ctx.L, idx)) {
    case Host::LuaInt64::Kind::Signed: return 1;
    case Host::LuaInt64::Kind::Unsigned: return 2;
    default: return 0;
    }
}

std::uint64_t Int64Bits(lua_State* L, int idx) { return Host::LuaInt64::BitsAt(L, idx); }

// ---- value tables ----

bool ReadValueTable(lua_State* L, int idx, int metaRef, const char* const* fields, int n, float* out) {
    // Accepts a table just when its metatable is the given one, so a plain table with the right
    // field names is refused. Without a known metatable nothing matches.
    if (metaRef == LUA_NOREF || lua_type(L, idx) != LUA_TTABLE) return false;
    // The index must be absolute because the loop pushes a key before each raw get. With four
    // values on the stack, -1 becomes 4.
    if (idx < 0) idx = lua_gettop(L) + idx + 1;
    if (!lua_getmetatable(L, idx)) return false;
    lua_rawgeti(L, LUA_REGISTRYINDEX, metaRef);
    bool same = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    if (!same) return false;
    for (int i = 0; i < n; ++i) {
        lua_pushstring(L, fields[i]);
        lua_rawget(L, idx);
        // The exact type test refuses numeric strings such as "1", which lua_isnumber would
        // accept. Fields before the failing one have already been written to out, so callers must
        // not use it after false.
        if (lua_type(L, -1) != LUA_TNUMBER) {
            lua_pop(L, 1);
            return false;
        }
        out[i] = ToFloat(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
    return true;
}

void PushValueTable(lua_State* L, int metaRef, const char* const* fields, int n, const float* values) {
    // The table is created with room for n named fields, which avoids growing it while they are
    // set.
    lua_createtable(L, 0, n);
    for (int i = 0; i < n; ++i) {
        lua_pushstring(L, fields[i]);
        lua_pushnumber(L, static_cast<lua_Number>(values[i]));
        lua_rawset(L, -3);
    }
    // The metatable is what ReadValueTable checks, so a table pushed without one is not read back
    // as a value there.
    if (metaRef != LUA_NOREF) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, metaRef);
        lua_setmetatable(L, -2);
    }
}

// ---- getters ----

void* VarObject(lua_State* L, int objIdx, const VarDesc& var, ClassInfo* target, bool held) {
    ObjectBox* box = ToObjectBox(L, objIdx);
    // The held flag picks which of the box's two tests must give an object. A value that is not a
    // box also ends as null, which is how an instance variable read through the class table
    // reaches the nil error.
    void* object = box ? (held ? box->Held() : box->Live()) : nullptr;
    if (!object) throw ScriptError("attempt to index " + var.name + " on a nil value");
    // A null target counts as a failed cast and leads to the argument error, which then names the
    // variable's own class as the expected type.
    void* p = target ? CastTo(box, object, target) : nullptr;
    if (!p)
        throw ScriptError("bad argument #1 to '" + var.fullName + "' (" + (target ? target->fullName : var.cls->fullName) +
                          " expected, got " + box->cls->fullName + ")");
    return p;
}

// An enum constant goes through the intern table, so reading it usually yields the same box as
// other pushes of that value. Other constants are plain numbers.
int ConstantVar::Get(lua_State* L, int) {
    if (enumInfo) {
        Ctx ctx{L, cls->core, fullName.c_str()};
        PushEnumValue(ctx, enumInfo, enumValue);
    } else {
        lua_pushnumber(L, number);
    }
    return 1;
}

void ConstantVar::Set(lua_State*, int, int) {
    throw ScriptError("field or property '" + name + "' is read-only in " + cls->fullName);
}

// ---- dispatch ----

void FunctionDesc::Finish() {
    groups.clear();
    // A lone overload without optional parameters takes a shortcut in Invoke, where a wrong count
    // gets its own message. Constructors are excluded, so they keep their own error text.
    single = kind != MemberKind::Constructor && overloads.size() == 1 && overloads[0]->required == overloads[0]->count;
    for (const auto& o : overloads) {
        // An overload with optional parameters joins a group for each count it accepts. With
        // required 1 and count 3 it appears in the groups for 1, 2 and 3.
        for (int k = o->required; k <= o->count; ++k) {
            auto it = std::find_if(groups.begin(), groups.end(), [k](const Group& g) { return g.count == k; });
            if (it == groups.end()) {
                groups.push_back(Group{k, 1, {}});
                // Adding a group may move the storage and invalidate the iterator, so it is taken
                // again.
                it = groups.end() - 1;
            }
            it->entries.push_back(o.get());
        }
    }
    for (Group& g : groups) {
        // One past the last argument means that no position tells the overloads apart. Otherwise
        // differ is the first position whose types are not all the same: for (int, string) and
        // (int, table) it is 2.
        g.differ = g.count + 1;
        if (g.entries.size() < 2) continue;
        for (int p = 1; p <= g.count; ++p) {
            const std::type_index& first = g.entries[0]->params[static_cast<std::size_t>(p - 1)];
            bool same = std::all_of(g.entries.begin(), g.entries.end(), [&](const Overload* o) {
                return o->params[static_cast<std::size_t>(p - 1)] == first;
            });
            if (!same) {
                g.differ = p;
                break;
            }
        }
    }
}

// Groups are stored in order of first use, so the counts are sorted to give the record a steady
// order.
std::vector<int> FunctionDesc::Counts() const {
    std::vector<int> counts;
    for (const Group& g : groups) counts.push_back(g.count);
    std::sort(counts.begin(), counts.end());
    return counts;
}

// Picks an overload by argument count first and by type second. If nothing fits, the error names
// the function but not the argument at fault.
int FunctionDesc::Invoke(lua_State* L) {
    int n = lua_gettop(L);
    Ctx ctx{L, core, fullName.c_str()};
    if (single) {
        const Overload* o = overloads.front().get();
        if (n != o->count) ThrowCountError(n);
        return o->Call(ctx, n);
    }
    for (const Group& g : groups) {
        if (g.count != n) continue;
        // With one candidate there is nothing to choose, so Test is skipped and Call deals with
        // unsuitable arguments itself.
        if (g.entries.size() == 1) return g.entries.front()->Call(ctx, n);
        // Candidates are tried in the order they were added and the first match wins, so that
        // order matters when several would accept the same values.
        for (const Overload* o : g.entries)
            if (o->Test(ctx, g.differ, n)) return o->Call(ctx, n);
        break;
    }
    if (kind == MemberKind::Constructor) throw ScriptError("invalid arguments to ctor method: " + fullName);
    throw ScriptError("invalid arguments to method: " + fullName);
}

// ---- registration ----

namespace {
// Finds the record by index, because entries keeps growing and its elements may move. The class
// must have been through BeginClassInfo, which sets that index.
void RecordMember(ClassInfo* cls, MemberRecord record) {
    cls->core->registry.entries[cls->entryIndex].members.push_back(std::move(record));
}

void Link(ClassInfo* cls, ClassInfo* base) {
    cls->base = base;
    EntryRecord& entry = cls->core->registry.entries[cls->entryIndex];
    entry.base = base->fullName;
    entry.unresolvedBase.clear();
}

// The table index must be absolute. By the time the field is set the closure is on top of the
// stack, so -1 would mean the closure.
void SetClosure(lua_State* L, int tableIdx, const char* field, lua_CFunction fn, void* upvalue) {
    lua_pushlightuserdata(L, upvalue);
    lua_pushcclosure(L, fn, 1);
    lua_setfield(L, tableIdx, field);
}

int NewRef(lua_State* L) {
    lua_newtable(L);
    return luaL_ref(L, LUA_REGISTRYINDEX);
}
} // namespace

// Registers a type in the innermost open module and creates its Lua tables. A descriptor made
// earlier for an unregistered type is filled in place, so existing boxes and closures that point
// at it see the new members. Boxes keep their old metatable, but its closures look members up
// through the updated classRef.
ClassInfo* BeginClassInfo(StateCore* core, EntryKind kind, const std::string& name, std::type_index type,
                          bool hasBase, std::type_index baseType, const std::string& baseTypeName,
                          void* (*toBase)(void*), bool isEngine) {
    if (core->modules.empty()) throw RegistrationError("cannot register " + name + ": no module is open");
    const StateCore::ModuleFrame& module = core->modules.back();
    // The type void stands for an entry without a host type. Such entries are not looked up or
    // indexed by type, so several can exist.
    bool typed = type != std::type_index(typeid(void));
    ClassInfo* existing = typed ? core->FindClass(type) : nullptr;
    if (existing && existing->registered)
        throw RegistrationError("cannot register " + name + ": its host type is already registered as " +
                                existing->fullName);
    lua_State* L = core->L;
    StackTopGuard guard(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, module.tableRef);
    int moduleIdx = lua_gettop(L);
    // This clash test and the checks above it come before the core is changed, so a refused
    // registration leaves no partial class behind.
    lua_getfield(L, moduleIdx, name.c_str());
    if (!lua_isnil(L, -1))
        throw RegistrationError("cannot register " + name + ": the module " +
                                (module.path.empty() ? std::string("(global)") : module.path) + " already has it");
    lua_pop(L, 1);

    ClassInfo* cls = existing;
    if (!cls) {
        core->classes.push_back(std::make_unique<ClassInfo>());
        cls = core->classes.back().get();
    }
    cls->core = core;
    cls->kind = kind;
    cls->name = name;
    cls->module = module.path;
    cls->fullName = module.path.empty() ? name : module.path + "." + name;
    cls->type = type;
    cls->hasBaseType = hasBase;
    cls->baseType = baseType;
    cls->baseTypeName = baseTypeName;
    cls->toBase = toBase;
    cls->isEngine = isEngine;
    cls->registered = true;
    cls->opaque = false;
    cls->varsRef = NewRef(L);
    cls->staticVarsRef = NewRef(L);

    lua_newtable(L);  // the class table, also the metatable of instances
    int classIdx = lua_gettop(L);
    // Instance metamethods and the finalizer belong to classes. Enum boxes have a metatable of
    // their own, and the other kinds use this table just for static members.
    if (kind == EntryKind::Class) {
        SetClosure(L, classIdx, "__index", &InstanceIndex, cls);
        SetClosure(L, classIdx, "__newindex", &InstanceNewIndex, cls);
        lua_pushcfunction(L, &BoxGc);
        lua_setfield(L, classIdx, "__gc");
    }
    lua_newtable(L);  // its own metatable: static members and the base chain
    SetClosure(L, lua_gettop(L), "__index", &StaticIndex, cls);
    SetClosure(L, lua_gettop(L), "__newindex", &StaticNewIndex, cls);
    lua_setmetatable(L, classIdx);
    lua_pushvalue(L, classIdx);
    lua_setfield(L, moduleIdx, name.c_str());
    lua_pushvalue(L, classIdx);
    cls->classRef = luaL_ref(L, LUA_REGISTRYINDEX);
    // Enum tables that already exist are kept, so values pushed before registration remain
    // interned and still compare equal to later ones.
    if (kind == EntryKind::Enum && cls->enumMetaRef == LUA_NOREF) MakeEnumTables(core, cls);
    else if (kind == EntryKind::Enum) {
        cls->enumNames.clear();  // it was seen as a value first; now it has names
    }

    EntryRecord entry;
    entry.module = module.path;
    entry.name = name;
    entry.kind = kind;
    if (hasBase) entry.unresolvedBase = baseTypeName;
    // The size before the append is the index of the new entry: with five entries present it
    // becomes 5.
    cls->entryIndex = core->registry.entries.size();
    core->registry.entries.push_back(std::move(entry));
    if (typed) core->classByType[type] = cls;

    if (hasBase) {
        ClassInfo* base = core->FindClass(baseType);
        // A base that is missing, or known just as an unregistered type, does not count yet. The
        // class then waits in pending until its base is registered, so the order of registration
        // is free.
        if (base && base->registered && base->kind == EntryKind::Class) Link(cls, base);
        else core->pending.push_back(cls);
    }
    if (typed && kind == EntryKind::Class) {
        // Classes registered before their base are linked now.
        auto& pending = core->pending;
        for (auto it = pending.begin(); it != pending.end();) {
            // One base may have several classes waiting, so the loop goes on after a match. Erase
            // returns the next position, which is why the iterator advances just in the other
            // branch.
            if ((*it)->baseType == type) {
                Link(*it, cls);
                it = pending.erase(it);
            } else {
                ++it;
            }
        }
    }
    return cls;
}

namespace detail {
std::string OpaqueTypeName(std::type_index type) {
    // Texts take names from the type-name registry only.
    return Host::TypeName::FullName(type);
}
} // namespace detail

namespace {
// Gives the type's name for any argument, since an opaque type offers no text of its own.
int OpaqueToString(lua_State* L) {
    auto* cls = static_cast<ClassInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    lua_pushlstring(L, cls->fullName.data(), cls->fullName.size());
    return 1;
}
} // namespace

// Supplies a class for a host type that was not registered, so its objects can still be boxed and
// finalized. It has no module field and no registry entry, so scripts can hold such objects but
// find no class table by name.
ClassInfo* EnsureOpaqueClass(StateCore* core, std::type_index type, const std::string& hostName) {
    if (ClassInfo* c = core->FindClass(type)) return c;
    lua_State* L = core->L;
    StackTopGuard guard(L);
    core->classes.push_back(std::make_unique<ClassInfo>());
    ClassInfo* cls = core->classes.back().get();
    cls->core = core;
    cls->kind = EntryKind::Class;
    cls->name = hostName;
    cls->fullName = hostName;
    cls->type = type;
    // Leaving this false lets BeginClassInfo take the descriptor over later instead of reporting a
    // duplicate.
    cls->registered = false;
    cls->opaque = true;
    cls->varsRef = NewRef(L);
    cls->staticVarsRef = NewRef(L);
    lua_newtable(L);  // the metatable of its boxes
    int idx = lua_gettop(L);
    SetClosure(L, idx, "__index", &InstanceIndex, cls);
    SetClosure(L, idx, "__newindex", &InstanceNewIndex, cls);
    SetClosure(L, idx, "__tostring", &OpaqueToString, cls);
    lua_pushcfunction(L, &BoxGc);
    lua_setfield(L, idx, "__gc");
    lua_newtable(L);
    SetClosure(L, lua_gettop(L), "__index", &StaticIndex, cls);
    SetClosure(L, lua_gettop(L), "__newindex", &StaticNewIndex, cls);
    lua_setmetatable(L, idx);
    lua_pushvalue(L, idx);
    cls->classRef = luaL_ref(L, LUA_REGISTRYINDEX);
    core->classByType[type] = cls;
    return cls;
}

void EndClassInfo(StateCore*, ClassInfo*) {}

// Creates an empty function descriptor owned by the core. Scripts cannot see it until its
// overloads are added and PublishFunction is called.
FunctionDesc* NewFunction(ClassInfo* cls, const std::string& name, MemberKind kind) {
    auto fd = std::make_unique<FunctionDesc>();
    fd->core = cls->core;
    fd->cls = cls;
    fd->name = name;
    fd->fullName = cls->fullName + "." + name;
    fd->kind = kind;
    FunctionDesc* raw = fd.get();
    cls->core->functions.push_back(std::move(fd));
    return raw;
}

void PublishFunction(FunctionDesc* fd) {
    // Must come first: Invoke and Counts both read the groups that Finish builds.
    fd->Finish();
    ClassInfo* cls = fd->cls;
    lua_State* L = cls->core->L;
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->classRef);
    lua_pushlightuserdata(L, fd);
    lua_pushcclosure(L, &Dispatch, 1);
    // lua_setfield honours metamethods, so a new name passes through StaticNewIndex and is stored
    // raw there. The name must therefore not match a variable already published on this class or a
    // linked base.
    lua_setfield(L, -2, fd->name.c_str());
    lua_pop(L, 1);
    RecordMember(cls, MemberRecord{fd->name, fd->kind, fd->Counts()});
}

void PublishVar(std::unique_ptr<VarDesc> var, MemberKind kind) {
    ClassInfo* cls = var->cls;
    lua_State* L = cls->core->L;
    // Static and instance variables live in separate tables, which is how the metamethods tell
    // whether a variable needs an object.
    lua_rawgeti(L, LUA_REGISTRYINDEX, var->isStatic ? cls->staticVarsRef : cls->varsRef);
    lua_pushlightuserdata(L, var.get());
    lua_setfield(L, -2, var->name.c_str());
    lua_pop(L, 1);
    RecordMember(cls, MemberRecord{var->name, kind, {}});
    // Ownership moves last, because the lines above still read through var. The pointer stored in
    // Lua stays valid, as moving the owner does not move the descriptor.
    cls->core->vars.push_back(std::move(var));
}

// Publishes a C function that finds its class in upvalue 1. It bypasses overload dispatch, so the
// counts are just recorded and the function must check its own arguments.
void PublishRawFunction(ClassInfo* cls, const std::string& name, lua_CFunction fn, MemberKind kind,
                        std::vector<int> counts) {
    lua_State* L = cls->core->L;
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->classRef);
    lua_pushlightuserdata(L, cls);
    lua_pushcclosure(L, fn, 1);
    lua_setfield(L, -2, name.c_str());
    lua_pop(L, 1);
    RecordMember(cls, MemberRecord{name, kind, std::move(counts)});
}

// The class table is also the metatable of its instances, so publishing the name there is enough
// for Lua to find it. Lua looks metamethods up raw, so a derived class does not inherit this one
// and needs its own.
void PublishToString(ClassInfo* cls) { PublishRawFunction(cls, "__tostring", &ToStringFunction, MemberKind::ToString, {1}); }
void PublishEquality(ClassInfo* cls) { PublishRawFunction(cls, "__eq", &EqualityFunction, MemberKind::Equality, {2}); }
void PublishIntToEnum(ClassInfo* cls) {
    // The count list stays empty because the function checks no argument count.
    PublishRawFunction(cls, "IntToEnum", &IntToEnumFunction, MemberKind::IntToEnum, {});
}

void AddAlias(ClassInfo* cls, std::type_index derived, void* (*fromComplete)(void*)) {
    // A later alias for the same derived type replaces the earlier one.
    cls->core->aliases[derived] = StateCore::Alias{cls, fromComplete};
}

// Leaves the constructor closure on the stack for the caller to store. The upvalue order must
// match what DelegateCtor reads, and the type must outlive the closure.
void PushDelegateConstructor(StateCore* core, DelegateType* type, const std::string& ctorName) {
    lua_pushlightuserdata(core->L, type);
    lua_pushlstring(core->L, ctorName.data(), ctorName.size());
    lua_pushcclosure(core->L, &DelegateCtor, 2);
}

} // namespace Host::Lua
