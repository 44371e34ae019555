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

} // namespace TavikGame::LuaGenerate::DelegateCtors
