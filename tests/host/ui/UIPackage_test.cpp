/*
 * Checks how UI packages are added, looked up, used and removed, whether they come from a built-in
 * resource path, inline JSON or a packed asset bundle. The static UIPackage calls share one
 * registry, which the fixture empties around each test, so tests can reuse ids and names. Failures
 * are observed twice: as a null or false result, and as text the fixture's log handler collects in
 * errors. The bundle tests pack and load a real bundle in a temporary directory, and the toolkit
 * settings then decide whether it may be added and whether removal unloads it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/bundle/AssetBundle.h"
#include "host/bundle/Assets.h"
#include "host/bundle/Packer.h"
#include "tests/host/ui/UITestSupport.h"
#include "tests/support/TempDir.h"

using namespace Host;
using UITest::UIFixture;

namespace {

const char* TINY = R"({"id":"t01","name":"tiny",
  "dependencies":[{"id":"x9","name":"common"}],
  "images":[{"id":"i0","name":"dot","file":"dot"}],
  "components":[{"id":"c0","name":"panel","width":100,"height":50,
     "children":[{"type":"text","name":"label","text":"hi"},{"type":"loader","name":"icon","url":"ui://tiny/dot"}]}]})";

} // namespace

class UIPackageTest : public UIFixture {};

TEST_F(UIPackageTest, SamplePackageAddsFromBuiltInPathAndRemovesByThatPath) {
    auto* pkg = UIPackage::AddPackage("UI/init/init");
    ASSERT_NE(pkg, nullptr) << (errors.empty() ? "" : errors.front());
    EXPECT_EQ(pkg->name(), "init");
    EXPECT_EQ(UIPackage::GetByName("init"), pkg);
    EXPECT_EQ(UIPackage::GetById(pkg->id()), pkg);
    EXPECT_EQ(UIPackage::AddPackage("UI/init/init"), pkg) << "a second add returns the loaded package";
    // Still one entry after two adds, so the second call registered nothing.
    EXPECT_EQ(UIPackage::GetPackages().size(), 1u);

    auto obj = UIPackage::CreateObject("init", "init_window");
    ASSERT_TRUE(obj);
    auto* bg = dynamic_cast<UIComponent&>(*obj).GetChild<UIImage>("bg");
    ASSERT_NE(bg, nullptr);
    ASSERT_TRUE(bg->texture) << "the package image comes from the resources next to the description";
    EXPECT_EQ(bg->texture->width(), 4);

    EXPECT_TRUE(UIPackage::RemovePackage("UI/init/init"));
    EXPECT_EQ(UIPackage::GetByName("init"), nullptr);
    EXPECT_EQ(UIPackage::CreateObject("init", "init_window"), nullptr);
    // Both lookups above miss, yet a single error is expected in total; the removal itself must
    // log nothing.
    EXPECT_TRUE(errors.size() == 1u && errors[0].find("not loaded") != std::string::npos);
}

TEST_F(UIPackageTest, RemoveByIdAndByNameAndUnknownKeyIsAnError) {
    ASSERT_TRUE(AddJson(TINY));
    EXPECT_TRUE(UIPackage::RemovePackage("t01"));
    // The package has to be added again because the removal by id took it out of the registry; the
    // same id and name are free for reuse at once.
    ASSERT_TRUE(AddJson(TINY));
    EXPECT_TRUE(UIPackage::RemovePackage("tiny"));
    EXPECT_FALSE(UIPackage::RemovePackage("tiny"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("'tiny' is not loaded"), std::string::npos);
}

TEST_F(UIPackageTest, DependencyRecordsKeepTheirKeys) {
    auto* pkg = AddJson(TINY);
    ASSERT_TRUE(pkg);
    ASSERT_EQ(pkg->dependencies().size(), 1u);
    // No package called common is loaded here and the add still succeeds: a dependency is kept as
    // a record and need not be present.
    EXPECT_EQ(pkg->dependencies()[0].at("name"), "common");
}

TEST_F(UIPackageTest, UrlsResolveByNameAndById) {
    auto* pkg = AddJson(TINY);
    ASSERT_TRUE(pkg);
    EXPECT_EQ(UIPackage::GetItemByURL("ui://tiny/panel"), pkg->GetItem("panel"));
    EXPECT_EQ(UIPackage::GetItemByURL("ui://t01c0"), pkg->GetItem("panel"));
    EXPECT_EQ(UIPackage::GetItemByURL("ui://t01i0"), pkg->GetItem("dot"));
    EXPECT_EQ(UIPackage::GetItemByURL("ui://tiny/none"), nullptr);
    EXPECT_EQ(UIPackage::GetItemByURL("ui://other/panel"), nullptr);
    EXPECT_EQ(UIPackage::GetItemByURL("tiny/panel"), nullptr);
    auto obj = UIPackage::CreateObjectFromURL("ui://t01c0");
    ASSERT_TRUE(obj);
    EXPECT_EQ(obj->name, "panel");
    // The object was requested by ids, but its resourceURL is in the name form, so code comparing
    // these URLs must expect names.
    EXPECT_EQ(obj->resourceURL, "ui://tiny/panel");
}

// Each row pairs a faulty description with a fragment of its message. All rows are well-formed
// JSON, since AddJson parses the text before the package code sees it; malformed text is covered
// by the file test further down.
TEST_F(UIPackageTest, BadDescriptionsAreRefusedWithAClearError) {
    struct Case {
        const char* json;
        const char* error;
    } cases[] = {
        {R"([1,2])", "must be a JSON object"},
        {R"({"name":"x"})", "needs a text \"id\" and \"name\""},
        {R"({"id":"a","name":"x","components":{}})", "\"components\" must be a list"},
        {R"({"id":"a","name":"x","components":[{"id":"c"}]})", "has no name"},
        {R"({"id":"a","name":"x","components":[{"name":"c"},{"name":"c"}]})", "two items named 'c'"},
        {R"({"id":"a","name":"x","images":[{"name":"i","id":5}]})", "type must be string"},
        {R"({"id":"a","name":"x","dependencies":{"name":"y"}})", "\"dependencies\" must be a list"},
    };
    for (const auto& c : cases) {
        // Clearing here makes the count below belong to this row alone.
        errors.clear();
        EXPECT_EQ(AddJson(c.json), nullptr) << c.json;
        ASSERT_EQ(errors.size(), 1u) << c.json;
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    }
    // A refused description must leave nothing behind in the registry, not even a partly read
    // package.
    EXPECT_TRUE(UIPackage::GetPackages().empty());
}

// The package itself is accepted, because the contents of a component are only checked when an
// object is created from it. The component loop contains itself through src, so creation has to
// detect that and stop instead of recursing without end.
TEST_F(UIPackageTest, BrokenComponentsFailAtCreationWithoutCrashing) {
    ASSERT_TRUE(AddJson(R"({"id":"b1","name":"broken","components":[
        {"name":"loop","children":[{"src":"loop"}]},
        {"name":"odd","children":[{"type":"wheel"}]},
        {"name":"colour","children":[{"type":"text","color":"red"}]},
        {"name":"typed","children":[{"type":"image","x":"left"}]},
        {"name":"pivot","children":[{"type":"image","pivot":["a","b"]}]},
        {"name":"kids","children":{"a":1}}]})"));
    for (const char* com : {"loop", "odd", "colour", "typed", "pivot", "kids"}) {
        errors.clear();
        EXPECT_EQ(UIPackage::CreateObject("broken", com), nullptr) << com;
        // One error per attempt: the failure is reported once and yields null, not a partly built
        // component.
        EXPECT_EQ(errors.size(), 1u) << com;
    }
}

TEST_F(UIPackageTest, MalformedJsonFileIsLoggedAndNothingIsAdded) {
    TestSupport::TempDir dir;
    std::filesystem::create_directories(dir / "UI");
    // The text breaks off after the name key, so parsing fails. The stream is a temporary that
    // closes at the end of this statement, which puts the content on disk before AddPackage reads
    // it.
    std::ofstream(dir / "UI/bad.json") << "{\"id\": \"x\", \"name\": ";
    // Paths now resolve against the temporary directory; the fixture's TearDown sets the root
    // back.
    Resources::SetRoot(dir.str());
    EXPECT_EQ(UIPackage::AddPackage("UI/bad"), nullptr);
    EXPECT_EQ(UIPackage::AddPackage("UI/missing"), nullptr);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("not valid JSON"), std::string::npos);
    EXPECT_NE(errors[1].find("no description"), std::string::npos);
}

TEST_F(UIPackageTest, AnotherPackageOfTheSameNameIsRefused) {
    ASSERT_TRUE(AddJson(TINY));
    EXPECT_EQ(AddJson(R"({"id":"t02","name":"tiny"})"), nullptr);
    EXPECT_EQ(UIPackage::GetByName("tiny")->id(), "t01");
}

class UIPackageBundleTest : public UIFixture {
protected:
    // Packs TINY as the text asset package, next to a 1x1 texture named dot, and loads the result.
    // The bundle name ui/tiny doubles as its relative path below the output directory.
    std::shared_ptr<AssetBundle> PackAndLoad() {
        nlohmann::json description = {
            {"bundles",
             {{"ui/tiny",
               {{"assets",
                 {{{"name", "package"}, {"text", TINY}},
                  {{"name", "dot"}, {"kind", "texture"}, {"json", {{"width", 1}, {"height", 1}, {"rgba", {1, 2, 3, 255}}}}}}}}}}}};
        auto r = BundlePacker::Build(description, dir.str(), (dir / "out").string());
        // EXPECT is used because ASSERT returns without a value and so cannot appear in a function
        // that returns one.
        EXPECT_TRUE(r.ok());
        return AssetBundle::LoadFromFile((dir / "out" / "ui/tiny").string());
    }
    void TearDown() override {
        // Loaded bundles are tracked outside the test object, so they are dropped here before the
        // next test packs ui/tiny again.
        AssetBundle::UnloadAllAssetBundles(true);
        UIFixture::TearDown();
    }
    // Destroyed with the test object, after TearDown, so the bundles are unloaded before their
    // files' directory goes away.
    TestSupport::TempDir dir;
};

TEST_F(UIPackageBundleTest, PackageFromBundleShowsItsImages) {
    auto bundle = PackAndLoad();
    ASSERT_TRUE(bundle);
    auto* pkg = UIPackage::AddPackage(bundle);
    ASSERT_TRUE(pkg);
    EXPECT_EQ(pkg->source(), "ui/tiny");
    auto obj = std::dynamic_pointer_cast<UIComponent>(UIPackage::CreateObject("tiny", "panel"));
    ASSERT_TRUE(obj);
    auto* icon = obj->GetChild<UILoader>("icon");
    ASSERT_TRUE(icon && icon->texture());
    // The packed pixel is 1, 2, 3, 255, so a green value of 2 shows that it survived packing,
    // loading and lookup through the loader's URL.
    EXPECT_EQ(icon->texture()->GetPixel(0, 0).g, 2);
    EXPECT_EQ(UIPackage::AddPackage(bundle), pkg);
}

TEST_F(UIPackageBundleTest, RemovingKeepsTheBundleWhileUnloadingIsOff) {
    UIToolkitSettings::SetAutoUnloadPackageBundles(false);
    auto bundle = PackAndLoad();
    ASSERT_TRUE(UIPackage::AddPackage(bundle));
    EXPECT_TRUE(UIPackage::RemovePackage("tiny"));
    EXPECT_TRUE(bundle->isLoaded());
    EXPECT_EQ(AssetBundle::FindLoaded("ui/tiny"), bundle);
}

TEST_F(UIPackageBundleTest, RemovingUnloadsTheBundleWhenUnloadingIsOn) {
    auto bundle = PackAndLoad();
    ASSERT_TRUE(UIPackage::AddPackage(bundle));
    // No setting is changed in this test: unloading on removal is the default that the fixture's
    // Reset restores.
    EXPECT_TRUE(UIPackage::RemovePackage("t01"));
    EXPECT_FALSE(bundle->isLoaded());
}

TEST_F(UIPackageBundleTest, BundleWithoutDescriptionIsRefused) {
    auto bundle = PackAndLoad();
    // Once unloaded, the bundle object still exists but its description can no longer be read.
    bundle->Unload(false);
    EXPECT_EQ(UIPackage::AddPackage(bundle), nullptr);
    // The typed null pointer selects the bundle overload; it is refused with an error of its own,
    // which makes two in all.
    EXPECT_EQ(UIPackage::AddPackage(std::shared_ptr<AssetBundle>()), nullptr);
    EXPECT_EQ(errors.size(), 2u);
}

TEST_F(UIPackageBundleTest, WithBundlePackagesOffOnlyBuiltInPackagesAreAdded) {
    UIToolkitSettings::SetBundlePackagesEnabled(false);
    std::vector<std::string> warnings;
    // The fixture collects only errors and exceptions, and this refusal is a warning, so the test
    // needs its own handler.
    int id = Debug::AddLogMessageHandler([&](const std::string& text, const std::string&, LogType type) {
        if (type == LogType::Warning) warnings.push_back(text);
    });
    auto bundle = PackAndLoad();
    ASSERT_TRUE(bundle);
    EXPECT_EQ(UIPackage::AddPackage(bundle), nullptr);
    EXPECT_FALSE(UIPackage::GetByName("tiny"));
    EXPECT_TRUE(bundle->isLoaded()) << "the refused bundle is left as it was";
    EXPECT_TRUE(UIPackage::AddPackage("UI/init/init")) << "built-in packages are added either way";
    // The handler refers to the local warnings vector, so it must be removed before that goes out
    // of scope.
    Debug::RemoveLogMessageHandler(id);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("ui/tiny"), std::string::npos);
    UIToolkitSettings::SetBundlePackagesEnabled(true);
    // The same bundle is accepted once the setting is back on, so the earlier refusal left no
    // lasting mark on it.
    EXPECT_TRUE(UIPackage::AddPackage(bundle));
}
