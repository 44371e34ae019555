#include "Core/Lua/pb/LuaPb.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/message.h>

#include <climits>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Core/Lua/pb/LuaPbDetail.h"
#include "host/lua/LuaState.h"
#include "host/lua/MessageTraits.h"
#include "host/lua/pb/LuaInt64.h"
#include "protocol/Codec.h"
#include "protocol/Reflection.h"

namespace VornEngine::Core::LuaPb {

namespace {

namespace gp = google::protobuf;

// The schemas of one state: its own pool over the compiled-in one, and the
// factory of messages for the types only the own pool knows. Member order
// matters: the factory's prototypes refer to the pool's descriptors, so the
// factory goes first.
struct Context {
    gp::DescriptorPool pool{gp::DescriptorPool::generated_pool()};
    gp::DynamicMessageFactory factory;

    Context() { factory.SetDelegateToGeneratedFactory(true); }

    const gp::Message* Prototype(const gp::Descriptor* type) { return factory.GetPrototype(type); }
};

// Registry slot of the state's context userdata.
const char CONTEXT_KEY = 0;
constexpr const char* CONTEXT_METATABLE = "VornEngine.Core.LuaPb.Context";

int ContextGc(lua_State* L) {
    auto** slot = static_cast<Context**>(lua_touserdata(L, 1));
    if (slot && *slot) {
        delete *slot;
        *slot = nullptr;
    }
    return 0;
}

Context* FindContext(lua_State* L) {
    lua_pushlightuserdata(L, const_cast<char*>(&CONTEXT_KEY));
    lua_rawget(L, LUA_REGISTRYINDEX);
    auto** slot = static_cast<Context**>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return slot ? *slot : nullptr;
}

// Pushes the state's context userdata, creating it on first use.
void PushContext(lua_State* L) {
    lua_pushlightuserdata(L, const_cast<char*>(&CONTEXT_KEY));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_isuserdata(L, -1)) return;
    lua_pop(L, 1);
    auto** slot = static_cast<Context**>(lua_newuserdata(L, sizeof(Context*)));
    *slot = nullptr;
    if (luaL_newmetatable(L, CONTEXT_METATABLE)) {
        lua_pushcfunction(L, &ContextGc);
        lua_setfield(L, -2, "__gc");
    }
    lua_setmetatable(L, -2);
    *slot = new Context();
    lua_pushlightuserdata(L, const_cast<char*>(&CONTEXT_KEY));
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

// Raises the message on top of the stack, led by the calling script's
// position like luaL_error's messages.
int RaiseTop(lua_State* L) {
    luaL_where(L, 1);
    lua_insert(L, -2);
    lua_concat(L, 2);
    return lua_error(L);
}

Context& UpvalueContext(lua_State* L) {
    auto** slot = static_cast<Context**>(lua_touserdata(L, lua_upvalueindex(1)));
    if (!slot || !*slot) luaL_error(L, "pb: the module's state is gone");
    return **slot;
}

const gp::Descriptor* FindType(Context& context, std::string_view name) {
    if (!name.empty() && name[0] == '.') name.remove_prefix(1);
    return context.pool.FindMessageTypeByName(std::string(name));
}

// The type named by argument 1, or a Lua error.
const gp::Descriptor* CheckType(lua_State* L, Context& context, const char* function) {
    std::size_t size = 0;
    const char* name = luaL_checklstring(L, 1, &size);
    const gp::Descriptor* type = FindType(context, std::string_view(name, size));
    if (!type)
        luaL_error(L, "%s: unknown message type %s", function, detail::Shown(std::string_view(name, size)).c_str());
    return type;
}

bool Serialize(const gp::Message& message, std::string& out) {
    const std::size_t size = message.ByteSizeLong();
    if (size > static_cast<std::size_t>(INT_MAX)) return false;
    out.clear();
    out.reserve(size);
    gp::io::StringOutputStream stream(&out);
    gp::io::CodedOutputStream coded(&stream);
    // Map entries in key order, so that equal tables give equal bytes.
    coded.SetSerializationDeterministic(true);
    message.SerializeWithCachedSizes(&coded);
    return !coded.HadError();
}

// pb.encode body: true with the bytes pushed, or false with the error text
// pushed. Kept apart from the Lua entry so that every C++ object is gone
// before lua_error unwinds.
bool EncodeInto(lua_State* L) {
    Context& context = UpvalueContext(L);
    lua_settop(L, 2);
    const gp::Descriptor* type = CheckType(L, context, "pb.encode");
    std::string bytes;
    std::string error;
    {
        std::unique_ptr<gp::Message> message(context.Prototype(type)->New());
        try {
            detail::FillMessage(L, 2, *message);
            if (!Serialize(*message, bytes)) error = type->full_name() + ": the message is too large to encode";
        } catch (const detail::CodecError& e) {
            error = e.what();
        }
    }
    lua_settop(L, 2);
    if (!error.empty()) {
        error.insert(0, "pb.encode: ");
        lua_pushlstring(L, error.data(), error.size());
        return false;
    }
    lua_pushlstring(L, bytes.data(), bytes.size());
    return true;
}

int Encode(lua_State* L) {
    if (EncodeInto(L)) return 1;
    return RaiseTop(L);
}

int Decode(lua_State* L) {
    Context& context = UpvalueContext(L);
    const gp::Descriptor* type = CheckType(L, context, "pb.decode");
    luaL_checktype(L, 2, LUA_TSTRING);
    std::size_t size = 0;
    const char* bytes = lua_tolstring(L, 2, &size);
    lua_settop(L, 2);
    std::string error;
    {
        std::unique_ptr<gp::Message> message(context.Prototype(type)->New());
        if (size > static_cast<std::size_t>(INT_MAX) ||
            !message->ParsePartialFromArray(bytes, static_cast<int>(size))) {
            error = type->full_name() + ": cannot parse " + std::to_string(size) +
                    " bytes (truncated or malformed data, sub-messages nested deeper than " +
                    std::to_string(detail::RECURSION_LIMIT) + ", or invalid UTF-8 in a string field)";
        } else if (!message->IsInitialized()) {
            error = type->full_name() + ": missing required fields: " + message->InitializationErrorString();
        } else {
            try {
                detail::PushMessageTable(L, *message);
            } catch (const detail::CodecError& e) {
                error = e.what();
            }
        }
    }
    if (error.empty()) return 1;
    lua_settop(L, 2);
    lua_pushnil(L);
    error.insert(0, "pb.decode: ");
    lua_pushlstring(L, error.data(), error.size());
    return 2;
}

// ---- pb.message and pb.totable ------------------------------------------

// pb.message body: true with the message value pushed, or false with the
// error text pushed (every C++ object gone before the caller raises).
bool MessageInto(lua_State* L) {
    Context& context = UpvalueContext(L);
    auto* core = static_cast<Host::Lua::StateCore*>(lua_touserdata(L, lua_upvalueindex(2)));
    lua_settop(L, 2);
    const gp::Descriptor* type = CheckType(L, context, "pb.message");
    std::string error;
    {
        // Only compiled-in types: a message value may outlive this module's
        // own pool and factory (both go with the state, in no fixed order).
        if (type->file()->pool() != gp::DescriptorPool::generated_pool()) {
            error = type->full_name() + ": not a compiled-in message type";
        } else {
            std::shared_ptr<gp::Message> message(context.Prototype(type)->New());
            try {
                detail::FillMessage(L, 2, *message);
                if (message->ByteSizeLong() > static_cast<std::size_t>(INT_MAX))
                    error = type->full_name() + ": the message is too large to encode";
            } catch (const detail::CodecError& e) {
                error = e.what();
            }
            if (error.empty()) {
                lua_settop(L, 2);
                Host::Lua::Ctx ctx{L, core, "pb.message"};
                Host::Lua::MessageOps<gp::Message>::Push(ctx, message);
                return true;
            }
        }
    }
    lua_settop(L, 2);
    error.insert(0, "pb.message: ");
    lua_pushlstring(L, error.data(), error.size());
    return false;
}

int Message(lua_State* L) {
    if (MessageInto(L)) return 1;
    return RaiseTop(L);
}

bool ToTableInto(lua_State* L) {
    lua_settop(L, 1);
    Host::Lua::MessageBox* box = Host::Lua::ToMessageBox(L, 1);
    std::string error;
    if (!box || !box->message) {
        error = std::string("message expected, got ") + luaL_typename(L, 1);
    } else {
        try {
            detail::PushMessageTable(L, *static_cast<const gp::Message*>(box->message.get()));
            return true;
        } catch (const detail::CodecError& e) {
            error = e.what();
        }
    }
    lua_settop(L, 1);
    error.insert(0, "pb.totable: ");
    lua_pushlstring(L, error.data(), error.size());
    return false;
}

int ToTable(lua_State* L) {
    if (ToTableInto(L)) return 1;
    return RaiseTop(L);
}

// ---- pb.load ---------------------------------------------------------

class CollectErrors : public gp::DescriptorPool::ErrorCollector {
public:
    void AddError(const std::string& filename, const std::string& element, const gp::Message*, ErrorLocation,
                  const std::string& message) override {
        if (!text.empty()) text += "; ";
        text += filename + ": " + (element.empty() ? "" : element + ": ") + message;
    }
    std::string text;
};

// A field written without a label is optional, which is how a pool gives it back.
void NormalizeField(gp::FieldDescriptorProto& field) {
    field.clear_json_name();
    if (!field.has_label()) field.set_label(gp::FieldDescriptorProto::LABEL_OPTIONAL);
}

void StripJsonNames(gp::DescriptorProto& message) {
    for (auto& field : *message.mutable_field()) NormalizeField(field);
    for (auto& field : *message.mutable_extension()) NormalizeField(field);
    for (auto& nested : *message.mutable_nested_type()) StripJsonNames(nested);
}

// The parts of a file that make it what it is: no source locations, no JSON
// names (the compiler writes them, a pool does not give them back), and
// "proto2" the same as no syntax.
gp::FileDescriptorProto Normalized(gp::FileDescriptorProto file) {
    file.clear_source_code_info();
    if (file.syntax() == "proto2") file.clear_syntax();
    for (auto& message : *file.mutable_message_type()) StripJsonNames(message);
    for (auto& field : *file.mutable_extension()) NormalizeField(field);
    return file;
}

bool SameFile(const gp::FileDescriptor& known, const gp::FileDescriptorProto& incoming) {
    gp::FileDescriptorProto existing;
    known.CopyTo(&existing);
    return Normalized(std::move(existing)).SerializeAsString() == Normalized(incoming).SerializeAsString();
}

// The file that defines name in pool, or null when nothing does.
const gp::FileDescriptor* DefiningFile(const gp::DescriptorPool& pool, const std::string& name) {
    if (auto* d = pool.FindMessageTypeByName(name)) return d->file();
    if (auto* d = pool.FindEnumTypeByName(name)) return d->file();
    if (auto* d = pool.FindEnumValueByName(name)) return d->type()->file();
    if (auto* d = pool.FindFieldByName(name)) return d->file();
    if (auto* d = pool.FindExtensionByName(name)) return d->file();
    if (auto* d = pool.FindOneofByName(name)) return d->containing_type()->file();
    if (auto* d = pool.FindServiceByName(name)) return d->file();
    if (auto* d = pool.FindMethodByName(name)) return d->service()->file();
    return nullptr;
}

void EnumSymbols(const std::string& scope, const gp::EnumDescriptorProto& type, std::vector<std::string>& out) {
    out.push_back(scope + type.name());
    // Enumeration values are siblings of their enumeration.
    for (const auto& value : type.value()) out.push_back(scope + value.name());
}

void MessageSymbols(const std::string& scope, const gp::DescriptorProto& type, std::vector<std::string>& out) {
    const std::string name = scope + type.name();
    out.push_back(name);
    const std::string inner = name + ".";
    for (const auto& field : type.field()) out.push_back(inner + field.name());
    for (const auto& field : type.extension()) out.push_back(inner + field.name());
    for (const auto& oneof : type.oneof_decl()) out.push_back(inner + oneof.name());
    for (const auto& nested : type.nested_type()) MessageSymbols(inner, nested, out);
    for (const auto& nested : type.enum_type()) EnumSymbols(inner, nested, out);
}

// Every name a file would define. A pool layered over another does not
// check its new names against the lower pool, so pb.load does.
std::vector<std::string> FileSymbols(const gp::FileDescriptorProto& file) {
    std::vector<std::string> out;
    const std::string scope = file.package().empty() ? "" : file.package() + ".";
    for (const auto& type : file.message_type()) MessageSymbols(scope, type, out);
    for (const auto& type : file.enum_type()) EnumSymbols(scope, type, out);
    for (const auto& field : file.extension()) out.push_back(scope + field.name());
    for (const auto& service : file.service()) {
        out.push_back(scope + service.name());
        for (const auto& method : service.method()) out.push_back(scope + service.name() + "." + method.name());
    }
    return out;
}

// Loads every new file of the set, or none: true, or false with the reason.
bool LoadSet(Context& context, const char* data, std::size_t size, std::string& error) {
    gp::FileDescriptorSet set;
    if (size > static_cast<std::size_t>(INT_MAX) || !set.ParseFromArray(data, static_cast<int>(size))) {
        error = "not a serialized FileDescriptorSet";
        return false;
    }
    // Files already known (compiled in or loaded before) are skipped when
    // they are the same file; a different file under a known name is refused.
    std::map<std::string, const gp::FileDescriptorProto*> fresh;
    std::vector<std::string> order; // set order of the new files
    for (const gp::FileDescriptorProto& file : set.file()) {
        if (file.name().empty()) {
            error = "a file of the set has no name";
            return false;
        }
        // Fields or values this reader does not know (an unknown field type,
        // say) would be dropped or read as defaults, so the file would build
        // as something other than what it describes.
        {
            gp::FileDescriptorProto known = file;
            known.DiscardUnknownFields();
            if (known.SerializeAsString() != file.SerializeAsString()) {
                error = "file '" + file.name() + "' holds fields or values that are not part of a schema file";
                return false;
            }
        }
        if (const gp::FileDescriptor* known = context.pool.FindFileByName(file.name())) {
            if (!SameFile(*known, file)) {
                error = "file '" + file.name() + "' is already known with a different content";
                return false;
            }
            continue;
        }
        auto [it, added] = fresh.emplace(file.name(), &file);
        if (!added) {
            if (Normalized(*it->second).SerializeAsString() != Normalized(file).SerializeAsString()) {
                error = "the set holds two different files named '" + file.name() + "'";
                return false;
            }
            continue;
        }
        order.push_back(file.name());
    }
    if (fresh.empty()) return true;

    // Imports first; an import must be in the set or known already. The walk
    // keeps its own stack, so a long chain of files costs memory in
    // proportion to the set, and a chain deeper than MAX_IMPORT_DEPTH is
    // refused (the descriptor builder follows public imports recursively).
    std::vector<const gp::FileDescriptorProto*> build;
    std::set<std::string> done;
    std::set<std::string> visiting;
    struct Step {
        const std::string* name;
        const gp::FileDescriptorProto* file;
        int next; // the next dependency to look at
    };
    std::vector<Step> stack;
    for (const std::string& root : order) {
        if (done.count(root)) continue;
        visiting.insert(root);
        stack.push_back({&root, fresh.at(root), 0});
        while (!stack.empty()) {
            Step& top = stack.back();
            if (top.next < top.file->dependency_size()) {
                const std::string& dependency = top.file->dependency(top.next++);
                if (fresh.count(dependency)) {
                    if (done.count(dependency)) continue;
                    if (!visiting.insert(dependency).second) {
                        error = "the files of the set import each other in a cycle (at '" + dependency + "')";
                        return false;
                    }
                    if (stack.size() >= detail::MAX_IMPORT_DEPTH) {
                        error = "the import chain from '" + root + "' is deeper than " +
                                std::to_string(detail::MAX_IMPORT_DEPTH) + " files";
                        return false;
                    }
                    stack.push_back({&dependency, fresh.at(dependency), 0});
                } else if (!context.pool.FindFileByName(dependency)) {
                    error = "file '" + *top.name + "' imports '" + dependency +
                            "', which is neither in the set nor known";
                    return false;
                }
                continue;
            }
            visiting.erase(*top.name);
            done.insert(*top.name);
            build.push_back(top.file);
            stack.pop_back();
        }
    }

    for (const gp::FileDescriptorProto* file : build) {
        for (const std::string& symbol : FileSymbols(*file)) {
            if (const gp::FileDescriptor* other = DefiningFile(context.pool, symbol)) {
                error = "file '" + file->name() + "': '" + symbol + "' is already defined in file '" + other->name() +
                        "'";
                return false;
            }
        }
    }

    // A trial build on a scratch pool over the real one finds every other
    // fault first, so that a refused set leaves the real pool as it was.
    {
        gp::DescriptorPool scratch(&context.pool);
        CollectErrors errors;
        for (const gp::FileDescriptorProto* file : build) {
            if (!scratch.BuildFileCollectingErrors(*file, &errors)) {
                error = errors.text.empty() ? "file '" + file->name() + "' does not build" : errors.text;
                return false;
            }
        }
    }
    CollectErrors errors;
    for (const gp::FileDescriptorProto* file : build) {
        if (!context.pool.BuildFileCollectingErrors(*file, &errors)) {
            error = errors.text.empty() ? "file '" + file->name() + "' does not build" : errors.text;
            return false;
        }
    }
    return true;
}

int Load(lua_State* L) {
    Context& context = UpvalueContext(L);
    luaL_checktype(L, 1, LUA_TSTRING);
    std::size_t size = 0;
    const char* data = lua_tolstring(L, 1, &size);
    std::string error;
    const bool ok = LoadSet(context, data, size, error);
    if (ok) {
        lua_pushboolean(L, 1);
        return 1;
    }
    error.insert(0, "pb.load: ");
    lua_pushboolean(L, 0);
    lua_pushlstring(L, error.data(), error.size());
    return 2;
}

// ---- 64-bit helpers --------------------------------------------------

bool Int64Into(lua_State* L, bool isSigned) {
    luaL_checkany(L, 1);
    std::string why;
    if (isSigned) {
        int64_t value = 0;
        if (Host::LuaInt64::ToSigned(L, 1, value, why)) {
            Host::LuaInt64::PushSigned(L, value);
            return true;
        }
    } else {
        uint64_t value = 0;
        if (Host::LuaInt64::ToUnsigned(L, 1, value, why)) {
            Host::LuaInt64::PushUnsigned(L, value);
            return true;
        }
    }
    why.insert(0, isSigned ? "pb.int64: " : "pb.uint64: ");
    lua_pushlstring(L, why.data(), why.size());
    return false;
}

int Int64(lua_State* L) { return Int64Into(L, true) ? 1 : RaiseTop(L); }
int UInt64(lua_State* L) { return Int64Into(L, false) ? 1 : RaiseTop(L); }

bool ToStringInto(lua_State* L) {
    luaL_checkany(L, 1);
    std::string text;
    if (lua_type(L, 1) == LUA_TNUMBER) {
        text = Host::LuaInt64::NumberText(lua_tonumber(L, 1));
    } else {
        switch (Host::LuaInt64::KindAt(L, 1)) {
        case Host::LuaInt64::Kind::Signed: text = std::to_string(static_cast<int64_t>(Host::LuaInt64::BitsAt(L, 1))); break;
        case Host::LuaInt64::Kind::Unsigned: text = std::to_string(Host::LuaInt64::BitsAt(L, 1)); break;
        case Host::LuaInt64::Kind::None:
            text = std::string("pb.tostring: number or 64-bit integer expected, got ") + luaL_typename(L, 1);
            lua_pushlstring(L, text.data(), text.size());
            return false;
        }
    }
    lua_pushlstring(L, text.data(), text.size());
    return true;
}

int ToString(lua_State* L) { return ToStringInto(L) ? 1 : RaiseTop(L); }

} // namespace

namespace detail {

bool IsValidUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0) low = 0xA0;  // overlong
            if (c == 0xED) high = 0x9F; // surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0) low = 0x90;  // overlong
            if (c == 0xF4) high = 0x8F; // above U+10FFFF
        } else {
            return false;
        }
        if (end - p < length) return false;
        if (p[1] < low || p[1] > high) return false;
        for (int i = 2; i < length; ++i)
            if (p[i] < 0x80 || p[i] > 0xBF) return false;
        p += length;
    }
    return true;
}

