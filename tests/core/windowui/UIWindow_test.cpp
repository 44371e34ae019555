// Script windows over real UI package bundles and a recording peer table:
// the first show and the later ones, hiding, refreshing, the listened
// commands delivered through the session's listener registry, script
// transitions, errors in hooks, and the package references a window takes
// and gives back (also when it has no main package).
#include <gtest/gtest.h>

#include <algorithm>

#include "Core/Net/TCPSessionService.h"
#include "Core/WindowUI/UIWindowLayer.h"
#include "core/windowui/WindowUITestSupport.h"
#include "support/LogCapture.h"

namespace {

using namespace WindowUITest;
using VornEngine::Core::SocketPackFactory;
using VornEngine::Core::TCPSessionService;
using VornEngine::WindowUI::UIWindowState;

// Broadcasts a pack with the given cmd straight into the listener registry, so a window's listener
// runs without a socket or a connection.
void Deliver(int cmd) { TCPSessionService::Broadcast(SocketPackFactory::CreateReader(cmd, 0, {})); }

class UIWindowTest : public Fixture {
protected:
    // The base SetUp has to come first: it clears the packages and the registry and builds the
    // script state that AttachPeer evaluates in.
    void SetUp() override {
        Fixture::SetUp();
        // bag depends on common; its second record names no package.
        Pack({{"ui/bag", UIBundle("bag", {Component("bag_window")}, {{{"id", "c01"}, {"name", "common"}}, {{"id", "x01"}}})},
              {"ui/common", UIBundle("common", {Component("frame")})},
              {"ui/icons", UIBundle("icons", {Component("icon")})}});
    }
    // Only "icons" is passed as a dependency here; "common" comes from bag's own description, so a
    // first show takes three packages. An empty peer name leaves scriptPeer unset.
    std::shared_ptr<UIWindow> Bag(std::optional<std::vector<std::int32_t>> cmds = std::nullopt, const std::string& peer = "a") {
        auto w = Window(UISortLayerType::Window, "bag_window", "bag", std::vector<std::string>{"icons"}, std::move(cmds));
        if (!peer.empty()) AttachPeer(*w, peer);
        return w;
    }
};

TEST_F(UIWindowTest, TheFirstShowTakesEachPackageOnceThenRunsOnInitAndOnShown) {
    auto w = Bag();
    EXPECT_EQ(w->state(), UIWindowState::Init);
    EXPECT_TRUE(w->enabledLog);
    EXPECT_TRUE(w->fullScreen);
    EXPECT_FALSE(w->showAlways);
    EXPECT_EQ(w->logMark, "");
    // Count answers -1 when the registry has no entry, while 0 means an entry that nobody holds,
    // so this also rules out a parked package.
    EXPECT_EQ(Count("bag"), -1) << "nothing is loaded before the first show";

    w->Show();
    // The order is the main package, the named records of its description, then the packages given
    // to the constructor. The record with only an id adds nothing. OnInit comes after the last
    // require call, so the script can already use the packages.
    EXPECT_EQ(Calls(), "ui.require_bag(true) ui.require_common(true) ui.require_icons(true) a.OnInit a.OnShown");
    EXPECT_EQ(w->state(), UIWindowState::Showing);
    EXPECT_EQ(w->takenPackages(), (std::vector<std::string>{"bag", "common", "icons"}));
    for (const char* name : {"bag", "common", "icons"}) EXPECT_EQ(Count(name), 1) << name;
    EXPECT_EQ(w->m_mianPackage, Host::UIPackage::GetByName("bag"));
    EXPECT_EQ(w->displayObjectName, "UIWindow-bag_window-layer:Window-5000001");
    ASSERT_TRUE(w->windowHandle());
    EXPECT_EQ(w->windowHandle()->name, "bag_window");
    EXPECT_EQ(w->windowHandle()->width(), Host::UIRoot::inst().width()) << "the content fills the root";
    EXPECT_EQ(w->windowHandle()->height(), Host::UIRoot::inst().height());
    EXPECT_TRUE(w->isShowing());

    auto popup = Window(UISortLayerType::Popup, "frame", "common");
    popup->Show();
    EXPECT_EQ(popup->displayObjectName, "UIWindow-frame-layer:Popup-7000001");
    // The registry counts per package, not per role: the bag window holds "common" as a dependency
    // and the popup holds it as its main package, 1 + 1 = 2.
    EXPECT_EQ(Count("common"), 2);
}

TEST_F(UIWindowTest, ShowingAShownWindowMovesItUpAndTakesNoSecondReference) {
    auto a = Bag();
    auto b = Bag(std::nullopt, "b");
    a->Show();
    b->Show();
    EXPECT_EQ(a->sortingOrder(), 5000000);
    ClearCalls();
    a->Show();
    // The orders swap: b drops to the 5000000 that a held before, and a ends at 5000002, above it.
    EXPECT_EQ(a->sortingOrder(), 5000002);
    EXPECT_EQ(b->sortingOrder(), 5000000);
    EXPECT_EQ(Calls(), "") << "no hook, no package load";
    // A repeated show that took references again would give 3 here, one more than the two windows
    // are meant to hold.
    EXPECT_EQ(Count("bag"), 2) << "one reference per window";
}

TEST_F(UIWindowTest, HideThenShowRunsOnShownAgainAndListensOnce) {
    auto w = Bag(std::vector<std::int32_t>{1001});
    w->Show();
    w->Hide();
    EXPECT_EQ(w->state(), UIWindowState::Hided);
    EXPECT_FALSE(w->isShowing());
    EXPECT_EQ(TCPSessionService::ListenerCount(1001), 0u);
    // Hiding takes the window out of its layer's list as well as changing its state.
    EXPECT_TRUE(VornEngine::WindowUI::UIWindowLayer::Find(UISortLayerType::Window)->windows().empty());
    ClearCalls();
    w->Show();
    // The second call hits a window that is already showing. If it registered another listener,
    // the count would be 2 and the single delivery below would be recorded twice.
    w->Show();
    EXPECT_EQ(Calls(), "a.OnShown") << "no OnInit, no new references";
    EXPECT_EQ(Count("bag"), 1);
    EXPECT_EQ(TCPSessionService::ListenerCount(1001), 1u);
    Deliver(1001);
    EXPECT_EQ(Calls(), "a.OnShown a.OnTCPReceived(1001)");
}

TEST_F(UIWindowTest, RefreshReachesTheScriptOnlyWhileShowing) {
    auto w = Bag();
    // This call comes in state Init and the last one in state Hided; neither reaches the script.
    // Only the call between Show and Hide is recorded.
    w->Refresh();
    w->Show();
    ClearCalls();
    w->Refresh();
    w->Hide();
    w->Refresh();
    EXPECT_EQ(Calls(), "a.OnRefresh a.OnHide");
}

TEST_F(UIWindowTest, ListenedCommandsArriveOnlyWhileShowing) {
    auto w = Bag(std::vector<std::int32_t>{1001, 1002});
    Deliver(1001);
    w->Show();
    ClearCalls();
    Deliver(1001);
    Deliver(1002);
    // 1003 is not in the window's list, so it must leave no record.
    Deliver(1003);
    w->Hide();
    Deliver(1002);
    EXPECT_EQ(Calls(), "a.OnTCPReceived(1001) a.OnTCPReceived(1002) a.OnHide");

    // A missing command list and an empty one must behave alike: showing either window registers
    // no listener.
    auto none = Window(UISortLayerType::Window, "bag_window", "bag");
    auto empty = Window(UISortLayerType::Window, "bag_window", "bag", std::nullopt, std::vector<std::int32_t>{});
    none->Show();
    empty->Show();
    // Passes both when the registry has no entry for 1001 and when an entry remains from the first
    // window without listeners.
    EXPECT_FALSE(TCPSessionService::HasEntry(1001) && TCPSessionService::ListenerCount(1001) > 0);
    EXPECT_EQ(TCPSessionService::ListenerCount(1002), 0u);
}

TEST_F(UIWindowTest, AWindowHiddenInsideItsOwnCommandHandlerStopsListening) {
    auto w = Bag(std::vector<std::int32_t>{1001});
    // The table is stored in the global `hider` so that Eval can fetch it. Only OnTCPReceived is
    // replaced; OnHide is still the recording one made by Peer('h').
    L().DoString("local peer = Peer('h') hider = peer "
                 "function peer.OnTCPReceived(self, pack) record('h.OnTCPReceived', pack.cmd) Test.Run() end");
    w->scriptPeer = std::make_shared<Host::Lua::LuaWindowPeer>(L().Eval<Host::Lua::LuaTable>("return hider"));
    // Hide runs while Broadcast is still inside this window's listener, so the registry has to
    // cope with a listener being removed during its own call.
    scriptHook = [&] { w->Hide(); };
    w->Show();
    ClearCalls();
    Deliver(1001);
    EXPECT_EQ(w->state(), UIWindowState::Hided);
    // The second delivery finds no listener, which is why the handler is recorded once.
    Deliver(1001);
    EXPECT_EQ(Calls(), "h.OnTCPReceived(1001) h.OnHide");
    EXPECT_EQ(TCPSessionService::ListenerCount(1001), 0u);
}

TEST_F(UIWindowTest, AHookThatRaisesIsLoggedAfterTheStateChanged) {
    auto w = Bag();
    L().DoString("broken = Peer('x') function broken.OnShown(self) error('shown failed') end");
    w->scriptPeer = std::make_shared<Host::Lua::LuaWindowPeer>(L().Eval<Host::Lua::LuaTable>("return broken"));
    TestSupport::LogCapture log;
    // The script error must be caught on the way out of the hook. The state is already Showing by
    // then, so the failed OnShown does not leave the window half shown.
    EXPECT_NO_THROW(w->Show());
    EXPECT_EQ(w->state(), UIWindowState::Showing);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("shown failed"), std::string::npos) << log.Errors()[0];
    ClearCalls();
    w->Refresh();
    EXPECT_EQ(Calls(), "x.OnRefresh") << "the window goes on";
}

