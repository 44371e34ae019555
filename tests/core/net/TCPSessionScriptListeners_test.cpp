// The script forms of the session listeners: a (table, function) pair made
// into a listener through the script runtime, listed once however often it
// is added, found again by RemoveListener, and a script error reaching the
// session's log with its text.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "Core/Log/Logger.h"
#include "Core/Net/SocketPack.h"
#include "Core/Net/TCPSession.h"
#include "Core/Net/TCPSessionService.h"
#include "host/MainThread.h"
#include "host/lua/LuaState.h"
#include "tests/core/net/NetTestSupport.h"
#include "tests/core/net/SessionTestSupport.h"
#include "tests/core/net/peer/FakeGameServer.h"
#include "support/LogCapture.h"

namespace {

using Host::Lua::LuaFunction;
using Host::Lua::LuaState;
using Host::Lua::LuaTable;
using VornEngine::Core::SocketPack;
using VornEngine::Core::SocketPackFactory;
using VornEngine::Core::TCPSessionService;

// The pack as the scripts see it, as far as these tests read it.
void RegisterPack(LuaState& state) {
    // With no module name the names land at the top level, where the test scripts use
    // TCPSessionService without a prefix.
    state.BeginModule(nullptr);
    auto c = state.BeginClass<SocketPack>("SocketPack");
    // Scripts can read cmd and sessionId but not assign them, while valid is open to both.
    c.VarRO("cmd", &SocketPack::cmd);
    c.VarRO("sessionId", &SocketPack::sessionId);
    c.Var("valid", &SocketPack::valid);
    c.End();
    // The registry's listener operations as the script binding offers them.
    using Host::Lua::Fn;
    using Callback = VornEngine::Core::TCPSessionServiceEventCallabck;
    auto s = state.BeginStaticLib("TCPSessionService");
    // Fn names the exact signature, since the address of an overloaded method is ambiguous by
    // itself. The forms differ in their number of arguments: two or three here, one to three for
    // RemoveListener.
    s.StaticOverloads("AddListener", Fn<void(std::int32_t, const Callback&)>(&TCPSessionService::AddListener),
                      Fn<void(std::int32_t, const LuaTable&, const LuaFunction&)>(&TCPSessionService::AddListener));
    s.StaticOverloads("RemoveListener", Fn<void(std::int32_t)>(&TCPSessionService::RemoveListener),
                      Fn<void(std::int32_t, const Callback&)>(&TCPSessionService::RemoveListener),
                      Fn<void(std::int32_t, const LuaTable&, const LuaFunction&)>(&TCPSessionService::RemoveListener));
    s.End();
    state.EndModule();
    state.FinishRegistration();
}

// The registry is static and outlives a test, so it is cleared on both sides of each one. Packs
// are broadcast straight into it, with no session or engine involved.
class TCPSessionScriptListeners : public ::testing::Test {
protected:
    void SetUp() override {
        Host::MainThread::BindCurrentThread();
        TCPSessionService::Clear();
        RegisterPack(state);
        // onPack expects its table as the first argument, onFree just the pack. A listener made
        // without a table gets the pack first, which is why onFree can read pack.cmd directly.
        state.DoString(R"(
            calls = {}
            window = { name = "window" }
            other = { name = "other" }
            function onPack(self, pack)
                calls[#calls + 1] = (self and self.name or "none") .. " " .. pack.cmd .. " " .. pack.sessionId
            end
            function onFree(pack)
                calls[#calls + 1] = "free " .. pack.cmd
            end
        )");
    }
    // Runs before the fixture's members are destroyed, so listeners that refer to script values
    // leave the registry while the script state still exists.
    void TearDown() override { TCPSessionService::Clear(); }

    // Looks the global up anew on each call. Two calls give separate C++ handles for one script
    // function, so the registry has to compare what they refer to.
    LuaFunction Fn(const char* name) { return state.GetFunction(name); }
    LuaTable Table(const char* name) { return state.GetTable(name); }
    std::string Calls() {
        return state.Eval<std::string>("return table.concat(calls, ', ')");
    }
    // Delivers at once, within the call, a pack with an empty body. The default session id is the
    // 1 that ends entries such as "other 5 1".
    static void Deliver(int cmd, int sid = 1) { TCPSessionService::Broadcast(SocketPackFactory::CreateReader(cmd, sid, {})); }

    LuaState state;
};

// The second add finds the pair already listed, so the count stays 1 and the function runs once,
// with the window table as self.
TEST_F(TCPSessionScriptListeners, TheSamePairIsOneListenerCalledWithItsTable) {
    TCPSessionService::AddListener(3001, Table("window"), Fn("onPack"));
    TCPSessionService::AddListener(3001, Table("window"), Fn("onPack"));  // the same wrapper again
    EXPECT_EQ(TCPSessionService::ListenerCount(3001), 1u);
    Deliver(3001, 7);
    EXPECT_EQ(Calls(), "window 3001 7");
}

TEST_F(TCPSessionScriptListeners, OtherTablesAndNoTableMakeOtherListenersInAddingOrder) {
    TCPSessionService::AddListener(5, Table("window"), Fn("onPack"));
    TCPSessionService::AddListener(5, Table("other"), Fn("onPack"));
    // An empty LuaTable stands for "no table" and is part of the pair's identity like a real one.
    TCPSessionService::AddListener(5, LuaTable(), Fn("onFree"));
    // The list was window, other, free. Adding window again takes it out of the front and appends
    // it, so the count stays 3 and the order becomes other, free, window.
    TCPSessionService::AddListener(5, Table("window"), Fn("onPack"));  // moves to the end
    EXPECT_EQ(TCPSessionService::ListenerCount(5), 3u);
    Deliver(5);
    EXPECT_EQ(Calls(), "other 5 1, free 5, window 5 1");
}

// One function with three different tables makes three listeners, so a removal must match both
// table and function. Removing a pair that is not listed changes nothing and does not throw.
TEST_F(TCPSessionScriptListeners, RemoveFindsThePairAgainAndLeavesTheOthers) {
    TCPSessionService::AddListener(5, Table("window"), Fn("onPack"));
    TCPSessionService::AddListener(5, Table("other"), Fn("onPack"));
    TCPSessionService::AddListener(5, LuaTable(), Fn("onPack"));

    TCPSessionService::RemoveListener(5, Table("window"), Fn("onPack"));
    EXPECT_EQ(TCPSessionService::ListenerCount(5), 2u);
    TCPSessionService::RemoveListener(5, Table("window"), Fn("onPack"));  // gone already: nothing
    TCPSessionService::RemoveListener(5, Table("window"), Fn("onFree"));  // never added: nothing
    EXPECT_EQ(TCPSessionService::ListenerCount(5), 2u);
    TCPSessionService::RemoveListener(5, LuaTable(), Fn("onPack"));  // the function alone
    EXPECT_EQ(TCPSessionService::ListenerCount(5), 1u);
    Deliver(5);
    EXPECT_EQ(Calls(), "other 5 1");

    TCPSessionService::RemoveListener(77, Table("window"), Fn("onPack"));
    EXPECT_FALSE(TCPSessionService::HasEntry(77));  // removing makes no entry
}

TEST_F(TCPSessionScriptListeners, AScriptListenerMixesWithHostListeners) {
    // The host listener captures this local by reference, so no pack for 9 may be broadcast once
    // the body has ended. Clear in TearDown calls no listener.
    int host = 0;
    TCPSessionService::AddListener(9, [&](const VornEngine::Core::SocketPackPtr&) { ++host; });
    TCPSessionService::AddListener(9, Table("window"), Fn("onPack"));
    Deliver(9);
    EXPECT_EQ(host, 1);
    EXPECT_EQ(Calls(), "window 9 1");
    // A script listener for a built-in key is refused: that entry holds the other kind.
    TCPSessionService::AddBuiltInListener(VornEngine::Core::TCPSessionServiceBuiltIn::Connected, [] {});
    // -1 is the key of the Connected entry. The refused add leaves that entry as it was, with its
    // one listener.
    EXPECT_ANY_THROW(TCPSessionService::AddListener(-1, Table("window"), Fn("onPack")));
    EXPECT_EQ(TCPSessionService::ListenerCount(-1), 1u);
}

TEST_F(TCPSessionScriptListeners, ScriptsAddAndRemoveThroughTheBinding) {
    state.DoString(R"(
        TCPSessionService.AddListener(3001, window, onPack)
        TCPSessionService.AddListener(3001, window, onPack)
        TCPSessionService.AddListener(3001, nil, onFree)
    )");
    // The repeated window pair counts once and the nil form is a listener of its own, which makes
    // 2.
    EXPECT_EQ(TCPSessionService::ListenerCount(3001), 2u);
    Deliver(3001, 4);
    state.DoString("TCPSessionService.RemoveListener(3001, window, onPack)");
    Deliver(3001, 5);
    // The first delivery reaches both listeners. After window is removed the second reaches onFree
    // alone, and onFree does not write the session id, so its two entries look alike.
    EXPECT_EQ(Calls(), "window 3001 4, free 3001, free 3001");
    state.DoString("TCPSessionService.RemoveListener(3001, nil, onFree)");
    EXPECT_EQ(TCPSessionService::ListenerCount(3001), 0u);
}

// A missing function is an error for adding and for removing, not a silent no-op. The final count
// of 1 shows that neither failed call touched the list.
TEST_F(TCPSessionScriptListeners, WithoutAFunctionNothingIsAdded) {
    EXPECT_THROW(TCPSessionService::AddListener(5, Table("window"), LuaFunction()), std::invalid_argument);
    TCPSessionService::AddListener(5, Table("window"), Fn("onPack"));
    EXPECT_THROW(TCPSessionService::RemoveListener(5, Table("window"), LuaFunction()), std::invalid_argument);
    EXPECT_EQ(TCPSessionService::ListenerCount(5), 1u);
}

// The session catches a listener's failure, and a script error among them
// is logged at error level with the script's own text.
class TCPSessionScriptErrors : public NetTest::SessionTest {
protected:
    LuaState state;
};

// The frame goes in through the fake socket and is delivered by one engine step. The listener's
// error must end inside the session, since an exception leaving Step would fail the test.
TEST_F(TCPSessionScriptErrors, AScriptErrorInAListenerIsLoggedWithItsText) {
    Host::MainThread::BindCurrentThread();
    RegisterPack(state);
    state.DoString("reached = 0 function fails(self, pack) error('login reply broken') end "
                   "function after(self, pack) reached = reached + 1 end");
    auto socket = ConnectSession();
    TCPSessionService::AddListener(3001, LuaTable(), state.GetFunction("fails"));
    TCPSessionService::AddListener(3001, LuaTable(), state.GetFunction("after"));
    // Marks where this delivery's errors begin, so a match cannot come from something logged
    // during setup.
    const std::size_t before = log.Errors().size();
    ASSERT_TRUE(socket->InjectReceive(NetTest::Wire::Frame(3001, 0, {})));
    engine.Step(frameTime);
    bool logged = false;
    const auto errors = log.Errors();
    // Searches for a part of the line, because Lua's error puts the script position before the
    // message.
    for (std::size_t i = before; i < errors.size(); ++i)
        logged = logged || errors[i].find("login reply broken") != std::string::npos;
    EXPECT_TRUE(logged);
    EXPECT_EQ(state.Eval<int>("return reached"), 0);  // the rest of that delivery is skipped
    // The script state dies with this fixture, so the listeners that refer to its functions are
    // dropped first.
    TCPSessionService::Clear();
}

} // namespace
