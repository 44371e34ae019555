// The script registrations of module UIToolkit: the classes, bases and
// delegates as registered, and scripts that build a tree, listen to input
// delivered by the test driver, fill a list, switch controller pages, play
// transitions and tweens, and keep parts of objects that the host drops.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/ui/UIObject.h"
#include "host/ui/UIObjectFactory.h"
#include "host/ui/UIPackage.h"
#include "host/ui/UIRoot.h"
#include "host/ui/UITestDriver.h"
#include "host/ui/UITween.h"
#include "tests/game/luagenerate/BoundState.h"

namespace {

using Host::Lua::EntryKind;

class UIToolkitWrap : public ::testing::Test {
protected:
    void SetUp() override {
        // Standard error is silenced for the length of a test and switched on again as the last
        // step of TearDown. The root and the packages are cleared here too, so a test does not
        // depend on the one before it having cleaned up.
        Host::Debug::SetStderrEnabled(false);
        Host::UIRoot::Reset();
        Host::UIPackage::RemoveAllPackages();
        // A small package: a row for lists, and a panel with a controller and a transition.
        Host::UIPackage::AddPackage(nlohmann::json::parse(R"({
            "id": "t01", "name": "t",
            "components": [
              { "name": "row", "width": 100, "height": 20, "children": [ { "type": "text", "name": "label" } ] },
              { "name": "panel", "width": 200, "height": 100,
                "controllers": [ { "name": "con", "pages": 2 } ],
                "transitions": [ { "name": "fade", "items": [
                    { "target": "box", "property": "alpha", "time": 0, "duration": 1, "from": 0, "to": 1 } ] } ],
                "children": [ { "type": "component", "name": "box", "width": 10, "height": 10,
                                "pages": { "controller": "con", "pages": [1] } } ] }
            ] })"),
                                    "test");
    }
    // The Lua state is a member of the fixture, so it still exists while this runs. Extensions and
    // tweens can hold script functions, and they are let go here before the state that owns those
    // functions is destroyed.
    void TearDown() override {
        Host::UIObjectFactory::ClearExtensions();
        Host::UITweens::KillAll();
        Host::UIRoot::Reset();
        Host::UIPackage::RemoveAllPackages();
        Host::Debug::SetStderrEnabled(true);
    }
    LuaGenerateTest::BoundState s;
};

