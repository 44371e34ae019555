#pragma once
// The script registrations of the game shell and the script windows that the
// start-up and login road needs: the session status, scene and loader
// enumerations, the game root with its singleton base, the scene manager,
// the login scene, the session keys, the platform facade's login report,
// the manager and scene bases, and the script window with its layer and
// state enumerations. One source file per class, named like the class;
// members in registration order.
#include <optional>
#include <string>
#include <vector>

#include "host/lua/LuaState.h"

#define TAVIK_LUA_WRAP(Name)                          \
    class Name {                                      \
    public:                                           \
        static void Register(Host::Lua::LuaState& L); \
    }

// ---- VornEngine ----
TAVIK_LUA_WRAP(VornEngine_ComponentSingletonProperty_TavikGame_MainGameWrap);

// ---- VornEngine.WindowUI ----
TAVIK_LUA_WRAP(VornEngine_WindowUI_UIWindowWrap);
TAVIK_LUA_WRAP(VornEngine_WindowUI_UISortLayerTypeWrap);
TAVIK_LUA_WRAP(VornEngine_WindowUI_UIWindowStateWrap);

// ---- TavikGame ----
TAVIK_LUA_WRAP(TavikGame_GAME_SESSION_STATUSWrap);
TAVIK_LUA_WRAP(TavikGame_MainGameWrap);
TAVIK_LUA_WRAP(TavikGame_GameSDKWrap);
TAVIK_LUA_WRAP(TavikGame_LoaderStyleWrap);
TAVIK_LUA_WRAP(TavikGame_SceneNameWrap);
TAVIK_LUA_WRAP(TavikGame_SceneManagerWrap);
TAVIK_LUA_WRAP(TavikGame_LoginSceneWrap);
TAVIK_LUA_WRAP(TavikGame_CookieWrap);
TAVIK_LUA_WRAP(TavikGame_ManagerBaseWrap);
TAVIK_LUA_WRAP(TavikGame_SceneBaseWrap);

#undef TAVIK_LUA_WRAP

namespace TavikGame {
class ManagerBase;
class SceneManager;
class SceneBase;
class LoginScene;
class LoaderScene;
class Cookie;
class GameSDK;
}

// The game root owns its managers and scenes until it goes (for the life of
// the process in a run); scripts borrow them. Objects a script makes with New
// are shared with it.
HOST_LUA_LIFETIME(TavikGame::ManagerBase, Borrowed);
HOST_LUA_LIFETIME(TavikGame::SceneManager, Borrowed);
HOST_LUA_LIFETIME(TavikGame::SceneBase, Borrowed);
HOST_LUA_LIFETIME(TavikGame::LoginScene, Borrowed);
HOST_LUA_LIFETIME(TavikGame::LoaderScene, Borrowed);
HOST_LUA_LIFETIME(TavikGame::Cookie, Shared);
HOST_LUA_LIFETIME(TavikGame::GameSDK, Process);

/// An array parameter that may be nil (absent): nil reads as none, a table as
/// the array; pushed as nil or the array.
template <class T>
struct Host::Lua::Traits<std::optional<std::vector<T>>> {
    using Value = std::optional<std::vector<T>>;
    using Array = Traits<std::vector<T>>;
    static std::string Expected(const Ctx& ctx) { return Array::Expected(ctx); }
    static Value Check(const Ctx& ctx, int idx) {
        if (lua_isnoneornil(ctx.L, idx)) return std::nullopt;
        return Array::Check(ctx, idx);
    }
    static bool Test(const Ctx& ctx, int idx) { return lua_isnoneornil(ctx.L, idx) || Array::Test(ctx, idx); }
    static int Push(const Ctx& ctx, const Value& v) {
        if (!v) {
            lua_pushnil(ctx.L);
            return 1;
        }
        return Array::Push(ctx, *v);
    }
};