TEST_F(UIWindowTest, WithoutPeerOrFunctionTheHooksDoNothing) {
    // The empty peer name means there is no peer at all; the sparse table further down is the
    // other case, a peer that lacks some of the functions.
    auto w = Bag(std::vector<std::int32_t>{1001}, "");
    w->Show();
    Deliver(1001);
    w->Refresh();
    L().DoString("sparse = { OnHide = function(self) record('sparse.OnHide') end }");
    w->scriptPeer = std::make_shared<Host::Lua::LuaWindowPeer>(L().Eval<Host::Lua::LuaTable>("return sparse"));
    // `sparse` has no OnRefresh, so this call is skipped without a record, and the OnHide it does
    // have still runs on Hide.
    w->Refresh();
    w->Hide();
    EXPECT_EQ(Calls(), "ui.require_bag(true) ui.require_common(true) ui.require_icons(true) sparse.OnHide");
}

TEST_F(UIWindowTest, ScriptTransitionsHoldBackShowingAndHiding) {
    auto w = Bag(std::vector<std::int32_t>{1001});
    // The presence of DoShowAnimation and DoHideAnimation is what makes the window wait. Both only
    // record here, so the test itself must call the two end methods.
    L().DoString("animated = Peer('s') "
                 "function animated.DoShowAnimation(self) record('s.DoShowAnimation') end "
                 "function animated.DoHideAnimation(self) record('s.DoHideAnimation') end");
    w->scriptPeer = std::make_shared<Host::Lua::LuaWindowPeer>(L().Eval<Host::Lua::LuaTable>("return animated"));
    w->Show();
    // Drops the require calls, OnInit and s.DoShowAnimation, so the empty string below covers only
    // what arrives during the transition.
    ClearCalls();
    EXPECT_NE(w->state(), UIWindowState::Showing);
    Deliver(1001);
    w->Refresh();
    EXPECT_EQ(Calls(), "") << "no commands and no refresh before the show ends";

    // Ending the transition sets Showing and runs OnShown; from here on commands are delivered.
    w->OnShowAnimationEnd();
    EXPECT_EQ(w->state(), UIWindowState::Showing);
    w->Hide();
    Deliver(1001);
    EXPECT_EQ(Calls(), "s.OnShown s.DoHideAnimation s.OnTCPReceived(1001)") << "still listening while the hide runs";
    // OnHide and the removal of the listener wait for this call, so the next delivery is the first
    // one to be lost.
    w->OnHideAnimationEnd();
    Deliver(1001);
    EXPECT_EQ(w->state(), UIWindowState::Hided);
    EXPECT_EQ(Calls(), "s.OnShown s.DoHideAnimation s.OnTCPReceived(1001) s.OnHide");
}

