/*
 * Drives the widgets as a user and the game's code would: windows, controllers, transitions,
 * lists, loaders, input, dragging and content scaling. The tests show components of a package and
 * reach their children by path or by the pane's own lookup. They then send touches, keys and
 * frames through the driver and compare state, call logs or dumps. Touches are given in screen
 * space, which equals root space until content scaling is set. The fixture collects logged errors,
 * and some tests count them.
 */
#include <gtest/gtest.h>

#include <climits>

#include "host/ui/UIDragDrop.h"
#include "tests/host/ui/UITestSupport.h"

using namespace Host;
using UITest::UIFixture;

namespace {

// Numbers the tests build on: a row is 40 high and the list's view 200, starting at y = 100. The
// button of "square" fills it completely. Page 2 of the controller "type" starts "flash", which
// moves the badge from x = 0 to 100 in one second.
const char* WIDGETS = R"({"id":"w01","name":"widgets","components":[
  {"name":"row","width":300,"height":40,"children":[
     {"type":"richtext","name":"content_text","width":250,"height":40},
     {"type":"button","name":"btn_copy","x":250,"width":50,"height":40}]},
  {"name":"panel","width":400,"height":600,
   "controllers":[{"name":"type","pages":3,"transitions":{"2":"flash"}}],
   "transitions":[{"name":"flash","items":[{"target":"badge","property":"x","time":0,"duration":1,"from":0,"to":100}]}],
   "children":[
     {"type":"list","name":"list","y":100,"width":300,"height":200,"defaultItem":"row","virtual":true},
     {"type":"image","name":"badge","width":10,"height":10,"pages":{"controller":"type","pages":[1,2]}},
     {"type":"input","name":"input_text","y":400,"width":200,"height":40}]},
  {"name":"square","width":200,"height":200,"children":[{"type":"button","name":"btn","width":200,"height":200}]}
]})";

// Window that writes down its hooks in the order they run. log and com must be set before the
// first Show(), because OnInit uses both.
struct Recorder : UIWindowBase {
    std::vector<std::string>* log = nullptr;
    std::string com;
    void OnInit() override {
        log->push_back("init");
        setContentPane(std::dynamic_pointer_cast<UIComponent>(UIPackage::CreateObject("widgets", com)));
    }
    void OnShown() override { log->push_back("shown"); }
    void OnHide() override { log->push_back("hide"); }
    void OnUpdate(float) override { log->push_back("update"); }
};

// Stands in for a window's script side. HasFunction tells the window which hooks exist, and
// CallFunction merely notes the name. A hook that starts an animation therefore never finishes by
// itself: the test has to call the matching end method.
struct Peer : UIWindowPeer {
    std::set<std::string> functions;
    std::vector<std::string> calls;
    bool HasFunction(const std::string& n) const override { return functions.count(n) > 0; }
    void CallFunction(const std::string& n, UIWindowBase&) override { calls.push_back(n); }
};

} // namespace

class UIWidgetTest : public UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        // Needs the base set-up before it. The package is available to each test, while the "init"
        // package is added by the tests that use it.
        ASSERT_TRUE(AddJson(WIDGETS));
    }
};

TEST_F(UIWidgetTest, NamedChildrenOfTheInitWindowAreFoundByPath) {
    ASSERT_TRUE(UIPackage::AddPackage("UI/init/init"));
    auto w = ShowComponent("init", "init_window");
    // The first part of a path is the name of the pane; the following parts are names of nested
    // children.
    for (const char* path : {"init_window/com_wait", "init_window/pb_bar", "init_window/com_box/btn_confirm",
                             "init_window/com_box/btn_confirm2", "init_window/com_box/btn_cancel",
                             "init_window/com_box/text_msg"})
        EXPECT_NE(driver->Find(path), nullptr) << path;
    EXPECT_EQ(driver->Find("init_window/com_box/nothing"), nullptr);
    // The window's own name is accepted as the first part too and leads to the same object.
    EXPECT_EQ(driver->Find("Window-init_window/com_box/btn_confirm"), driver->Find("init_window/com_box/btn_confirm"));
    auto* pane = w->contentPane();
    // The component's own lookup separates names with dots and starts below the component, so the
    // pane's name is not part of it.
    EXPECT_EQ(pane->GetChildByPath("com_box.btn_confirm"), driver->Find("init_window/com_box/btn_confirm"));
    EXPECT_EQ(driver->Text("init_window/com_box/btn_cancel"), "Cancel");
    EXPECT_NE(driver->Find<UIProgressBar>("init_window/pb_bar"), nullptr);
    EXPECT_NE(driver->Find<UIRichTextField>("init_window/com_box/text_msg"), nullptr);
    EXPECT_EQ(pane->GetController("notice")->pageCount(), 11);
    EXPECT_EQ(driver->Find<UIComponent>("init_window/com_box")->GetController("con_bt")->pageCount(), 5);
}

