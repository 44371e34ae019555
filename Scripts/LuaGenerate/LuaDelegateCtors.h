#pragma once
// The delegate constructors that LuaBinder registers next to the classes:
// one script function per host callback type, `<Name>(func)` or
// `<Name>(func, self)`, giving a callback that calls func (with self first).
// Each routine registers one constructor in the module the bind list has open.
#include "host/lua/LuaState.h"

namespace TavikGame::LuaGenerate::DelegateCtors {

/// VornEngine.AppBehaviourCallback: App's no-argument lifecycle callback.
void AppBehaviourCallback(Host::Lua::LuaState& L);
/// VornEngine.Core.TCPSessionServiceEventCallabck: a listener of one command
/// id, receiving the SocketPack.
void TCPSessionServiceEventCallabck(Host::Lua::LuaState& L);
/// VornEngine.Core.TCPSessionServiceBuiltInEventCallabck: a listener of the
/// built-in connected / disconnected events.
void TCPSessionServiceBuiltInEventCallabck(Host::Lua::LuaState& L);

// ---- UIToolkit (callbacks of one signature share one delegate type) ----
/// UIToolkit.EventCallback: a listener of toolkit events, receiving the EventContext.
void EventCallback(Host::Lua::LuaState& L);
/// UIToolkit.EventCallback0: a listener without arguments.
void EventCallback0(Host::Lua::LuaState& L);
/// UIToolkit.ListItemRenderer: fills a list row: (index, row object).
void ListItemRenderer(Host::Lua::LuaState& L);
/// UIToolkit.ListItemProvider: the resource url of a list's row: (index) -> url.
void ListItemProvider(Host::Lua::LuaState& L);
/// UIToolkit.PlayCompleteCallback: a transition has finished playing.
void PlayCompleteCallback(Host::Lua::LuaState& L);
/// UIToolkit.TransitionHook: a hook run at a point of a transition.
void TransitionHook(Host::Lua::LuaState& L);
/// UIToolkit.TweenCallback: a tween has started or completed.
void TweenCallback(Host::Lua::LuaState& L);
/// UIToolkit.TweenUpdateCallback: a tween has applied a step (the Tweener).
void TweenUpdateCallback(Host::Lua::LuaState& L);
/// UIToolkit.ObjectPool.InitCallback: an object the pool hands out.
void PoolInitCallback(Host::Lua::LuaState& L);
/// UIToolkit.ObjectFactory.ComponentCreator: makes a package item's component.
void ComponentCreator(Host::Lua::LuaState& L);
/// UIToolkit.ObjectFactory.LoaderCreator: makes every loader.
void LoaderCreator(Host::Lua::LuaState& L);
/// UIToolkit.Package.LoadResource: the bytes of a package file: (name, extension).
void LoadResource(Host::Lua::LuaState& L);
/// UIToolkit.Package.CreateObjectCallback: the object CreateObjectAsync made.
void CreateObjectCallback(Host::Lua::LuaState& L);

// ---- the touch camera, the general action, the tween library ----
/// TouchCamera.TouchController.<event>: the nine input events of the touch controller.
void DragStart(Host::Lua::LuaState& L);
void OnePoint(Host::Lua::LuaState& L);
void DragUpdate(Host::Lua::LuaState& L);
void DragStop(Host::Lua::LuaState& L);
void PinchStart(Host::Lua::LuaState& L);
void PinchUpdate(Host::Lua::LuaState& L);
void ExtendedPinchUpdate(Host::Lua::LuaState& L);
void LongTapProgress(Host::Lua::LuaState& L);
void Click(Host::Lua::LuaState& L);
/// System.Action: the no-argument action.
void Action(Host::Lua::LuaState& L);
/// Tween.Core.TweenCallback: a tween's callback of the tween library.
void TweenLibCallback(Host::Lua::LuaState& L);

} // namespace TavikGame::LuaGenerate::DelegateCtors