TEST_F(UIWindowTest, DisposeGivesBackExactlyWhatTheWindowTookOnce) {
    auto a = Bag();
    auto b = Bag(std::vector<std::int32_t>{1001}, "b");
    a->Show();
    b->Show();
    EXPECT_EQ(Count("bag"), 2);
    ClearCalls();
    // Each package goes from 2 to 1, since a still holds its own reference. A window that is
    // showing is hidden on the way, so the script gets its OnHide.
    b->Dispose();
    EXPECT_EQ(Calls(), "b.OnHide") << "hidden first";
    EXPECT_EQ(b->state(), UIWindowState::Dispose);
    EXPECT_TRUE(b->isDisposed());
    EXPECT_TRUE(b->takenPackages().empty());
    EXPECT_EQ(TCPSessionService::ListenerCount(1001), 0u);
    for (const char* name : {"bag", "common", "icons"}) EXPECT_EQ(Count(name), 1) << name;

    // Neither this second Dispose nor the one of a window that was never shown has anything to
    // give back. One extra release would take a's last reference and bring a count to 0.
    b->Dispose();
    auto neverShown = Bag(std::nullopt, "n");
    neverShown->Dispose();
    EXPECT_EQ(neverShown->state(), UIWindowState::Dispose);
    for (const char* name : {"bag", "common", "icons"}) EXPECT_EQ(Count(name), 1) << name << ": a's reference stays";
    EXPECT_EQ(UIPackageRegistry::packageDictionary().size(), 3u) << "nothing parked under a";

    // The last reference goes, 1 to 0, and the packages are parked as pending; their entries stay
    // in the registry, so Count reads 0 and not -1.
    a->Dispose();
    EXPECT_EQ(UIPackageRegistry::pendPackageKeys(), (std::set<std::string>{"bag", "common", "icons"}));
    TestSupport::LogCapture log;
    a->Show();
    EXPECT_FALSE(a->isShowing()) << "a disposed window is not shown again";
    EXPECT_EQ(Count("bag"), 0);
}

