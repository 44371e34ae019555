// A window's script peer over a script table: the toolkit's show and hide
// transitions call the table's functions (with the table first) and wait for
// the script to end them; fields that are not functions, a raising function
// and a closed state are handled without leaving the toolkit.
#include <gtest/gtest.h>

#include <memory>

#include "host/lua/LuaState.h"
#include "host/ui/LuaWindowPeer.h"
#include "host/ui/UIRoot.h"
#include "host/ui/UIToolkitSettings.h"
#include "support/LogCapture.h"

namespace {

using Host::Lua::LuaTable;
using Host::Lua::LuaWindowPeer;

// Puts a window on top of a real script table. The script functions append to a shared list, so a
// test can read which of them ran, in what order and with what arguments.
class LuaWindowPeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Host::UIToolkitSettings::Reset();
        Host::UIRoot::Reset();
        // Comparing self with peer shows that the table itself was passed, and extra reads nil
        // unless a further argument came along. The inherited table holds no functions of its own
        // and reaches them only through __index.
        state.DoString(R"(
            calls = {}
            peer = { notAFunction = 1 }
            function peer.DoShowAnimation(self, extra)
                calls[#calls + 1] = 'show:' .. tostring(self == peer) .. ':' .. tostring(extra)
            end
            function peer.DoHideAnimation(self) calls[#calls + 1] = 'hide:' .. tostring(self == peer) end
            function peer.Boom(self) error('boom') end
            inherited = setmetatable({}, { __index = peer })
        )");
        window = std::make_shared<Host::UIWindowBase>();
        window->setContentPane(std::make_shared<Host::UIComponent>());
        window->scriptPeer = std::make_shared<LuaWindowPeer>(state.Eval<LuaTable>("return peer"));
    }
    void TearDown() override { Host::UIRoot::Reset(); }

    std::string Calls() { return state.Eval<std::string>("return table.concat(calls, ' ')"); }

    // Declared before the window, so it is destroyed after it: the window and its script peer go
    // while the state still exists.
    Host::Lua::LuaState state;
    std::shared_ptr<Host::UIWindowBase> window;
};

// Showing and shown are separate states. Show and Hide only start the transition, and each waits
// for its end call before the window counts as shown or is removed.
TEST_F(LuaWindowPeerTest, TheToolkitsTransitionsCallTheTableAndWaitForTheScript) {
    window->Show();
    EXPECT_EQ(Calls(), "show:true:nil") << "the table is the only argument";
    EXPECT_TRUE(window->isShowing());
    EXPECT_FALSE(window->isShown()) << "the script has not ended the show";
    window->OnShowAnimationEnd();
    EXPECT_TRUE(window->isShown());
    window->Hide();
    EXPECT_EQ(Calls(), "show:true:nil hide:true");
    EXPECT_TRUE(window->isShowing()) << "removal waits for the script";
    window->OnHideAnimationEnd();
    EXPECT_FALSE(window->isShowing());
}

TEST_F(LuaWindowPeerTest, OnlyFunctionsCountAndInheritedOnesToo) {
    // The dereference relies on the peer attached in SetUp; a window without one yields null, as
    // the last check shows.
    auto& peer = *LuaWindowPeer::Of(*window);
    EXPECT_TRUE(peer.HasFunction("DoShowAnimation"));
    EXPECT_FALSE(peer.HasFunction("notAFunction"));
    EXPECT_FALSE(peer.HasFunction("missing"));
    LuaWindowPeer inherited(state.Eval<LuaTable>("return inherited"));
    EXPECT_TRUE(inherited.HasFunction("DoHideAnimation")) << "read through the table's metatable";
    EXPECT_EQ(LuaWindowPeer::Of(Host::UIWindowBase()), nullptr);
}

// The raised error has to stop at the peer: the caller sees no exception, and the log gets exactly
// one error that carries the script's message.
TEST_F(LuaWindowPeerTest, AScriptErrorIsLoggedAndDoesNotLeaveTheCall) {
    TestSupport::LogCapture log;
    EXPECT_NO_THROW(LuaWindowPeer::Of(*window)->CallFunction("Boom", *window));
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("boom"), std::string::npos) << log.Errors()[0];
}

TEST_F(LuaWindowPeerTest, AfterTheStateClosedTheWindowShowsWithoutScript) {
    // The peer still holds its table here, so from now on it has to answer without using the
    // closed state.
    state.Dispose();
    EXPECT_FALSE(LuaWindowPeer::Of(*window)->HasFunction("DoShowAnimation"));
    window->Show();
    EXPECT_TRUE(window->isShown()) << "no script transition: shown at once";
}

} // namespace
