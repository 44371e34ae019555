/*
 * Exposes the session keys to scripts as static functions of Cookie: getters and setters by key,
 * with an extra presence check for PeltaId. Scripts can call them without making an instance.
 */
#include "Scripts/Cookie.h"
#include "Scripts/LuaGenerate/LuaShellWraps.h"

void TavikGame_CookieWrap::Register(Host::Lua::LuaState& L) {
    using TavikGame::Cookie;
    auto c = L.BeginClass<Cookie>("Cookie");
    c.Static("HasPeltaId", &Cookie::HasPeltaId);
    c.Static("SetPeltaId", &Cookie::SetPeltaId);
    c.Static("GetPeltaId", &Cookie::GetPeltaId);
    c.Static("GetServerKey", &Cookie::GetServerKey);
    c.Static("SetServerKey", &Cookie::SetServerKey);
    c.Static("GetLastServerKey", &Cookie::GetLastServerKey);
    c.Static("SetLastServerKey", &Cookie::SetLastServerKey);
    c.Static("GetServerIP", &Cookie::GetServerIP);
    c.Static("SetServerIP", &Cookie::SetServerIP);
    c.Static("GetServerPort", &Cookie::GetServerPort);
    c.Static("SetServerPort", &Cookie::SetServerPort);
    c.Static("SetDeviceUniqueIdentifier", &Cookie::SetDeviceUniqueIdentifier);
    c.Static("GetDeviceUniqueIdentifier", &Cookie::GetDeviceUniqueIdentifier);
    c.Static("SetUserId", &Cookie::SetUserId);
    c.Static("GetUserId", &Cookie::GetUserId);
    // make_shared fits the Shared lifetime declared for Cookie in LuaShellWraps.h, so script and
    // host can hold the object together.
    c.Factories([] { return std::make_shared<Cookie>(); });
    c.ToString();
    c.End();
}