TEST_F(UIWidgetTest, ControllerPagesDriveVisibility) {
    ASSERT_TRUE(UIPackage::AddPackage("UI/init/init"));
    auto w = ShowComponent("init", "init_window");
    EXPECT_TRUE(driver->IsVisible("init_window/com_wait"));
    EXPECT_FALSE(driver->IsVisible("init_window/com_box/btn_confirm"));
    // Page 1 of this controller hides the waiting display and shows the message box, which is why
    // the buttons inside the box can be visible from here on.
    w->contentPane()->GetController("con_box")->setSelectedIndex(1);
    EXPECT_FALSE(driver->IsVisible("init_window/com_wait"));
    auto* conBt = driver->Find<UIComponent>("init_window/com_box")->GetController("con_bt");
    struct Case {
        int page;
        // Which buttons each page shows. Page 0, for example, shows the first confirm button
        // alone, while page 1 shows the second one together with cancel.
        bool confirm, confirm2, cancel;
    } cases[] = {{0, true, false, false}, {1, false, true, true}, {2, true, false, true}, {3, false, true, true}, {4, false, false, true}};
    for (const auto& c : cases) {
        conBt->setSelectedIndex(c.page);
        EXPECT_EQ(driver->Page("init_window/com_box", "con_bt"), c.page);
        EXPECT_EQ(driver->IsVisible("init_window/com_box/btn_confirm"), c.confirm) << c.page;
        EXPECT_EQ(driver->IsVisible("init_window/com_box/btn_confirm2"), c.confirm2) << c.page;
        EXPECT_EQ(driver->IsVisible("init_window/com_box/btn_cancel"), c.cancel) << c.page;
    }
    // Five pages end at index 4. An index past the end is logged as an error and clamped to the
    // last page rather than ignored.
    conBt->setSelectedIndex(5);
    EXPECT_EQ(conBt->selectedIndex(), 4);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(UIWidgetTest, APageChangeNeverOverwritesTheVisibilityCodeSet) {
    ASSERT_TRUE(UIPackage::AddPackage("UI/init/init"));
    auto w = ShowComponent("init", "init_window");
    // Visibility has two independent parts: the flag set by code, visible(), and the one set by
    // controller bindings, pageShown(). The object is on display only if both are true, so neither
    // side may write the other's flag.
    UIObject* wait = driver->Find("init_window/com_wait");
    UIController* box = w->contentPane()->GetController("con_box");
    UIController* notice = w->contentPane()->GetController("notice");
    wait->setVisible(false);
    // "com_wait" is not bound to this controller, but a page change applies the component's
    // bindings again. That must not turn the object back on.
    notice->setSelectedIndex(3);  // any controller of the component: bindings are applied again
    EXPECT_FALSE(wait->visible());
    EXPECT_FALSE(driver->IsVisible("init_window/com_wait"));
    wait->setVisible(true);
    box->setSelectedIndex(1);  // its binding hides it, its own flag stays
    EXPECT_TRUE(wait->visible());
    EXPECT_FALSE(wait->pageShown());
    EXPECT_FALSE(driver->IsVisible("init_window/com_wait"));
    // The dump leaves out objects hidden by a page just as it does those hidden by code.
    EXPECT_EQ(driver->Dump().find("com_wait"), std::string::npos);
    box->setSelectedIndex(0);
    EXPECT_TRUE(driver->IsVisible("init_window/com_wait"));
    // Hidden by code, then sent through a round trip of pages: returning to the page that shows it
    // must not bring it back.
    wait->setVisible(false);
    box->setSelectedIndex(1);
    box->setSelectedIndex(0);
    EXPECT_FALSE(driver->IsVisible("init_window/com_wait"));
}

TEST_F(UIWidgetTest, PageChangeRunsItsTransitionToTheEnd) {
    auto w = ShowComponent("widgets", "panel");
    auto* pane = w->contentPane();
    auto* flash = pane->GetTransition("flash");
    ASSERT_TRUE(flash);
    int changed = 0;
    pane->AddEventListener(UIEvents::Changed, [&](UIEventContext&) { ++changed; });
    // One selection has two effects: a single Changed event, and the start of the transition tied
    // to page 2.
    pane->GetController("type")->setSelectedIndex(2);
    EXPECT_EQ(changed, 1);
    EXPECT_TRUE(flash->playing());
    // Thirty frames of 1/60 s are half of the transition, so x is halfway between 0 and 100.
    driver->Step(30, 1.0f / 60);
    EXPECT_NEAR(driver->Find("panel/badge")->x(), 50, 0.01);
    // One frame more than needed, so that the rounding of 1/60 cannot leave the transition just
    // short of its end.
    driver->Step(31, 1.0f / 60);
    EXPECT_FALSE(flash->playing());
    EXPECT_EQ(driver->Find("panel/badge")->x(), 100);
}

TEST_F(UIWidgetTest, TransitionPlayStopAndCompletion) {
    auto w = ShowComponent("widgets", "panel");
    auto* flash = w->contentPane()->GetTransition("flash");
    int done = 0;
    // Two rounds of one second. After two steps of 0.75 s the time is 1.5 s, inside the second
    // round; the third step passes 2 s, and the callback runs once for the whole play, not once
    // per round.
    flash->Play([&] { ++done; }, 2);
    driver->Step(2, 0.75f);
    EXPECT_TRUE(flash->playing());
    EXPECT_EQ(done, 0);
    driver->Step(1, 0.75f);
    EXPECT_FALSE(flash->playing());
    EXPECT_EQ(done, 1);
    flash->Play([&] { ++done; });
    // The first argument jumps to the end state, which puts the badge at 100 although no frame has
    // run. The second one drops the callback.
    flash->Stop(true, false);
    EXPECT_EQ(done, 1) << "a stop without processing the callback drops it";
    EXPECT_EQ(driver->Find("panel/badge")->x(), 100);
}

TEST_F(UIWidgetTest, WindowHooksRunInOrder) {
    std::vector<std::string> log;
    auto w = std::make_shared<Recorder>();
    w->log = &log;
    w->com = "square";
    w->Show();
    EXPECT_TRUE(w->isShowing());
    // One frame gives exactly one "update" in the log. The second time the window is on show no
    // frame is run, so none appears there.
    driver->Step(1);
    w->Hide();
    EXPECT_FALSE(w->isShowing());
    // Showing again does not initialise again: "init" occurs once in the log.
    w->Show();
    root().RemoveChild(w.get());  // leaving the screen by any way runs the hide hook
    EXPECT_EQ(log, (std::vector<std::string>{"init", "shown", "update", "hide", "shown", "hide"}));
}

TEST_F(UIWidgetTest, ScriptAnimationHooksDeferShowingAndRemoval) {
    std::vector<std::string> log;
    auto w = std::make_shared<Recorder>();
    w->log = &log;
    w->com = "square";
    auto peer = std::make_shared<Peer>();
    // With both hooks present, the window hands its show and hide animations to the script and
    // waits for the end calls.
    peer->functions = {"DoShowAnimation", "DoHideAnimation"};
    w->scriptPeer = peer;
    w->Show();
    // isShowing() means the window is on the screen; isShown() becomes true after the show
    // animation. Between the two, "shown" must not be logged.
    EXPECT_TRUE(w->isShowing());
    EXPECT_FALSE(w->isShown());
    EXPECT_EQ(log, (std::vector<std::string>{"init"}));
    // The recording peer does not animate, so the test reports the end itself. The hide animation
    // below works the same way.
    w->OnShowAnimationEnd();
    EXPECT_EQ(log.back(), "shown");
    w->Hide();
    EXPECT_TRUE(w->isShowing()) << "removal waits for the hide animation";
    w->OnHideAnimationEnd();
    EXPECT_FALSE(w->isShowing());
    EXPECT_EQ(log, (std::vector<std::string>{"init", "shown", "hide"}));
    EXPECT_EQ(peer->calls, (std::vector<std::string>{"DoShowAnimation", "DoHideAnimation"}));
}

TEST_F(UIWidgetTest, SortOrderOfOverlappingWindowsDecidesWhoGetsTheClick) {
    auto low = ShowComponent("widgets", "square", 5);
    auto high = ShowComponent("widgets", "square", 1);
    // The largest possible order: adding anything to it would overflow, so orders have to be
    // compared as they are. Both windows lie at the same place, and the click at (100, 100) is
    // inside both buttons.
    high->setSortingOrder(INT_MAX);
    int lowClicks = 0, highClicks = 0;
    low->contentPane()->GetChild("btn")->AddEventListener(UIEvents::Click, [&](UIEventContext&) { ++lowClicks; });
    high->contentPane()->GetChild("btn")->AddEventListener(UIEvents::Click, [&](UIEventContext&) { ++highClicks; });
    driver->ClickAt({100, 100});
    EXPECT_EQ(highClicks, 1);
    EXPECT_EQ(lowClicks, 0);
    // 0 is below the other window's 5, so the order flips while both stay on show.
    high->setSortingOrder(0);
    driver->ClickAt({100, 100});
    EXPECT_EQ(lowClicks, 1);
    // On top again with order 10 against 5, but not touchable, so the click has to reach the
    // window beneath.
    high->touchable = false;
    high->setSortingOrder(10);
    driver->ClickAt({100, 100});
    EXPECT_EQ(lowClicks, 2) << "an untouchable window lets the click through";
}

TEST_F(UIWidgetTest, ClickComesAfterTheTouchEndOfTheSameTouch) {
    auto w = ShowComponent("widgets", "square");
    auto* btn = w->contentPane()->GetChild("btn");
    std::vector<std::string> seen;
    for (const char* type : {UIEvents::TouchBegin, UIEvents::TouchEnd, UIEvents::Click})
        btn->AddEventListener(type, [&seen](UIEventContext& c) { seen.push_back(c.type + ":" + std::to_string(c.touchId)); });
    driver->Touch(3, 50, 60, UITouchPhase::Began);
    // The finger moved by five pixels but is still on the button, so the release counts as a
    // click.
    driver->Touch(3, 55, 60, UITouchPhase::Ended);
    EXPECT_EQ(seen, (std::vector<std::string>{"onTouchBegin:3", "onTouchEnd:3", "onClick:3"}));
    driver->Touch(1, 50, 60, UITouchPhase::Began);
    // Released far outside. The object that received the begin still gets the end, so it can leave
    // its pressed state, but no click follows.
    driver->Touch(1, 900, 900, UITouchPhase::Ended);
    EXPECT_EQ(seen.back(), "onTouchEnd:1") << "no click when the finger left the object";
    EXPECT_EQ(driver->eventLog().back(), "onTouchEnd Window-square/square/btn");
}

TEST_F(UIWidgetTest, VirtualListCreatesOnlyRowsInViewAndRecyclesThemOnScroll) {
    auto w = ShowComponent("widgets", "panel");
    auto* list = driver->Find<UIList>("panel/list");
    ASSERT_TRUE(list && list->isVirtual());
    std::vector<int> rendered;
    // Set before the item count, because setting the count already renders the rows in view.
    list->itemRenderer = [&](int index, UIObject& row) {
        rendered.push_back(index);
        dynamic_cast<UIComponent&>(row).GetChild("content_text")->setText("row " + std::to_string(index));
    };
    list->setNumItems(1000);
    EXPECT_EQ(list->numChildren(), 6);  // 200 / 40 + 1
    EXPECT_EQ(list->rowsCreated(), 6);
    EXPECT_EQ(rendered, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // Forgets the first pass so that the next entries come from the scroll alone.
    rendered.clear();
    ASSERT_TRUE(driver->Scroll("panel/list", 400));
    EXPECT_EQ(list->rowsCreated(), 6) << "scrolling reuses rows";
    // 400 / 40 = 10, so child 0 now stands for item 10. Child indices and item indices differ as
    // soon as the list is scrolled.
    EXPECT_EQ(list->ChildIndexToItemIndex(0), 10);
    EXPECT_EQ(rendered.front(), 10);
    // "#0" addresses a child by its index. The text shows that the recycled row was rendered again
    // with its new item.
    EXPECT_EQ(driver->Text("panel/list/#0/content_text"), "row 10");
    list->scrollPane()->ScrollBottom();
    // The last scroll position is the height of all rows minus the view: 40000 - 200 = 39800.
    EXPECT_EQ(list->scrollPane()->posY(), 1000 * 40 - 200);
    EXPECT_EQ(list->ChildIndexToItemIndex(list->numChildren() - 1), 999);
    // Three rows are 120 high and fit into the view of 200, so the old position of 39800 is no
    // longer valid and has to return to 0. Taking rows away also creates no new ones.
    list->setNumItems(3);
    EXPECT_EQ(list->numChildren(), 3);
    EXPECT_EQ(list->scrollPane()->posY(), 0);
    EXPECT_EQ(list->rowsCreated(), 6);
}

TEST_F(UIWidgetTest, ClickOnARowReportsTheRow) {
    auto w = ShowComponent("widgets", "panel");
    auto* list = driver->Find<UIList>("panel/list");
    list->itemRenderer = [](int, UIObject&) {};
    list->setNumItems(20);
    driver->Scroll("panel/list", 80);
    UIObject* clicked = nullptr;
    // any_cast demands the exact type stored, so the event's data has to hold a plain UIObject*; a
    // pointer to a derived class would throw.
    list->AddEventListener(UIEvents::ClickItem, [&](UIEventContext& c) { clicked = std::any_cast<UIObject*>(c.data); });
    // Rows sit at y 100 + index * 40 - 80 on the screen; index 3 covers 140..180.
    driver->ClickAt({100, 150});
    // Fatal because the pointer is used next. The click at y = 150 gives (150 - 100 + 80) / 40 =
    // 3.25, which is inside row 3.
    ASSERT_NE(clicked, nullptr);
    EXPECT_EQ(list->ChildIndexToItemIndex(list->GetChildIndex(clicked)), 3);
    clicked = nullptr;
    // Row 1 now covers y 60..100, but the view begins at 100. Without the cut, a click at 90 would
    // report that row.
    driver->ClickAt({100, 90});  // above the list's view: the scrolled-out row is not hit
    EXPECT_EQ(clicked, nullptr);
}

TEST_F(UIWidgetTest, PlainListReturnsRowsToThePool) {
    // The list works without a window or a driver; the rows come from the package through
    // defaultItem.
    auto list = std::make_shared<UIList>();
    list->defaultItem = "ui://widgets/row";
    list->SetSize(300, 500);
    int calls = 0;
    list->itemRenderer = [&](int, UIObject&) { ++calls; };
    list->setNumItems(3);
    EXPECT_EQ(list->numChildren(), 3);
    EXPECT_EQ(list->GetChildAt(2)->y(), 80);
    list->setNumItems(1);
    // Shrinking from three rows to one puts two into the pool, and growing again takes them back
    // out, so still just three have been created.
    EXPECT_EQ(list->itemPool().count(), 2);
    list->setNumItems(3);
    EXPECT_EQ(list->rowsCreated(), 3);
    // Setting the count renders every remaining row again, including those that were there before:
    // 3 + 1 + 3 = 7.
    EXPECT_EQ(calls, 7);
    list->RemoveChildrenToPool();
    EXPECT_EQ(list->itemPool().count(), 3);
}

TEST_F(UIWidgetTest, DragAndDropBetweenTwoComponents) {
    auto from = ShowComponent("widgets", "square");
    auto to = ShowComponent("widgets", "square");
    // Moves the target to x 600..800. At first both windows lie on top of each other, and the drag
    // would end on the wrong one.
    to->SetXY(600, 0);
    auto* src = from->contentPane()->GetChild("btn");
    auto* dst = to->contentPane();
    src->AddEventListener(UIEvents::TouchBegin, [](UIEventContext& c) {
        // The payload is wrapped as std::string on purpose: a bare literal would be stored as
        // const char*, and the any_cast in the drop handler would throw. The touch id ties the
        // drag to the finger that began it.
        UIDragDropManager::inst().StartDrag(c.sender, "", std::string("sword"), c.touchId);
    });
    std::string dropped;
    dst->AddEventListener(UIEvents::Drop, [&](UIEventContext& c) { dropped = std::any_cast<std::string>(c.data); });
    driver->DragAt({100, 100}, {700, 100});
    EXPECT_EQ(dropped, "sword");
    // The listener is on the pane while the pointer is over its button, so the drop is also found
    // from a child upwards.
    EXPECT_EQ(root().focus(), dst);
    EXPECT_FALSE(UIDragDropManager::inst().dragging());
    // The drag icon must leave the tree after the drop, or it would stay on the screen.
    EXPECT_EQ(UIDragDropManager::inst().dragAgent().parent(), nullptr);
    dropped.clear();
    // Ends outside both windows. The drag has to finish without an event to the earlier target,
    // which the cleared string would reveal.
    driver->DragAt({100, 100}, {1500, 900});
    EXPECT_EQ(dropped, "") << "a drop on nothing that listens goes nowhere";
}

TEST_F(UIWidgetTest, DraggableObjectStaysInItsBounds) {
    auto w = ShowComponent("widgets", "square");
    auto* btn = w->contentPane()->GetChild("btn");
    btn->draggable = true;
    btn->dragBounds = UIRect{0, 0, 1000, 300};
    // The pointer moves by (300, 800). In x, 300 is below the limit of 1000 - 200 = 800 and is
    // kept; in y, 800 is cut to 100.
    driver->DragAt({100, 100}, {400, 900});
    EXPECT_EQ(btn->x(), 300);
    EXPECT_EQ(btn->y(), 100) << "clamped: 300 high bounds minus the 200 high button";
    EXPECT_EQ(driver->eventLog().back(), "onTouchEnd Window-square/square/btn");
}

TEST_F(UIWidgetTest, ContentScalingMatchesTheDesignResolution) {
    UIToolkitSettings::SetContentScale(2048, 1152, ScreenMatchMode::MatchWidthOrHeight);
    // The scale is the smaller of the two ratios, and the root is the screen divided by it. For
    // 2400 x 1080 the ratios are 1.17 and 0.9375, giving a root of 2560 x 1152. For 1280 x 1024
    // they are 0.625 and 0.89, giving 2048 x 1638.4. The root is thus at least as large as the
    // design in both directions.
    struct Case {
        int w, h;
        float scale, rootW, rootH;
    } cases[] = {{2048, 1152, 1, 2048, 1152}, {1024, 576, 0.5f, 2048, 1152}, {2400, 1080, 1080.0f / 1152, 2560, 1152},
                 {1280, 1024, 1280.0f / 2048, 2048, 1638.4f}};
    auto w = ShowComponent("widgets", "square");
    // Called once, before the loop: the window has to follow each later change of the root by
    // itself.
    w->MakeFullScreen();
    for (const auto& c : cases) {
        root().SetScreenSize(c.w, c.h);
        EXPECT_FLOAT_EQ(root().contentScaleFactor(), c.scale) << c.w << "x" << c.h;
        EXPECT_NEAR(root().width(), c.rootW, 0.01) << c.w << "x" << c.h;
        EXPECT_NEAR(root().height(), c.rootH, 0.01) << c.w << "x" << c.h;
        EXPECT_NEAR(w->width(), c.rootW, 0.01) << "a full-screen window follows the root";
    }
    root().SetScreenSize(1024, 576);
    auto btn = w->contentPane()->GetChild("btn");
    btn->SetSize(200, 200);
    // The button now covers 400..600 in root space, with its centre at 500.
    btn->SetXY(400, 400);
    EXPECT_EQ(root().HitTest({250, 250}), btn) << "screen 250 is root 500 at half scale";
    // The way back: the centre in root space is multiplied by the scale and gives screen
    // coordinates, which is what the driver's touches use.
    EXPECT_EQ(*driver->ScreenCenter("square/btn"), (UIPoint{250, 250}));
}

namespace {
// Loader that answers at once and logs each call. The log is static because the factory creates
// the loader, which leaves no place to hand in a log; it is shared by all instances and has to be
// cleared before use.
struct RecordingLoader : UILoader {
    static std::vector<std::string>& calls() {
        static std::vector<std::string> c;
        return c;
    }
    void LoadExternal() override {
        calls().push_back("load " + url());
        // Both outcomes are reported from inside the load call, so the loader has to cope with an
        // answer that arrives before LoadExternal returns.
        if (url() == "bad") OnExternalLoadFailed();
        else OnExternalLoadSuccess(std::make_shared<Texture2D>(url(), 1, 1, std::vector<std::uint8_t>{0, 0, 0, 255}));
    }
    // The texture may be null, which is logged as a dash.
    void FreeExternal(std::shared_ptr<Texture2D> t) override { calls().push_back("free " + (t ? t->name() : std::string("-"))); }
};
} // namespace

TEST_F(UIWidgetTest, RegisteredLoaderTypeMakesEveryLoader) {
    // The loader type is registered through the factory and through the settings; both routes are
    // used with the same type.
    UIObjectFactory::RegisterLoaderType<RecordingLoader>();
    UIToolkitSettings::SetLoaderExtension<RecordingLoader>();
    RecordingLoader::calls().clear();
    auto obj = UIPackage::CreateObject("widgets", "panel");
    auto loader = std::dynamic_pointer_cast<RecordingLoader>(UIObjectFactory::NewLoader());
    ASSERT_TRUE(loader);
    loader->setUrl("icons/a");
    loader->setUrl("icons/b");
    loader->setUrl("bad");
    EXPECT_TRUE(loader->loadFailed());
    loader->setUrl("");
    // Each change of address frees the previous texture before the next load begins. After the
    // failed load there is no texture, yet the free call still comes, with null.
    EXPECT_EQ(RecordingLoader::calls(), (std::vector<std::string>{"load icons/a", "free icons/a", "load icons/b", "free icons/b",
                                                                  "load bad", "free -"}));
}

TEST_F(UIWidgetTest, FocusedInputGetsKeysAndTyping) {
    auto w = ShowComponent("widgets", "panel");
    auto* input = driver->Find<UITextInput>("panel/input_text");
    std::vector<int> keys;
    std::string typed;
    input->AddEventListener(UIEvents::KeyDown, [&](UIEventContext& c) { keys.push_back(c.keyCode); });
    input->AddEventListener(UIEvents::Changed, [&](UIEventContext& c) { typed = std::any_cast<std::string>(c.data); });
    // Sent before anything has the focus, so the key must reach nobody.
    driver->Key(UIKeys::Return);
    EXPECT_TRUE(keys.empty()) << "no focus, no key";
    // Typing also gives the field the focus, which is why the two keys after it arrive.
    ASSERT_TRUE(driver->Type("panel/input_text", "help"));
    driver->Key(UIKeys::Return);
    driver->Key(UIKeys::KeypadEnter);
    EXPECT_EQ(typed, "help");
    EXPECT_EQ(keys, (std::vector<int>{UIKeys::Return, UIKeys::KeypadEnter}));
    // Text set by code raises no Changed event, so a handler that writes the text back cannot
    // trigger itself.
    input->setText("set by code");
    EXPECT_EQ(typed, "help");
}

TEST_F(UIWidgetTest, CheckButtonTogglesOnClick) {
    auto w = ShowComponent("widgets", "square");
    auto* btn = driver->Find<UIButton>("square/btn");
    // In this mode a click flips the selected state, so two clicks return to the start.
    btn->mode = UIButton::Mode::Check;
    driver->Click("square/btn");
    EXPECT_TRUE(btn->selected());
    driver->Click("square/btn");
    EXPECT_FALSE(btn->selected());
}

TEST_F(UIWidgetTest, DumpShowsTheVisibleTree) {
    ASSERT_TRUE(UIPackage::AddPackage("UI/init/init"));
    auto w = ShowComponent("init", "init_window", 7);
    driver->Find<UIProgressBar>("init_window/pb_bar")->value = 40;
    std::string dump = driver->Dump();
    EXPECT_NE(dump.find("  window \"Window-init_window\" (0,0 2048x1152) order=7\n"), std::string::npos) << dump;
    // The component's line lists its controllers with the current page, so a dump also shows which
    // state the window is in.
    EXPECT_NE(dump.find("component \"init_window\" (0,0 2048x1152) notice=0 con_box=0"), std::string::npos) << dump;
    EXPECT_NE(dump.find("progress \"pb_bar\" (224,1000 1600x24) value=40/100"), std::string::npos) << dump;
    // "con_box" is on page 0, which hides the message box and with it everything inside.
    EXPECT_EQ(dump.find("com_box"), std::string::npos) << "hidden objects are left out";
    auto items = driver->DrawList();
    ASSERT_FALSE(items.empty());
    // The list runs from the back to the front, so the window comes before its content.
    EXPECT_EQ(items.front().path, "Window-init_window");
}

TEST_F(UIWidgetTest, WorldPointsReachRootSpaceThroughTheHitTestCamera) {
    UIToolkitSettings::SetContentScale(2048, 1152, ScreenMatchMode::MatchWidthOrHeight);
    root().SetScreenSize(1024, 576);
    // Without a camera function there is no way to project a world point, so the result is empty
    // rather than a made-up position.
    EXPECT_FALSE(root().WorldToRoot(0, 0, 0));
    // Stands in for a camera whose screen y points up, while root space points down. The
    // conversion has to flip y before it applies the scale: 576 - 500 = 76, and 76 / 0.5 = 152.
    root().hitTestCamera = [](float x, float y, float) { return UIPoint{x * 10, y * 10}; };
    auto p = root().WorldToRoot(10, 50, 0);
    ASSERT_TRUE(p);
    EXPECT_EQ(*p, (UIPoint{200, 152}));  // screen (100, 576 - 500) at half scale
}

TEST_F(UIWidgetTest, AClickHandlerMayDisposeItsOwnWindow) {
    auto w = ShowComponent("widgets", "square");
    // Watches the window without keeping it alive, so the test can tell whether it was really
    // destroyed.
    std::weak_ptr<UIWindowBase> weak = w;
    auto* btn = w->contentPane()->GetChild("btn");
    int parentSaw = 0;
    w->contentPane()->AddEventListener(UIEvents::Click, [&](UIEventContext&) { ++parentSaw; });
    btn->AddEventListener(UIEvents::Click, [&](UIEventContext&) {
        w->HideImmediately();
        w->Dispose();
        // The lambda captures w by reference, so this gives up the test's own pointer in the
        // middle of the event's dispatch. The dispatcher must keep what it still needs alive until
        // the handler has returned.
        w.reset();
    });
    driver->ClickAt({100, 100});
    // An unexpired pointer here would mean that the root, the driver or the dispatcher still holds
    // the window after the click.
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(parentSaw, 0) << "a disposed parent hears nothing more";
    EXPECT_TRUE(root().windows().empty());
    driver->ClickAt({100, 100});  // nothing there any more
}

TEST_F(UIWidgetTest, AComponentThatIsNotOpaqueLetsTouchesThroughWhereNoChildIs) {
    auto below = ShowComponent("widgets", "square");
    below->MakeFullScreen();
    auto above = ShowComponent("widgets", "square", 10);
    above->MakeFullScreen();
    auto* aboveBtn = above->contentPane()->GetChild("btn");
    // Made small so that the point (1000, 1000) hits no child of the upper window.
    aboveBtn->SetSize(100, 100);
    aboveBtn->SetXY(0, 0);
    EXPECT_EQ(root().HitTest({1000, 1000}), above->contentPane()) << "opaque by default";
    // The window and its pane both fill the screen, and either one would catch the touch if it
    // stayed opaque, so both are switched.
    above->opaque = false;
    above->contentPane()->opaque = false;
    EXPECT_EQ(root().HitTest({50, 50}), aboveBtn) << "its children still take touches";
    UIObject* hit = root().HitTest({1000, 1000});
    // Fatal, because the next line calls a method on the hit object.
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit == below->contentPane() || hit->parent() == below->contentPane()) << "the window below gets the touch";
}
