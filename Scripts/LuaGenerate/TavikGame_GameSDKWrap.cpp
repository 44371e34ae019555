#include "Scripts/LuaGenerate/LuaShellWraps.h"
#include "Scripts/SDK/GameSDK.h"

// The facade's members that the client has so far, in registration order;
// the account, payment and attribution-report members come with those flows.
void TavikGame_GameSDKWrap::Register(Host::Lua::LuaState& L) {
    using TavikGame::GameSDK;
    auto c = L.BeginClass<GameSDK>("GameSDK");
    c.Static("Initialize", &GameSDK::Initialize);
    c.Static("OnEnterScene", &GameSDK::OnEnterScene);
    c.Static("Relsease", &GameSDK::Relsease);
    c.Static("OnLoginSucceed", &GameSDK::OnLoginSucceed);
    c.Static("OnLogout", &GameSDK::OnLogout);
    c.Static("KochavaSendLink", &GameSDK::KochavaSendLink);
    c.ToString();
    c.End();
}
