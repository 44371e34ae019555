/*
 * Publishes the session status enumeration to scripts, taking each value from its C++ enumerator
 * so that the numbers are not repeated here.
 */
#include "Scripts/LuaGenerate/LuaShellWraps.h"
#include "Scripts/MainGame.h"

void TavikGame_GAME_SESSION_STATUSWrap::Register(Host::Lua::LuaState& L) {
    using E = TavikGame::GAME_SESSION_STATUS;
    auto e = L.BeginEnum<E>("GAME_SESSION_STATUS");
    e.Value("NOT_CONNECTED", E::NOT_CONNECTED);
    e.Value("CONNECTED", E::CONNECTED);
    e.Value("RECONNECT", E::RECONNECT);
    e.Value("KICK", E::KICK);
    e.Value("DISCONNECTED", E::DISCONNECTED);
    e.Value("RESTART", E::RESTART);
    e.Value("LOGOUT", E::LOGOUT);
    e.End();
}
