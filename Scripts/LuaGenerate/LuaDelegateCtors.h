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
/// UIToolkit.PlayCompleteCallback: a transition has finished playing.
void PlayCompleteCallback(Host::Lua::LuaState& L);
/// UIToolkit.TransitionHook: a hook run at a point of a transition.
void TransitionHook(Host::Lua::LuaState& L);
/// UIToolkit.LoadCompleteCallback: an external image has loaded (its Texture).
void LoadCompleteCallback(Host::Lua::LuaState& L);
/// UIToolkit.LoadFailedCallback: an external image failed to load.
void LoadFailedCallback(Host::Lua::LuaState& L);
/// UIToolkit.WindowHook: a window hook (init, shown, hide).
void WindowHook(Host::Lua::LuaState& L);
/// UIToolkit.WindowUpdate: a window's per-frame hook (delta time).
void WindowUpdate(Host::Lua::LuaState& L);
/// UIToolkit.DragEndCallback: the end of a drag (the EventContext).
void DragEndCallback(Host::Lua::LuaState& L);
/// UIToolkit.DropCallback: a drop on an object (the EventContext).
void DropCallback(Host::Lua::LuaState& L);
/// UIToolkit.TweenCallback: a tween has started or completed.
void TweenCallback(Host::Lua::LuaState& L);
/// UIToolkit.TweenUpdateCallback: a tween has applied a step (the Tweener).
void TweenUpdateCallback(Host::Lua::LuaState& L);

} // namespace TavikGame::LuaGenerate::DelegateCtors
