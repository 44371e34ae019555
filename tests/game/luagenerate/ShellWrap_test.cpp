// The registrations of the game shell and the script windows made for the
// start-up road: names, bases and member order as the scripts see them, the
// enumerations' values, the window's constructor forms and its send
// dispatch, the session keys' round trip, read-only members.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BoundState.h"
#include "Scripts/Cookie.h"
#include "Scripts/MainGame.h"
#include "core/config/ConfigTestSupport.h"
#include "host/KeyValueStore.h"

namespace {

// An entry that is not registered gives an empty list, just like an entry without members, so a
// row is conclusive only together with ShellBase. The names keep the registry's order, which makes
// order part of the comparison.
std::vector<std::string> ShellMembers(const Host::Lua::LuaState& state, const std::string& entry) {
    std::vector<std::string> names;
    if (const auto* e = state.registry().Find(entry))
        for (const auto& m : e->members) names.push_back(m.name);
    return names;
}

std::string ShellBase(const Host::Lua::LuaState& state, const std::string& entry) {
    const auto* e = state.registry().Find(entry);
    // Three outcomes stay apart: a base name, an empty string for an entry without a base, and
    // this text for an entry that does not exist. Otherwise a missing entry could pass where the
    // expected base is empty.
    return e ? e->base : "(not registered)";
}

class ShellWrap : public ::testing::Test {
protected:
    // Declared before the Lua state, so the scratch application is constructed first and destroyed
    // last; swapping the two members would swap both orders.
    TestSupport::ScratchApplication app;
    LuaGenerateTest::BoundState bound;
};

TEST_F(ShellWrap, EntriesNameTheirBasesAndMembersInRegistrationOrder) {
    const auto& s = bound.state;
    struct Row {
        const char* entry;
        const char* base;
        // Compared as a whole vector: an added, missing, renamed or moved member fails the row, so
        // a change to a registration has to be made here at the same position.
        std::vector<std::string> members;
    } rows[] = {
        // Its base, the engine's script component, is not registered yet.
        {"VornEngine.ComponentSingletonProperty_TavikGame_MainGame", "",
         {"InitializeSingleton", "Dispose", "__eq", "__tostring", "Instance"}},
        {"TavikGame.MainGame", "VornEngine.ComponentSingletonProperty_TavikGame_MainGame",
         {"InitializeSingleton", "Quit", "Logout", "FullScreenWindow", "SetServerTime", "OnLoginSucceed",
          "SetSessionStatus", "OnEnterScene", "OnExitScene", "GetManager", "GetScene", "ClearMemory", "OpenURL", "__eq",
          "__tostring", "mainSceneRoot", "mainCameraRoot", "mainCamera", "video", "videoMask", "titleRoot",
          "titleOwnRoot", "titleOtherRoot", "titleTroopOwnRoot", "titleTroopOtherRoot", "titleFuncRoot", "troopRoot",
          "battleSceneRoot", "battleCameraRoot", "battleCamera", "poolRoot", "currentSceneName",
          "autoUnloadAssetDuration", "serverTimestamp", "recordTickCount", "timestamp", "sessionStatus",
          "SceneManager", "LoginScene"}},
        {"TavikGame.SceneManager", "TavikGame.ManagerBase",
         {"Launch", "LoadScene", "New", "__tostring", "scene", "loaderScene", "isDone"}},
        {"TavikGame.ManagerBase", "VornEngine.Core.LogUser",
         {"Initialize", "OnUpdate", "OnLateUpdate", "Release", "__tostring"}},
        {"TavikGame.SceneBase", "VornEngine.Core.LogUser",
         {"Initialize", "Load", "EnterScene", "ExitScene", "__tostring", "sceneName", "sceneState"}},
        {"TavikGame.LoginScene", "TavikGame.SceneBase",
         {"ConnectePortalServer", "PullHomeServerDetail", "PullServerList", "ConnecteGameServer", "LoginGameServer",
          "SwitchAccount", "New", "__tostring"}},
        {"TavikGame.Cookie", "",
         {"HasPeltaId", "SetPeltaId", "GetPeltaId", "GetServerKey", "SetServerKey", "GetLastServerKey",
          "SetLastServerKey", "GetServerIP", "SetServerIP", "GetServerPort", "SetServerPort",
          "SetDeviceUniqueIdentifier", "GetDeviceUniqueIdentifier", "SetUserId", "GetUserId", "New", "__tostring"}},
        {"TavikGame.GameSDK", "",
         {"Initialize", "OnEnterScene", "Relsease", "OnLoginSucceed", "OnLogout", "KochavaSendLink", "__tostring"}},
        {"VornEngine.WindowUI.UIWindow", "UIToolkit.Window",
         {"Show", "Hide", "Dispose", "Refresh", "TCPSend", "Log", "LogError", "LogWarning", "New", "__tostring",
          "enabledLog", "logMark", "fullScreen", "showAlways", "layer", "state", "windowHandle"}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ShellBase(s, row.entry), row.base) << row.entry;
        EXPECT_EQ(ShellMembers(s, row.entry), row.members) << row.entry;
    }
}

// Each expression goes through tostring in Lua, so numbers and enumeration values are both
// compared as text. Two rows show edges of IntToEnum: 4.7 is cut to 4 and gives MainScene, where
// rounding would give 5, BattleScene; and 13, one past Forward, has no name and prints as its
// number.
TEST_F(ShellWrap, EnumerationValues) {
    struct Row {
        const char* expr;
        const char* expected;
    } rows[] = {
        {"TavikGame.GAME_SESSION_STATUS.NOT_CONNECTED:ToInt()", "0"},
        {"TavikGame.GAME_SESSION_STATUS.LOGOUT:ToInt()", "6"},
        {"TavikGame.SceneName.IntToEnum(4.7)", "MainScene"},
        {"TavikGame.SceneName.BattleScene:ToInt()", "5"},
        {"TavikGame.LoaderStyle.Normal:ToInt()", "1"},
        {"TavikGame.LoaderStyle.None:ToInt()", "0"},
        {"VornEngine.WindowUI.UISortLayerType.Scene:ToInt()", "0"},
        {"VornEngine.WindowUI.UISortLayerType.Network:ToInt()", "10"},
        {"VornEngine.WindowUI.UISortLayerType.Forward:ToInt()", "12"},
        {"VornEngine.WindowUI.UISortLayerType.IntToEnum(13)", "13"},
        {"VornEngine.WindowUI.UIWindowState.Hided:ToInt()", "3"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(bound.Eval<std::string>(std::string("return tostring(") + row.expr + ")"), row.expected) << row.expr;
}

TEST_F(ShellWrap, TheWindowsConstructorForms) {
    const std::string make = "local L = VornEngine.WindowUI.UISortLayerType local W = VornEngine.WindowUI.UIWindow ";
    // Err hands back the string a script returns as well as the message of a script that fails, so
    // a constructor that raised an error would show its message in place of 'Popup Init'.
    EXPECT_EQ(bound.Err(make + "local w = W.New(L.Popup, 'c', 'p') return tostring(w.layer) .. ' ' .. tostring(w.state)"),
              "Popup Init");
    EXPECT_EQ(bound.Err(make + "return tostring(W.New(L.Window, 'c', 'p', {'wait'}).layer)"), "Window");
    // Lua counts a nil that is passed explicitly, so this call and the next have five arguments,
    // and either optional array may be nil.
    EXPECT_EQ(bound.Err(make + "return tostring(W.New(L.Window, 'c', 'p', nil, {1001, 1002}).state)"), "Init");
    EXPECT_EQ(bound.Err(make + "return tostring(W.New(L.Window, 'c', 'p', nil, nil).state)"), "Init");
    // One signature with two optional arrays: the count picks it, the
    // arguments are then checked one by one.
    for (const char* bad : {"W.New(L.Window, 'c')", "W.New(L.Window, 'c', 'p', nil, nil, nil)"})
        EXPECT_EQ(bound.Err(make + bad), "invalid arguments to ctor method: VornEngine.WindowUI.UIWindow.New") << bad;
    // The count fits, so the check gets as far as the first argument. A plain number is not taken
    // for a layer; a script has to pass the enumeration value.
    EXPECT_EQ(bound.Err(make + "W.New(5, 'c', 'p')"),
              "bad argument #1 to 'VornEngine.WindowUI.UIWindow.New' (VornEngine.WindowUI.UISortLayerType expected, got "
              "number)");
    EXPECT_EQ(bound.Err(make + "W.New(L.Window, 'c', 'p', 'wait')"),
              "bad argument #4 to 'VornEngine.WindowUI.UIWindow.New' (table expected, got string)");
    EXPECT_EQ(bound.Err(make + "local w = W.New(L.Window, 'c', 'p') w.logMark = 'm' w.showAlways = true "
                               "return w.logMark .. tostring(w.showAlways) .. tostring(w.enabledLog)"),
              "mtruetrue");
    EXPECT_EQ(bound.Err(make + "local w = W.New(L.Window, 'c', 'p') w.state = 1"),
              "field or property 'state' is read-only in VornEngine.WindowUI.UIWindow");
    // A string matches no form of TCPSend and fails in the dispatch. The nil in the next check
    // gets past the dispatch and is refused by the send itself, hence the different wording.
    EXPECT_EQ(bound.Err(make + "local w = W.New(L.Window, 'c', 'p') w:TCPSend('x')"),
              "invalid arguments to method: VornEngine.WindowUI.UIWindow.TCPSend");
    EXPECT_EQ(bound.Err(make + "local w = W.New(L.Window, 'c', 'p') w:TCPSend(nil)"),
              "UIWindow.TCPSend: a SocketPack expected, got nil");
}

TEST_F(ShellWrap, TheSessionKeysRoundTripThroughTheScripts) {
    // Closed before and after the test, so that it does not run on a store an earlier test left
    // open and does not leave its own to the next one.
    Host::PlayerPrefs::Close();
    bound.Do("local C = TavikGame.Cookie C.SetServerKey('s1') C.SetServerIP('10.0.0.2') C.SetServerPort(7001.9) "
             "C.SetUserId('u7')");
    // Written by the script and read by the C++ getters, which shows that both sides use the same
    // keys. The port 7001.9 arrives as 7001: the fraction is dropped, not rounded.
    EXPECT_EQ(TavikGame::Cookie::GetServerKey(), "s1");
    EXPECT_EQ(TavikGame::Cookie::GetServerIP(), "10.0.0.2");
    EXPECT_EQ(TavikGame::Cookie::GetServerPort(), 7001);
    EXPECT_EQ(bound.Eval<std::string>("return TavikGame.Cookie.GetUserId() .. tostring(TavikGame.Cookie.HasPeltaId())"),
              "u7false");
    EXPECT_EQ(bound.Eval<std::string>("return tostring(TavikGame.Cookie.New())"), "TavikGame.Cookie");
    // rfind with position 0 can match only at the start, so the result 0 means the message begins
    // with this text; the rest of it is left open.
    EXPECT_EQ(bound.Err("TavikGame.Cookie.SetServerPort('x')").rfind("bad argument #1 to 'TavikGame.Cookie.SetServerPort'", 0),
              0u);
    Host::PlayerPrefs::Close();
}

TEST_F(ShellWrap, TheGameRootsStaticMembers) {
    // The LL suffix makes a 64-bit integer in LuaJIT and shows again when the value is printed.
    // The number does not fit 32 bits, so a narrowing on the way in or out would change it.
    bound.Do("TavikGame.MainGame.SetServerTime(1700000000000LL)");
    EXPECT_EQ(TavikGame::MainGame::serverTimestamp, 1700000000000LL);
    EXPECT_EQ(bound.Eval<std::string>("return tostring(TavikGame.MainGame.serverTimestamp)"), "1700000000000LL");
    EXPECT_EQ(bound.Err("TavikGame.MainGame.timestamp = 0"),
              "field or property 'timestamp' is read-only in TavikGame.MainGame");
    EXPECT_EQ(bound.Eval<std::string>("return tostring(TavikGame.MainGame.currentSceneName)"),
              TavikGame::ToString(TavikGame::MainGame::currentSceneName));
    // Without a game root the accessors find no manager or scene.
    EXPECT_EQ(bound.Eval<std::string>("return tostring(TavikGame.MainGame.SceneManager) .. tostring(TavikGame.MainGame.LoginScene)"),
              "nilnil");
    // The colon call passes the manager as argument 1, so the scene is argument 2, and the bare
    // number 4 is refused there.
    EXPECT_EQ(bound.Err("TavikGame.SceneManager.New():LoadScene(4)").rfind("bad argument #2 to 'TavikGame.SceneManager.LoadScene'", 0),
              0u);
    // These statics outlive the fixture; without the reset a later test in the same process would
    // start with this test's server time.
    TavikGame::MainGame::serverTimestamp = 0;
    TavikGame::MainGame::recordTickCount = 0;
}

} // namespace
