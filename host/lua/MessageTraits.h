#pragma once
// Protocol messages (google::protobuf::Message and the generated classes)
// pass through the script API without being registered: scripts hold them as
// opaque values (tostring gives the message's full type name) and hand them
// back to host functions. A parameter of a concrete message type accepts
// exactly that type; a parameter of the base Message accepts any message.
// The host keeps them alive while scripts hold them (shared ownership).
#include <google/protobuf/message.h>

#include <memory>
#include <string>

#include "host/lua/Stack.h"

namespace Host::Lua {

template <class M>
struct MessageOps {
    using Value = std::shared_ptr<M>;
    static std::string Expected(const Ctx&) {
        if constexpr (std::is_same_v<M, google::protobuf::Message>) return "message";
        else return M::descriptor()->full_name();
    }
    static Value Check(const Ctx& ctx, int idx) {
        int t = lua_type(ctx.L, idx);
        if (t == LUA_TNIL || t == LUA_TNONE) return nullptr;
        if (MessageBox* box = ToMessageBox(ctx.L, idx); box && Matches(box)) return Cast(box);
        ThrowArgError(ctx, idx, Expected(ctx));
    }
    static bool Test(const Ctx& ctx, int idx) {
        int t = lua_type(ctx.L, idx);
        if (t == LUA_TNIL) return true;
        MessageBox* box = ToMessageBox(ctx.L, idx);
        return box && Matches(box);
    }
    static int Push(const Ctx& ctx, const std::shared_ptr<M>& v) {
        if (!v) {
            lua_pushnil(ctx.L);
            return 1;
        }
        std::shared_ptr<google::protobuf::Message> base = v;
        PushMessageBox(ctx, std::static_pointer_cast<void>(base), base->GetDescriptor(), &TypeName);
        return 1;
    }

private:
    static bool Matches(const MessageBox* box) {
        if constexpr (std::is_same_v<M, google::protobuf::Message>) return true;
        else return box->descriptor == static_cast<const void*>(M::descriptor());
    }
    static Value Cast(const MessageBox* box) {
        auto* base = static_cast<google::protobuf::Message*>(box->message.get());
        return std::shared_ptr<M>(box->message, static_cast<M*>(base));
    }
    static std::string TypeName(const void* message) {
        return static_cast<const google::protobuf::Message*>(message)->GetDescriptor()->full_name();
    }
};

} // namespace Host::Lua