TEST_F(UIWindowTest, WithoutAMainPackageTheDependenciesAreStillTakenAndTheContentIsEmpty) {
    // In both rows the main package object is null, for different reasons. `loadError` is null
    // when no registry error text is to be looked for.
    struct Case {
        const char* what;
        AppRunModel model;
        const char* package;
        const char* loadError;
    };
    for (const Case& c : std::vector<Case>{{"Develop", AppRunModel::Develop, "bag", nullptr},
                                           {"a missing bundle", AppRunModel::Release, "missing", "加载UI包异常:missing"}}) {
        SCOPED_TRACE(c.what);
        App::runModel = c.model;
        TestSupport::LogCapture log;
        auto w = Window(UISortLayerType::Window, "bag_window", c.package, std::vector<std::string>{"icons"});
        AttachPeer(*w, "d");
        ClearCalls();
        w->Show();
        EXPECT_EQ(w->m_mianPackage, nullptr);
        // The records that name "common" live in the description of the main package, so without
        // it only the main name and the constructor's "icons" are taken.
        EXPECT_EQ(w->takenPackages(), (std::vector<std::string>{c.package, "icons"})) << "no dependency records";
        EXPECT_EQ(Count("common"), -1);
        EXPECT_EQ(Calls(), std::string("ui.require_") + c.package + "(true) ui.require_icons(true) d.OnInit d.OnShown");
        EXPECT_EQ(w->state(), UIWindowState::Showing);
        ASSERT_TRUE(w->windowHandle());
        EXPECT_EQ(w->windowHandle()->numChildren(), 0) << "empty content";
        EXPECT_EQ(w->windowHandle()->width(), Host::UIRoot::inst().width());
        std::vector<std::string> errors = log.Errors();
        if (c.loadError) {
            EXPECT_NE(std::find(errors.begin(), errors.end(), c.loadError), errors.end()) << "the registry's error text";
        }
        // Both rows log an error for the content that could not be made; it comes last and names
        // the component and the package.
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.back().find("'bag_window'"), std::string::npos) << errors.back();
        EXPECT_NE(errors.back().find(std::string("'") + c.package + "'"), std::string::npos) << errors.back();
        w->Dispose();
        // The failed package was counted as well, so Dispose brings it to 0 like the one that
        // loaded.
        EXPECT_EQ(Count(c.package), 0);
        EXPECT_EQ(Count("icons"), 0);
        // Removes the parked entries; otherwise "icons" would still be known to the registry when
        // the next row starts.
        UIPackageRegistry::Reset();
    }
}

} // namespace