std::string Shown(std::string_view text) {
    constexpr std::size_t MAX_SHOWN = 40;
    std::string shown(text.substr(0, MAX_SHOWN));
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) c = '?';
    return "'" + shown + (text.size() > MAX_SHOWN ? "...'" : "'");
}

} // namespace detail

const gp::DescriptorPool* Pool(lua_State* L) {
    Context* context = FindContext(L);
    return context ? &context->pool : nullptr;
}

void PushMessage(lua_State* L, const gp::Message& message) {
    const int top = lua_gettop(L);
    std::string error;
    try {
        detail::PushMessageTable(L, message);
        return;
    } catch (const detail::CodecError& e) {
        error = e.what();
    }
    lua_settop(L, top);
    error.insert(0, "pb: ");
    lua_pushlstring(L, error.data(), error.size());
    error = std::string();
    RaiseTop(L);
}

void ToMessage(lua_State* L, int index, gp::Message& message) {
    std::string error;
    try {
        detail::FillMessage(L, index, message);
        return;
    } catch (const detail::CodecError& e) {
        error = e.what();
    }
    error.insert(0, "pb: ");
    lua_pushlstring(L, error.data(), error.size());
    error = std::string();
    RaiseTop(L);
}

void AddMessageFunctions(Host::Lua::LuaState& state) {
    lua_State* L = state.L();
    Host::Lua::StackTopGuard guard(L);
    lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
    lua_getfield(L, -1, "pb");
    if (!lua_istable(L, -1)) throw std::logic_error("pb.message: the pb module is not open in this state");
    const int module = lua_gettop(L);
    lua_getfield(L, module, "encode");
    if (!lua_iscfunction(L, -1) || !lua_getupvalue(L, -1, 1))
        throw std::logic_error("pb.message: the pb module has no state");
    const int contextIdx = lua_gettop(L);
    const std::pair<const char*, lua_CFunction> functions[] = {{"message", &Message}, {"totable", &ToTable}};
    for (const auto& [name, fn] : functions) {
        lua_pushvalue(L, contextIdx);
        lua_pushlightuserdata(L, state.core());
        lua_pushcclosure(L, fn, 2);
        lua_setfield(L, module, name);
    }
}

} // namespace VornEngine::Core::LuaPb