TEST_F(UIToolkitWrap, RegistersTheToolkitClassesWithTheirBases) {
    const auto& reg = s.state.registry();
    // The keys are class names without the module prefix, and the bases are full names. An empty
    // base stands for a class that is a root of its own, such as Controller or Tweener.
    const std::map<std::string, std::string> bases = {
        {"Object", "UIToolkit.EventDispatcher"}, {"Component", "UIToolkit.Object"},
        {"Graph", "UIToolkit.Object"},           {"Group", "UIToolkit.Component"},
        {"Image", "UIToolkit.Object"},           {"Loader", "UIToolkit.Object"},
        {"TextField", "UIToolkit.Object"},       {"RichTextField", "UIToolkit.TextField"},
        {"TextInput", "UIToolkit.TextField"},    {"List", "UIToolkit.Component"},
        {"Root", "UIToolkit.Component"},         {"Button", "UIToolkit.Component"},
        {"Label", "UIToolkit.Button"},           {"ProgressBar", "UIToolkit.Component"},
        {"Slider", "UIToolkit.ProgressBar"},     {"Window", "UIToolkit.Component"},
        {"Container", "UIToolkit.DisplayObject"}, {"DisplayImage", "UIToolkit.DisplayObject"},
        {"EventContext", ""},                    {"Controller", ""},
        {"Transition", ""},                      {"ScrollPane", ""},
        {"Relations", ""},                       {"Tweener", ""},
        {"Package", ""},                         {"Texture", ""},
        {"MovieClip", "UIToolkit.Object"},       {"ComboBox", "UIToolkit.Component"},
    };
    for (const auto& [name, base] : bases) {
        const auto* e = reg.Find("UIToolkit." + name);
        // A fatal check, because the lines after it read through the pointer; a class that is not
        // registered ends the test here with its name.
        ASSERT_TRUE(e) << name;
        EXPECT_EQ(e->kind, EntryKind::Class) << name;
        EXPECT_EQ(e->base, base) << name;
        // The base must have been found among the registrations as well as named: a base left
        // unresolved fails here even when its name is right.
        EXPECT_TRUE(e->unresolvedBase.empty()) << name;
    }
    for (const char* name : {"RelationType", "EaseType", "TweenPropType"})
        EXPECT_EQ(reg.Find(std::string("UIToolkit.") + name)->kind, EntryKind::Enum) << name;
    // Eight delegate constructors in the module, then sub-modules on the class
    // tables of the pool, the factory and the package.
    std::map<std::string, std::vector<std::string>> delegates;
    // rfind at position 0 is a test for a prefix, so 'UIToolkit' and sub-modules such as
    // 'UIToolkit.Package' are both collected. The map sorts the modules, but within a module the
    // names stay in registration order, and the comparison below depends on that order.
    for (const auto& e : reg.entries)
        if (e.kind == EntryKind::Delegate && e.module.rfind("UIToolkit", 0) == 0) delegates[e.module].push_back(e.name);
    EXPECT_EQ(delegates, (std::map<std::string, std::vector<std::string>>{
                             {"UIToolkit",
                              {"EventCallback", "EventCallback0", "ListItemRenderer", "ListItemProvider",
                               "PlayCompleteCallback", "TransitionHook", "TweenCallback", "TweenUpdateCallback"}},
                             {"UIToolkit.ObjectPool", {"InitCallback"}},
                             {"UIToolkit.ObjectFactory", {"ComponentCreator", "LoaderCreator"}},
                             {"UIToolkit.Package", {"LoadResource", "CreateObjectCallback"}},
                         }));
    // The sub-modules are the class tables themselves; the six delegates of no
    // toolkit kind are gone, their callbacks take plain functions.
    EXPECT_TRUE(s.Eval<bool>("return type(UIToolkit.ObjectPool.New) == 'function' and "
                             "type(UIToolkit.ObjectPool.InitCallback) == 'function'"));
    // An unknown field of a Lua table reads nil, so each of these names must be absent from the
    // module table itself.
    for (const char* gone : {"LoadCompleteCallback", "LoadFailedCallback", "WindowHook", "WindowUpdate",
                             "DragEndCallback", "DropCallback"})
        EXPECT_TRUE(s.Eval<bool>(std::string("return UIToolkit.") + gone + " == nil")) << gone;
    // A member found through the base chain: the event half of every object.
    EXPECT_EQ(s.Eval<std::string>("return type(UIToolkit.Button.AddEventListener)"), "function");
    EXPECT_EQ(s.Eval<std::string>("return tostring(UIToolkit.Button.New())"), "UIToolkit.Button");
}

TEST_F(UIToolkitWrap, AScriptBuildsATreeAndTheTreeRefusesCycles) {
    s.Do(R"(
        c = UIToolkit.Component.New() c.name = 'c'
        b = UIToolkit.Button.New() b.name = 'ok' b.title = 'OK'
        inner = UIToolkit.Group.New() inner.name = 'inner'
        c:AddChild(inner) inner:AddChild(b)
    )");
    // rawequal bypasses any __eq, so the path lookup must return the very same Lua value the
    // script created, not a second wrapper of the same host object. The dotted path goes down one
    // child name per step.
    EXPECT_TRUE(s.Eval<bool>("return rawequal(c:GetChildByPath('inner.ok'), b) and c:GetChild('inner') == inner"));
    // The title set on the button is also its text, and numChildren is 1 because it counts direct
    // children: c holds inner, while the button is one level further down.
    EXPECT_EQ(s.Eval<std::string>("return b.text .. ' ' .. b.parent.name .. ' ' .. c.numChildren"), "OK inner 1");
    // With c above inner above b, the three bodies try the object itself, its parent and its
    // grandparent, so the check has to walk up the whole chain and not look at the direct parent
    // alone.
    for (const char* body : {"c:AddChild(c)", "inner:AddChild(c)", "b:AddChild(c)"})
        EXPECT_EQ(s.Err(body), "AddChild: an object cannot contain itself") << body;
    EXPECT_EQ(s.Err("c:AddChild(UIToolkit.Root.inst)"), "AddChild: a root cannot be a child");
    EXPECT_EQ(s.Err("c:AddChild(nil)"), "AddChild: an object expected, got nil");
    // A class table is a Lua table and not an object, so the argument check refuses it before the
    // host call. A nil gets through that check, and AddChild reports it in its own words.
    EXPECT_EQ(s.Err("c:AddChild(UIToolkit.Controller)"),
              "bad argument #2 to 'UIToolkit.Component.AddChild' (UIToolkit.Object expected, got table)");
    // The number given to text is accepted, since the script gets past it and fails at x. The
    // message names Object.x although c is a Component: it uses the class that registers the
    // property.
    EXPECT_EQ(s.Err("c.text = 5 c.x = 'a'"), "bad argument #2 to 'UIToolkit.Object.x' (number expected, got string)");
    // The data slot keeps script values.
    EXPECT_EQ(s.Eval<int>("b.data = { n = 4 } return b.data.n"), 4);
    EXPECT_EQ(s.Eval<std::string>("local f = UIToolkit.TextFormat.New() f.size = 30 f.color = Color(1, 0, 0, 1) "
                                  "local t = UIToolkit.TextField.New() t.textFormat = f "
                                  "return t.fontSize .. ' ' .. t.color.r .. ' ' .. t.color.g"),
              "30 1 0");
}

