/*
 * Loads the sample UI packages of the source tree and checks that they hold what code looks up by
 * name. The console package is added from the built-in resources, while the wait and map packages
 * go through a full bundle build first. Components are then created, shown and stepped with the
 * fixture's driver, so a child, controller or transition renamed in the content fails here.
 */
#include <gtest/gtest.h>

#include "host/bundle/AssetBundle.h"
#include "host/bundle/Packer.h"
#include "tests/host/ui/UITestSupport.h"
#include "tests/support/TempDir.h"

using namespace Host;
using UITest::UIFixture;

class UISamplePackages : public UIFixture {
protected:
    void TearDown() override {
        // Bundles are not covered by the fixture's own cleanup, so they are unloaded here first.
        AssetBundle::UnloadAllAssetBundles(true);
        UIFixture::TearDown();
    }
};

TEST_F(UISamplePackages, ConsoleHasTheNamedContentTheShellLooksUp) {
    auto* pkg = UIPackage::AddPackage("VornConsole/VornConsole");
    ASSERT_TRUE(pkg) << (errors.empty() ? "" : errors.front());
    auto w = ShowComponent("VornConsole", "panel");
    // These paths start at the content pane, panel, and must match the package letter for letter,
    // fliter_com included; correcting a spelling on one side only would break the lookup.
    for (const char* path : {"panel/bg", "panel/list", "panel/clear_btn", "panel/collapse_btn", "panel/info_btn",
                             "panel/warn_btn", "panel/error_btn", "panel/setting_btn", "panel/hide_btn", "panel/menu_show_btn",
                             "panel/menu_hide_btn", "panel/fliter_com/input_text", "panel/cmd_com/input_text",
                             "panel/cmd_com/send_btn", "panel/minimize_com/info_text", "panel/minimize_com/warn_text",
                             "panel/minimize_com/error_text", "panel/minimize_com/fps_text"})
        EXPECT_NE(driver->Find(path), nullptr) << path;
    // Page 0 is the state each controller must have right after the window is shown.
    for (const char* c : {"window", "menu", "transparent"}) EXPECT_EQ(driver->Page("panel", c), 0) << c;
    EXPECT_EQ(driver->Page("panel/minimize_com", "systemInfo"), 0);
    auto* list = driver->Find<UIList>("panel/list");
    ASSERT_TRUE(list->scrollPane()->scrollBar);
    EXPECT_TRUE(list->scrollPane()->scrollBar->GetController("transparent"));
    // The renderer does nothing because only the structure of a row, as the package defines it, is
    // checked below.
    list->itemRenderer = [](int, UIObject&) {};
    list->setNumItems(100);
    auto* row = dynamic_cast<UIComponent*>(list->GetChildAt(0));
    ASSERT_TRUE(row);
    for (const char* c : {"color", "type", "group", "selected", "transparent"}) EXPECT_TRUE(row->GetController(c)) << c;
    for (const char* c : {"content_text", "count_text", "btn_copy"}) EXPECT_TRUE(row->GetChild(c)) << c;

    auto setting = std::dynamic_pointer_cast<UIComponent>(UIPackage::CreateObject("VornConsole", "setting_panel"));
    ASSERT_TRUE(setting);
    EXPECT_EQ(setting->GetController("layout")->pageCount(), 4);
    // Here the path is separated by dots, unlike the slashes the driver's Find takes.
    EXPECT_TRUE(setting->GetChildByPath("title.close_btn"));
    auto* colors = setting->GetChild<UIList>("color_list");
    // One row is enough: it is created from the list's default item, which is what the loop below
    // inspects.
    colors->setNumItems(1);
    auto* colorRow = dynamic_cast<UIComponent*>(colors->GetChildAt(0));
    ASSERT_TRUE(colorRow);
    // The row's images and buttons are numbered from 1 to 12, not from 0.
    for (int i = 1; i <= 12; ++i) {
        EXPECT_TRUE(colorRow->GetChild<UIImage>("color_" + std::to_string(i))) << i;
        EXPECT_TRUE(colorRow->GetChild<UIButton>("color_btn_" + std::to_string(i))) << i;
    }
    auto detail = std::dynamic_pointer_cast<UIComponent>(UIPackage::CreateObject("VornConsole", "detail_panel"));
    ASSERT_TRUE(detail && detail->GetChild("copy_btn") && detail->GetChild("close_btn") && detail->GetController("type"));
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(UIPackage::RemovePackage("VornConsole/VornConsole"));
}

TEST_F(UISamplePackages, WaitPackageComesFromItsBundleAndPlaysItsTransition) {
    TestSupport::TempDir dir;
    // This Build call takes the path of a description file; the bundles land in the temporary
    // directory under their names, such as ui/wait.
    auto r = BundlePacker::Build(std::string(TAVIK_SOURCE_DIR) + "/content/bundles/build.json", dir.str());
    ASSERT_TRUE(r.ok());
    auto bundle = AssetBundle::LoadFromFile((dir / "ui/wait").string());
    ASSERT_TRUE(bundle);
    ASSERT_TRUE(UIPackage::AddPackage(bundle));
    auto w = ShowComponent("wait", "wait_tcp_window", 100);
    auto* t = w->contentPane()->GetTransition("ani_t0");
    ASSERT_TRUE(t);
    t->Play();
    // Thirty steps of 1/60 are half a second: the spinner has faded in by then, but the transition
    // still runs.
    driver->Step(30, 1.0f / 60);
    EXPECT_NEAR(driver->Find("wait_tcp_window/spinner")->alpha, 1, 1e-4);
    EXPECT_TRUE(t->playing());
    // With these 31 steps the total is 61/60, just over one second. The one step beyond 60 keeps
    // rounding in the summed times from leaving the transition short of its end.
    driver->Step(31, 1.0f / 60);
    EXPECT_FALSE(t->playing());
    EXPECT_FLOAT_EQ(driver->Find("wait_tcp_window/spinner")->scaleX(), 1.2f);

    auto map = AssetBundle::LoadFromFile((dir / "ui/map").string());
    ASSERT_TRUE(map);
    // The map package only has to be accepted; nothing is created from it.
    EXPECT_TRUE(UIPackage::AddPackage(map));
}