extern "C" int luaopen_pb(lua_State* L) {
    namespace PB = TavikGame::PB;
    // The library's own log lines (its invalid UTF-8 report, for one) go to
    // the host log; and the five compiled-in schemas are built now, so that
    // every one of their types resolves by name from the first call.
    PB::InstallLibraryLogRoute();
    PB::CommonReflection::Descriptor();
    PB::CoreClient2ServerReflection::Descriptor();
    PB::MapClient2ServerReflection::Descriptor();
    PB::ServerPushReflection::Descriptor();
    PB::TestClient2ServerReflection::Descriptor();

    static const luaL_Reg FUNCTIONS[] = {
        {"load", &VornEngine::Core::LuaPb::Load},
        {"encode", &VornEngine::Core::LuaPb::Encode},
        {"decode", &VornEngine::Core::LuaPb::Decode},
        {"int64", &VornEngine::Core::LuaPb::Int64},
        {"uint64", &VornEngine::Core::LuaPb::UInt64},
        {"tostring", &VornEngine::Core::LuaPb::ToString},
        {nullptr, nullptr},
    };
    luaL_checkstack(L, 4, "pb");
    lua_createtable(L, 0, static_cast<int>(sizeof FUNCTIONS / sizeof FUNCTIONS[0]) - 1);
    VornEngine::Core::LuaPb::PushContext(L);
    for (const luaL_Reg* entry = FUNCTIONS; entry->name; ++entry) {
        lua_pushvalue(L, -1);
        lua_pushcclosure(L, entry->func, 1);
        lua_setfield(L, -3, entry->name);
    }
    lua_pop(L, 1);
    return 1;
}
