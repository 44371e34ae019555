#include "Scripts/LuaGenerate/LuaDelegateCtors.h"

#include "Core/App/AppBehaviour.h"
#include "Core/Net/TCPSessionService.h"

namespace TavikGame::LuaGenerate::DelegateCtors {

namespace {
// The signature of a host callback alias, so that each constructor follows
// the type its host code declares.
template <class CB>
struct SignatureOf;
template <class Sig>
struct SignatureOf<Host::Callback<Sig>> {
    using Type = Sig;
};
template <class CB>
using Sig = typename SignatureOf<CB>::Type;
} // namespace

void AppBehaviourCallback(Host::Lua::LuaState& L) {
    L.RegisterDelegate<Sig<VornEngine::AppBehaviourCallback<>>>("AppBehaviourCallback");
}

void TCPSessionServiceEventCallabck(Host::Lua::LuaState& L) {
    L.RegisterDelegate<Sig<VornEngine::Core::TCPSessionServiceEventCallabck>>("TCPSessionServiceEventCallabck");
}

void TCPSessionServiceBuiltInEventCallabck(Host::Lua::LuaState& L) {
    L.RegisterDelegate<Sig<VornEngine::Core::TCPSessionServiceBuiltInEventCallabck>>(
        "TCPSessionServiceBuiltInEventCallabck");
}

} // namespace TavikGame::LuaGenerate::DelegateCtors
