#include "Scripts/LuaGenerate/LuaDelegateCtors.h"

#include "Core/App/AppBehaviour.h"
#include "Core/Net/TCPSessionService.h"
#include "Scripts/LuaGenerate/LuaPlatformTypes.h"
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
void ListItemProvider(Host::Lua::LuaState& L) { L.RegisterDelegate<Sig<UI::ListItemProvider>>("ListItemProvider"); }
void PlayCompleteCallback(Host::Lua::LuaState& L) { L.RegisterDelegate<Sig<UI::EventCallback0>>("PlayCompleteCallback"); }
void TransitionHook(Host::Lua::LuaState& L) { L.RegisterDelegate<Sig<UI::EventCallback0>>("TransitionHook"); }
void TweenCallback(Host::Lua::LuaState& L) { L.RegisterDelegate<Sig<UI::EventCallback0>>("TweenCallback"); }
void TweenUpdateCallback(Host::Lua::LuaState& L) { L.RegisterDelegate<Sig<UI::TweenUpdateCallback>>("TweenUpdateCallback"); }
void PoolInitCallback(Host::Lua::LuaState& L) { L.RegisterDelegate<Sig<UI::ObjectCallback>>("InitCallback"); }
void ComponentCreator(Host::Lua::LuaState& L) { L.RegisterDelegate<Sig<UI::ComponentCreator>>("ComponentCreator"); }
void LoaderCreator(Host::Lua::LuaState& L) { L.RegisterDelegate<Sig<UI::LoaderCreator>>("LoaderCreator"); }
void LoadResource(Host::Lua::LuaState& L) { L.RegisterDelegate<Sig<UI::ResourceLoader>>("LoadResource"); }
void CreateObjectCallback(Host::Lua::LuaState& L) { L.RegisterDelegate<Sig<UI::ObjectCallback>>("CreateObjectCallback"); }

void DragStart(Host::Lua::LuaState& L) { L.RegisterDelegate<Sig<Touch::PositionCallback>>("DragStart"); }
void OnePoint(Host::Lua::LuaState& L) { L.RegisterDelegate<Sig<Touch::PositionCallback>>("OnePoint"); }
void DragUpdate(Host::Lua::LuaState& L) { L.RegisterDelegate<Sig<Touch::DragUpdateCallback>>("DragUpdate"); }
void DragStop(Host::Lua::LuaState& L) { L.RegisterDelegate<Sig<Touch::PositionCallback>>("DragStop"); }
void PinchStart(Host::Lua::LuaState& L) { L.RegisterDelegate<Sig<Touch::PinchStartCallback>>("PinchStart"); }
void PinchUpdate(Host::Lua::LuaState& L) { L.RegisterDelegate<Sig<Touch::PinchUpdateCallback>>("PinchUpdate"); }
void ExtendedPinchUpdate(Host::Lua::LuaState& L) {
    L.RegisterDelegate<Sig<Touch::ExtendedPinchUpdateCallback>>("ExtendedPinchUpdate");
}
void LongTapProgress(Host::Lua::LuaState& L) { L.RegisterDelegate<Sig<Touch::LongTapProgressCallback>>("LongTapProgress"); }
void Click(Host::Lua::LuaState& L) { L.RegisterDelegate<Sig<Touch::ClickCallback>>("Click"); }
void Action(Host::Lua::LuaState& L) { L.RegisterDelegate<void()>("Action"); }
void TweenLibCallback(Host::Lua::LuaState& L) { L.RegisterDelegate<Sig<TweenLib::TweenCallback>>("TweenCallback"); }

} // namespace TavikGame::LuaGenerate::DelegateCtors