TEST_F(UIToolkitWrap, ListenersSeeClicksAndMayStopThemBubbling) {
    // The names are globals on purpose: later chunks set stop, dispose btn and read kept and log.
    // The handler tests stop at the time of the click, so the same listener serves both the
    // bubbling and the stopped case.
    s.Do(R"(
        log = {}
        w = UIToolkit.Window.New() w.name = 'w'
        pane = UIToolkit.Component.New() pane.name = 'pane' pane:SetSize(400, 300)
        btn = UIToolkit.Button.New() btn.name = 'btn' btn:SetSize(100, 50) btn:SetXY(10, 10)
        pane:AddChild(btn) w.contentPane = pane
        w.onShown = function() log[#log + 1] = 'shown' end
        w.onHide = function() log[#log + 1] = 'hide' end
        btn:AddEventListener('onClick', function(ctx)
            log[#log + 1] = ctx.type .. ' ' .. ctx.sender.name .. ' ' .. ctx.touchId
            kept = ctx
            if stop then ctx:StopPropagation() end
        end)
        pane:AddEventListener('onClick', function(ctx) log[#log + 1] = 'pane ' .. ctx.initiator.name end)
        w:Show()
    )");
    {
        // The driver observes the root: it goes before the root is reset below.
        Host::UITestDriver driver;
        auto* btn = s.Eval<Host::UIObject*>("return btn");
        // The driver is given the button's path, so the host pointer is checked before path() is
        // called on it.
        ASSERT_TRUE(btn);
        ASSERT_TRUE(driver.Click(btn->path()));
        s.Do("stop = true");
        ASSERT_TRUE(driver.Click(btn->path()));
        s.Do("w:Hide()");
    }
    // The first click reaches the button and then the pane, whose context still names the button
    // as initiator. For the second click stop is set, so the pane's entry is absent and 'hide'
    // follows directly.
    EXPECT_EQ(s.Eval<std::string>("return table.concat(log, ',')"),
              "shown,onClick btn 0,pane btn,onClick btn 0,hide");
    // An event kept after its object is gone reads nil, not freed memory.
    s.Do("btn:Dispose() pane:RemoveChildren() btn = nil pane = nil w.contentPane = nil w = nil");
    // Order matters here: the script lets go of its variables first, then a full collection
    // releases what they held, and then the root is reset. A variable left set would keep its
    // object alive, and kept.sender would not be nil.
    s.state.GC(LUA_GCCOLLECT, 0);
    Host::UIRoot::Reset();
    EXPECT_TRUE(s.Eval<bool>("return kept.sender == nil and kept.type == 'onClick'"));
}

TEST_F(UIToolkitWrap, AListAsksTheScriptToFillItsRows) {
    // The count is set last because setting it fills the rows; the resource and the renderer have
    // to be in place by then. The renderer's index starts at 0, so three rows read 'item 0' to
    // 'item 2'.
    s.Do(R"(
        list = UIToolkit.List.New()
        list.defaultItem = UIToolkit.Package.GetItemURL('t', 'row')
        list.itemRenderer = function(i, row) row:GetChild('label').text = 'item ' .. i end
        list.numItems = 3
    )");
    EXPECT_EQ(s.Eval<std::string>("local out = {} for i = 0, list.numChildren - 1 do "
                                  "out[#out + 1] = list:GetChildAt(i):GetChild('label').text end "
                                  "return table.concat(out, ',')"),
              "item 0,item 1,item 2");
    // The type is checked at the assignment and not when a row is drawn, so the error points at
    // the faulty line of the script.
    EXPECT_EQ(s.Err("list.itemRenderer = 5"),
              "bad argument #2 to 'UIToolkit.List.itemRenderer' (UIToolkit.ListItemRenderer expected, got number)");
}

TEST_F(UIToolkitWrap, AListsItemProviderChoosesRowResources) {
    // The table given after the function is passed back as its first argument, self. For index 1
    // the provider returns the panel's address; for the others it returns an empty string, which
    // makes the list use defaultItem. Three rows are thus row, panel, row.
    s.Do(R"(
        list = UIToolkit.List.New()
        list.defaultItem = UIToolkit.Package.GetItemURL('t', 'row')
        asked = {}
        list.itemProvider = UIToolkit.ListItemProvider(function(self, i)
            asked[#asked + 1] = i
            if i == self.special then return UIToolkit.Package.GetItemURL('t', 'panel') end
            return ''
        end, { special = 1 })
        list.numItems = 3
    )");
    EXPECT_EQ(s.Eval<std::string>("local out = {} for i = 0, list.numChildren - 1 do "
                                  "out[#out + 1] = list:GetChildAt(i).name end return table.concat(out, ',')"),
              "row,panel,row");
    // A lower bound, since the list may ask for the same row more than once; an exact count would
    // tie the test to how often it does.
    EXPECT_TRUE(s.Eval<bool>("return #asked >= 3 and list.itemProvider ~= nil"));
    // A plain function works as well; nil takes the provider away.
    s.Do("list.itemProvider = function(i) return UIToolkit.Package.GetItemURL('t', 'panel') end "
         "list:RefreshVirtualList()");
    EXPECT_EQ(s.Eval<std::string>("return list:GetChildAt(0).name .. list:GetChildAt(2).name"), "panelpanel");
    // Emptying the list before setting one row makes the row anew. The result is the default
    // resource, so the provider that chose the panel is no longer asked.
    s.Do("list.itemProvider = nil list.numItems = 0 list.numItems = 1");
    EXPECT_EQ(s.Eval<std::string>("return list:GetChildAt(0).name"), "row");
    // Level 0 keeps Lua from putting the chunk name and line before the message, which is why it
    // can be compared exactly. Raising the count makes the list ask for a new row, and the error
    // leaves through that assignment.
    EXPECT_EQ(s.Err("list.itemProvider = UIToolkit.ListItemProvider(function() error('no rows', 0) end) "
                    "list.numItems = 2"),
              "no rows");
    // A function without a return statement gives nil, and nil is not accepted as 'use the
    // default': a provider that has no choice to make must return an empty string.
    EXPECT_EQ(s.Err("list.itemProvider = function() end list.numItems = 3"),
              "bad result of 'UIToolkit.ListItemProvider' (string expected, got nil)");
}

TEST_F(UIToolkitWrap, EachSubModuleCallbackIsCalledByItsHostOperation) {
    // The pool part runs before the row gets its extension, so its rows add no 'component' entry
    // to the log. The extension must in turn be set before CreateObject, which asks the creator
    // while it builds the object.
    s.Do(R"(
        log = {}
        local function add(text) log[#log + 1] = text end
        pool = UIToolkit.ObjectPool.New()
        pool.initCallback = UIToolkit.ObjectPool.InitCallback(function(obj) add('init ' .. obj.name) end)
        local row = pool:GetObject(UIToolkit.Package.GetItemURL('t', 'row'))
        pool:ReturnObject(row)
        pool:GetObject(UIToolkit.Package.GetItemURL('t', 'row'))

        UIToolkit.ObjectFactory.SetPackageItemExtension(UIToolkit.Package.GetItemURL('t', 'row'),
            UIToolkit.ObjectFactory.ComponentCreator(function() add('component') return UIToolkit.Button.New() end))
        made = UIToolkit.Package.CreateObject('t', 'row')
        UIToolkit.ObjectFactory.SetLoaderExtension(UIToolkit.ObjectFactory.LoaderCreator(function()
            add('loader') local l = UIToolkit.Loader.New() l.name = 'scripted' return l end))
        loader = UIToolkit.ObjectFactory.NewLoader()

        local files = { ['scripted/p.json'] = '{"id":"s01","name":"s","components":[{"name":"c","width":7}]}' }
        pkg = UIToolkit.Package.AddPackage('scripted/p', UIToolkit.Package.LoadResource(function(name, ext)
            add('load ' .. name .. ext) return files[name .. ext] or '' end))
        UIToolkit.Package.CreateObjectAsync('s', 'c', UIToolkit.Package.CreateObjectCallback(function(obj)
            add('created ' .. obj.name .. ' ' .. obj.width) end))
    )");
    // The init callback ran for both GetObject calls, although the row was returned in between.
    // The loader receives the name and the extension as separate arguments, and the asynchronous
    // creation has already called back by the time the log is read.
    EXPECT_EQ(s.Eval<std::string>("return table.concat(log, ',')"),
              "init row,init row,component,loader,load scripted/p.json,created c 7");
    EXPECT_EQ(s.Eval<std::string>("return tostring(made) .. ' ' .. loader.name .. ' ' .. pkg.name"),
              "UIToolkit.Button scripted s");
    // An error inside a script callback reaches the script that started the host operation.
    EXPECT_EQ(s.Err("UIToolkit.Package.CreateObjectAsync('s', 'c', function() error('late', 0) end)"), "late");
    // Passing nil removes an extension. The same address then gives a plain Component again, where
    // the script's creator had made a Button.
    s.Do("UIToolkit.ObjectFactory.SetPackageItemExtension(UIToolkit.Package.GetItemURL('t', 'row'), nil) "
         "UIToolkit.ObjectFactory.SetLoaderExtension(nil)");
    EXPECT_EQ(s.Eval<std::string>("return tostring(UIToolkit.Package.CreateObject('t', 'row'))"), "UIToolkit.Component");
}

TEST_F(UIToolkitWrap, ControllersTransitionsAndTweensRunForScripts) {
    s.Do(R"(
        panel = UIToolkit.Package.CreateObject('t', 'panel')
        con = panel:GetController('con')
        fade = panel:GetTransition('fade')
        box = panel:GetChild('box')
    )");
    EXPECT_TRUE(s.Eval<bool>("return con.pageCount == 2 and con.selectedIndex == 0 and fade.name == 'fade'"));
    // The box is assigned to page 1 of the controller, so it is hidden while page 0 is selected
    // and appears when the script selects page 1.
    EXPECT_FALSE(s.Eval<Host::UIObject*>("return box")->displayed());
    s.Do("con.selectedIndex = 1");
    EXPECT_TRUE(s.Eval<Host::UIObject*>("return box")->displayed());
    // A part keeps its object: the controller still works after the script dropped the panel.
    s.Do("panel = nil box = nil collectgarbage()");
    // The collection has run with no script variable left for the panel, yet the controller
    // accepts the page change and remembers page 1 as the previous one.
    EXPECT_EQ(s.Eval<int>("con.selectedIndex = 0 return con.previousIndex"), 1);

    s.Do("done = 0 fade:Play(function() done = done + 1 end)");
    EXPECT_TRUE(s.Eval<bool>("return fade.playing"));
    // Three steps of 0.5 s make 1.5 s, longer than the one-second fade, so the fade would have
    // ended if time had reached it.
    for (int i = 0; i < 3; ++i) Host::UIRoot::inst().Advance(0.5f);
    EXPECT_EQ(s.Eval<int>("return done"), 0) << "the panel is not on stage; transitions advance with their owner";
    // The script dropped its panel variable earlier and gets the panel back through the
    // controller's parent. Once it is on the root, the same 1.5 s finish the fade, and the
    // callback runs exactly once.
    s.Do("UIToolkit.Root.inst:AddChild(con.parent)");
    for (int i = 0; i < 3; ++i) Host::UIRoot::inst().Advance(0.5f);
    EXPECT_EQ(s.Eval<int>("return done"), 1);

    s.Do(R"(
        steps = 0
        tw = UIToolkit.Tweens.To(0, 10, 1):SetEase(UIToolkit.EaseType.Linear)
            :OnUpdate(function(t) steps = steps + 1 end):OnComplete(function() finished = true end)
    )");
    // Half of a linear one-second tween from 0 to 10 gives 5. The next 0.6 s bring the total to
    // 1.1 s, past the end, so the tween completes; the two updates explain the lower bound of 2 on
    // steps.
    Host::UITweens::Update(0.5f);
    EXPECT_FLOAT_EQ(s.Eval<float>("return tw.value.x"), 5.0f);
    Host::UITweens::Update(0.6f);
    EXPECT_TRUE(s.Eval<bool>("return finished == true and tw.completed and steps >= 2"));
    // An object's own tween drives its property.
    s.Do("o = UIToolkit.Object.New() o.alpha = 0 ft = o:TweenFade(1, 1):SetEase(UIToolkit.EaseType.Linear)");
    // A quarter of a one-second linear fade from 0 to 1 leaves alpha at 0.25, and the tween's own
    // value must agree with the property it drives.
    Host::UITweens::Update(0.25f);
    EXPECT_FLOAT_EQ(s.Eval<float>("return o.alpha"), 0.25f);
    EXPECT_TRUE(s.Eval<bool>("return UIToolkit.Tweens.IsTweening(o) and ft.target == o and ft.value.vec2.x == o.alpha"));
    EXPECT_EQ(s.Err("tw:SetEase(3)"),
              "bad argument #2 to 'UIToolkit.Tweener.SetEase' (UIToolkit.EaseType expected, got number)");
}

TEST_F(UIToolkitWrap, ComboBoxesMovieClipsAndGraphsForScripts) {
    s.Do(R"(
        box = UIToolkit.ComboBox.New()
        box.items = { 'a', 'b', 'c' }
        box.values = { 'x', 'y', 'z' }
        box.selectedIndex = 1
        clip = UIToolkit.MovieClip.New()
        clip:SetPlaySettings()
        g = UIToolkit.Graph.New() g:SetSize(100, 100)
        g:DrawRegularPolygon(4, 1, Color(1, 1, 1, 1), Color(0, 0, 0, 1), Color(1, 0, 0, 1))
    )");
    // selectedIndex counts from 0 and picks 'y', the second value, while the items come back as a
    // Lua table counted from 1, so items[3] is 'c'.
    EXPECT_EQ(s.Eval<std::string>("return box.value .. ' ' .. #box.items .. ' ' .. box.items[3]"), "y 3 c");
    EXPECT_EQ(s.Eval<std::string>("return clip.frames .. ' ' .. tostring(clip.looping)"), "0 true");
    EXPECT_EQ(s.Eval<int>("return #g:polygonPoints()"), 4);
    // In a 100 by 100 graph the centre is (50, 50) and the radius 50, and the first corner lies
    // straight above the centre: (50, 0).
    EXPECT_EQ(s.Eval<std::string>("local p = g:polygonPoints()[1] return p.x .. ' ' .. p.y"), "50 0");
    EXPECT_EQ(s.Err("box.items = 5"),
              "bad argument #2 to 'UIToolkit.ComboBox.items' (table expected, got number)");
}

TEST_F(UIToolkitWrap, APackageHandleOutlivesItsPackageWithAScriptError) {
    s.Do("p = UIToolkit.Package.GetByName('t')");
    EXPECT_EQ(s.Eval<std::string>("return p.id .. ' ' .. p.name"), "t01 t");
    EXPECT_TRUE(s.Eval<bool>("return UIToolkit.Package.RemovePackage('t01')"));
    // The handle remembers the id, so the message can still name the package after it is gone. A
    // lookup by name gives nil instead of raising an error.
    EXPECT_EQ(s.Err("return p.name"), "UIToolkit.Package: the package 't01' has been removed");
    EXPECT_TRUE(s.Eval<bool>("return UIToolkit.Package.GetByName('t') == nil"));
}

} // namespace
