#pragma once
// The script registrations of the engine module (`Host`): the scene object,
// transform, component, behaviour and script behaviour, the frame clock, asset
// bundles, rectangles, built-in resources and the persistent key-value store;
// the video sub-module (`Host.Video`) with the video player and its four
// handler constructors in `Host.Video.VideoPlayer`; and the video-texture
// player's end-of-video constructor (`VideoTexture`). Members are listed in
// docs/scripting.md ("The engine and video modules").
#include "host/lua/LuaState.h"

#define TAVIK_LUA_WRAP(Name)                          \
    class Name {                                      \
    public:                                           \
        static void Register(Host::Lua::LuaState& L); \
    }

TAVIK_LUA_WRAP(Host_GameObjectWrap);
TAVIK_LUA_WRAP(Host_TransformWrap);
TAVIK_LUA_WRAP(Host_ComponentWrap);
TAVIK_LUA_WRAP(Host_BehaviourWrap);
TAVIK_LUA_WRAP(Host_ScriptBehaviourWrap);
TAVIK_LUA_WRAP(Host_TimeWrap);
TAVIK_LUA_WRAP(Host_AssetBundleWrap);
TAVIK_LUA_WRAP(Host_RectWrap);
TAVIK_LUA_WRAP(Host_ResourcesWrap);
TAVIK_LUA_WRAP(Host_KeyValueStoreWrap);
TAVIK_LUA_WRAP(Host_Video_VideoPlayerWrap);

#undef TAVIK_LUA_WRAP

namespace TavikGame::LuaGenerate::EngineDelegateCtors {
/// Host.Video.VideoPlayer.EventHandler: ready, started and end events (player).
void EventHandler(Host::Lua::LuaState& L);
/// Host.Video.VideoPlayer.ErrorEventHandler: (player, message).
void ErrorEventHandler(Host::Lua::LuaState& L);
/// Host.Video.VideoPlayer.TimeEventHandler: (player, seconds).
void TimeEventHandler(Host::Lua::LuaState& L);
/// Host.Video.VideoPlayer.FrameReadyEventHandler: (player, frame index).
void FrameReadyEventHandler(Host::Lua::LuaState& L);
/// VideoTexture.VideoEnd: the video-texture player's end callback (player).
void VideoEnd(Host::Lua::LuaState& L);
} // namespace TavikGame::LuaGenerate::EngineDelegateCtors
