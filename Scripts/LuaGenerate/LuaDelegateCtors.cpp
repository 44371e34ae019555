#include "Scripts/LuaGenerate/LuaDelegateCtors.h"

#include "Core/App/AppBehaviour.h"
#include "Core/Net/TCPSessionService.h"
#include "Scripts/LuaGenerate/LuaUIToolkitTypes.h"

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

namespace UI = TavikGame::LuaGenerate::UI;

void EventCallback(Host::Lua::LuaState& L) { L.RegisterDelegate<Sig<UI::EventCallback>>("EventCallback"); }
void EventCallback0(Host::Lua::LuaState& L) { L.RegisterDelegate<Sig<UI::EventCallback0>>("EventCallback0"); }
void ListItemRenderer(Host::Lua::LuaState& L) { L.RegisterDelegate<Sig<UI::ListItemRenderer>>("ListItemRenderer"); }
void PlayCompleteCallback(Host::Lua::LuaState& L) { L.RegisterDelegate<Sig<UI::EventCallback0>>("PlayCompleteCallback"); }
void TransitionHook(Host::Lua::LuaState& L) { L.RegisterDelegate<Sig<UI::EventCallback0>>("TransitionHook"); }
void LoadCompleteCallback(Host::Lua::LuaState& L) { L.RegisterDelegate<Sig<UI::LoadCompleteCallback>>("LoadCompleteCallback"); }
void LoadFailedCallback(Host::Lua::LuaState& L) { L.RegisterDelegate<Sig<UI::EventCallback0>>("LoadFailedCallback"); }
void WindowHook(Host::Lua::LuaState& L) { L.RegisterDelegate<Sig<UI::EventCallback0>>("WindowHook"); }
void WindowUpdate(Host::Lua::LuaState& L) { L.RegisterDelegate<Sig<UI::WindowUpdate>>("WindowUpdate"); }
void DragEndCallback(Host::Lua::LuaState& L) { L.RegisterDelegate<Sig<UI::EventCallback>>("DragEndCallback"); }
void DropCallback(Host::Lua::LuaState& L) { L.RegisterDelegate<Sig<UI::EventCallback>>("DropCallback"); }
void TweenCallback(Host::Lua::LuaState& L) { L.RegisterDelegate<Sig<UI::EventCallback0>>("TweenCallback"); }
void TweenUpdateCallback(Host::Lua::LuaState& L) { L.RegisterDelegate<Sig<UI::TweenUpdateCallback>>("TweenUpdateCallback"); }

} // namespace TavikGame::LuaGenerate::DelegateCtors
