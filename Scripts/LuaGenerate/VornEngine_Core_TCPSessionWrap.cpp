/*
 * Exposes the TCP session to scripts as static calls on its singleton class: initialise, connect,
 * send, disconnect and query. Send accepts a command alone, a command with a protobuf message or
 * byte buffer, or a finished pack.
 */
#include <memory>
#include <stdexcept>
#include <string>

#include "Core/Net/TCPSession.h"
#include "Scripts/LuaGenerate/LuaGlueTypes.h"
#include "Scripts/LuaGenerate/LuaWraps.h"
#include "host/lua/MessageTraits.h"

void VornEngine_Core_TCPSessionWrap::Register(Host::Lua::LuaState& L) {
    using VornEngine::Core::ScriptByteBuffer;
    using VornEngine::Core::SocketPackPtr;
    using VornEngine::Core::TCPSession;
    using Host::Lua::Defaults;
    using Host::Lua::Fn;
    auto c = L.BeginClass<TCPSession, VornEngine::ComponentSingleton<TCPSession>>("TCPSession");
    // Initialize() passes false.
    c.Static("Initialize", &TCPSession::Initialize, Defaults(false));
    // Scripts pass either nothing or both a string and an integer; there is no form with one
    // argument.
    c.StaticOverloads("Connecte", Fn<void()>(&TCPSession::Connecte),
                      Fn<void(const std::string&, std::int32_t)>(&TCPSession::Connecte));
    c.Static("Disconnecte", &TCPSession::Disconnecte);
    // The frame form tests nil as a pack like any object parameter; a nil
    // pack is refused here rather than sent.
    c.StaticOverloads(
        "Send", Fn<std::int32_t(std::int32_t)>(&TCPSession::Send),
        Fn<std::int32_t(std::int32_t, std::shared_ptr<google::protobuf::Message>)>(&TCPSession::Send),
        [](const SocketPackPtr& pack) {
            if (!pack) throw std::invalid_argument("TCPSession.Send: a SocketPack expected, got nil");
            return TCPSession::Send(pack);
        },
        Fn<std::int32_t(std::int32_t, const ScriptByteBuffer&)>(&TCPSession::Send));
    c.Static("BroadcastError", &TCPSession::BroadcastError);
    c.Static("Close", &TCPSession::Close);
    c.Eq();
    c.ToString();
    // Queried at each read, so scripts see the current connection state.
    c.StaticPropRO("isConnected", [] { return TCPSession::isConnected(); });
    c.End();
}
