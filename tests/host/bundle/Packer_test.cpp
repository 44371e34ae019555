// The packer: every asset kind round-trips through a packed bundle; the
// manifest holds full transitive dependencies; cycles and bad input are
// refused before anything is written; the mapping file and the script bundles
// have the shapes their readers expect.
#include <gtest/gtest.h>

#include <cmath>
#include <unzip.h>

#include <nlohmann/json.hpp>

#include "BundleTestUtil.h"
#include "host/bundle/AssetBundle.h"
#include "host/bundle/AssetCodec.h"
#include "host/bundle/Packer.h"
#include "support/TempDir.h"

namespace {

using namespace Host;
using BundleTest::LogCapture;
using nlohmann::json;
namespace fs = std::filesystem;

// Gives each test its own source and output folder under a temporary directory, on top of the host
// state that HostFixture resets. A test writes inputs below src, calls Pack, then looks at the
// result through Open or WrittenFiles.
class Packer : public BundleTest::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        src = m_dir.path() / "src";
        out = m_dir.path() / "out";
        // Only the source folder is created. The output folder is left for the packer to make, so
        // a refused build can be recognised by there being nothing under it.
        fs::create_directories(src);
    }
    // File and folder names in the description are relative to src. Errors come back in the
    // result, and the refusal tests below show that they are logged too.
    BundlePacker::Result Pack(const json& description) {
        return BundlePacker::Build(description, src.string(), out.string());
    }
    std::shared_ptr<AssetBundle> Open(const std::string& bundleName) {
        auto b = AssetBundle::LoadFromFile((out / bundleName).string());
        // A function that returns a value can't use ASSERT_TRUE, so a failed load is recorded here
        // and null is returned. Callers need their own ASSERT before they use the bundle.
        EXPECT_TRUE(b) << bundleName;
        return b;
    }
    std::vector<std::string> WrittenFiles() const {
        std::vector<std::string> files;
        // Iterating a folder that doesn't exist would throw, and a refused build may never have
        // created it. A missing folder counts as no files.
        if (!fs::exists(out)) return files;
        for (const auto& e : fs::recursive_directory_iterator(out))
            if (e.is_regular_file()) files.push_back(fs::relative(e.path(), out).generic_string());
        // Directory iteration has no defined order, so the list is sorted to compare with fixed
        // expectations. The sort is by byte value, which puts "Android" ahead of the lower-case
        // names.
        std::sort(files.begin(), files.end());
        return files;
    }

    // The directory outlives TearDown, as gtest destroys the fixture object only afterwards, so
    // the bundle files still exist while HostFixture unloads the bundles.
    TestSupport::TempDir m_dir;
    fs::path src, out;
};

// Four pixels of four bytes: red, green, blue, then 10, 20, 30, 40. The last has partial alpha, so
// a conversion that dropped or multiplied in the alpha would change the bytes.
std::vector<std::uint8_t> Rgba2x2() {
    return {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 40};
}

TEST_F(Packer, EveryAssetKindRoundTrips) {
    std::string pngError;
    std::vector<std::uint8_t> png;
    // The image is encoded here from known pixels, so the texture checks below can compare against
    // exactly the same bytes.
    ASSERT_TRUE(BundleCodec::EncodePng(2, 2, Rgba2x2(), png, pngError)) << pngError;
    BundleTest::WriteBytes(src / "img.png", png);
    // Six interleaved values in two channels make three sample frames. They include both ends of
    // the 16-bit range, where a conversion would clip or wrap first.
    std::vector<std::int16_t> pcm{0, 16384, -16384, 32767, -32768, 100};
    BundleTest::WriteBytes(src / "beep.wav", BundleCodec::MakeWavPcm16(2, 8000, pcm));
    BundleTest::WriteFile(src / "hello.txt", "\xEF\xBB\xBFhello");
    BundleTest::WriteBytes(src / "blob.bytes", {0, 1, 2, 255});

    // Assets come from a file, from inline JSON or from inline text. Without "name" the file name
    // is used, and without "kind" the extension decides. The same PNG is packed twice under two
    // names, once with raw encoding, so both stored forms must decode to the same pixels.
    json d = {{"bundles",
               {{"all",
                 {{"assets",
                   json::array({
                       {{"file", "hello.txt"}},
                       {{"file", "blob.bytes"}},
                       {{"file", "img.png"}, {"name", "img_png"}},
                       {{"file", "img.png"}, {"name", "img_raw"}, {"encoding", "raw"}},
                       {{"name", "inline_tex"},
                        {"kind", "texture"},
                        {"json", {{"width", 2}, {"height", 2}, {"rgba", Rgba2x2()}}}},
                       {{"file", "beep.wav"}, {"name", "beep"}},
                       {{"name", "Tree"},
                        {"kind", "template"},
                        {"json",
                         {{"name", "Tree"},
                          {"components", json::array({{{"type", "Transform"}, {"fields", {{"x", 1}}}}})},
                          {"children", json::array({{{"name", "Leaf"}, {"active", false}, {"layer", 8}}})}}}},
                       {{"name", "Ground"},
                        {"kind", "material"},
                        {"json",
                         {{"shader", "VornEngine/SequenceFrameUV"},
                          {"renderQueue", 3000},
                          {"properties",
                           {{"_Speed", 0.5},
                            {"_Frames", {{"int", 4}}},
                            {"_Color", {1, 0.5, 0, 1}},
                            {"_MainTex", {{"texture", "img_png"}, {"scale", {2, 3}}}}}}}}},
                       {{"name", "Seq"},
                        {"kind", "shader"},
                        {"json",
                         {{"name", "VornEngine/SequenceFrameUV"},
                          {"properties", json::array({{{"name", "_MainTex"}, {"type", "texture"}}})}}}},
                       {{"name", "ShaderVariants.shadervariants"},
                        {"kind", "shadervariants"},
                        {"json",
                         {{"shaders",
                           json::array({{{"shader", "VornEngine/SequenceFrameUV"},
                                         {"variants", json::array({json::array(), json::array({"FOG_ON"})})}}})}}}},
                       {{"name", "Army"}, {"text", "id,name\n1,spear\n"}},
                   })}}}}}};
    auto r = Pack(d);
    ASSERT_TRUE(r.ok()) << LogCapture::Joined(r.errors);
    auto b = Open("all");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->name(), "all");
    // Names come back in the order of the description rather than sorted, so reordering the list
    // above changes this expectation.
    EXPECT_EQ(b->GetAllAssetNames(),
              (std::vector<std::string>{"hello.txt", "blob.bytes", "img_png", "img_raw", "inline_tex", "beep", "Tree",
                                        "Ground", "Seq", "ShaderVariants.shadervariants", "Army"}));

    auto text = b->LoadAsset<TextAsset>("hello.txt");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->kind(), AssetKind::Text);
    EXPECT_EQ(text->text(), "hello");          // byte-order mark skipped
    EXPECT_EQ(text->bytes().size(), 8u);       // but kept in the bytes
    auto blob = b->LoadAsset<TextAsset>("blob.bytes");
    ASSERT_TRUE(blob);
    EXPECT_EQ(blob->kind(), AssetKind::Bytes);
    EXPECT_EQ(blob->bytes(), (std::vector<std::uint8_t>{0, 1, 2, 255}));
    // This entry gave only a name and text, with neither a file nor a kind, and must still load as
    // a text asset.
    EXPECT_EQ(b->LoadTextAsset("Army")->text(), "id,name\n1,spear\n");

    // PNG data, raw pixels and an inline pixel array take different ways through the packer and
    // must give identical textures.
    for (const char* name : {"img_png", "img_raw", "inline_tex"}) {
        auto tex = b->LoadAsset<Texture2D>(name);
        ASSERT_TRUE(tex) << name;
        EXPECT_EQ(tex->width(), 2);
        EXPECT_EQ(tex->height(), 2);
        EXPECT_EQ(tex->pixels(), Rgba2x2()) << name;
        // With a width of 2, pixel (1, 1) is the fourth one, bytes 12..15 of the array.
        EXPECT_EQ(tex->GetPixel(1, 1), (Color32{10, 20, 30, 40}));
    }

    auto clip = b->LoadAsset<AudioClip>("beep");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 8000);
    // The sample count is per channel: 6 values / 2 channels = 3, which at 8000 per second gives
    // the length checked next.
    EXPECT_EQ(clip->samples(), 3);
    EXPECT_FLOAT_EQ(clip->length(), 3.0f / 8000.0f);
    EXPECT_TRUE(clip->isDecoded());
    EXPECT_EQ(clip->GetDataInt16(), pcm);
    // Samples are scaled to floats by 1/32768, so 16384 becomes 0.5. Index 1 is the second channel
    // of the first frame.
    EXPECT_FLOAT_EQ(clip->data()[1], 0.5f);

    auto tree = b->LoadAsset<ObjectTemplate>("Tree");
    ASSERT_TRUE(tree);
    EXPECT_TRUE(ObjectTemplate::IsTemplate(tree.get()));
    EXPECT_EQ(tree->root().name, "Tree");
    ASSERT_NE(tree->root().FindComponent("Transform"), nullptr);
    EXPECT_EQ(tree->root().FindComponent("Transform")->fields["x"], 1);
    ASSERT_EQ(tree->root().children.size(), 1u);
    EXPECT_EQ(tree->root().children[0].name, "Leaf");
    // Leaf sets both values away from what the root leaves unstated, so losing them in the round
    // trip would show.
    EXPECT_FALSE(tree->root().children[0].active);
    EXPECT_EQ(tree->root().children[0].layer, 8);
    // The check must also say no: a text asset from the same bundle is not a template.
    EXPECT_FALSE(ObjectTemplate::IsTemplate(text.get()));

    auto mat = b->LoadAsset<Material>("Ground");
    ASSERT_TRUE(mat);
    EXPECT_EQ(mat->shaderName(), "VornEngine/SequenceFrameUV");
    EXPECT_EQ(mat->renderQueue(), 3000);
    // The form of the JSON value picks the property type: a bare number is a float, {"int": 4} an
    // integer, an array of four a vector, and an object with "texture" a texture slot.
    EXPECT_FLOAT_EQ(mat->GetFloat("_Speed"), 0.5f);
    EXPECT_EQ(mat->GetInt("_Frames"), 4);
    EXPECT_EQ(mat->GetVector("_Color"), (Material::Vector4{1, 0.5f, 0, 1}));
    ASSERT_NE(mat->GetTexture("_MainTex"), nullptr);
    // The slot holds the texture's name as text, so the material can be checked without following
    // the link to the image.
    EXPECT_EQ(mat->GetTexture("_MainTex")->textureName, "img_png");
    EXPECT_EQ(mat->GetTexture("_MainTex")->scale, (Material::Vector2{2, 3}));

    auto shader = b->LoadAsset<Shader>("Seq");
    ASSERT_TRUE(shader);
    EXPECT_EQ(shader->name(), "VornEngine/SequenceFrameUV");  // the declared name, not the asset name
    EXPECT_EQ(shader->FindPropertyIndex("_MainTex"), 0);

    auto variants = b->LoadAsset<ShaderVariantCollection>("ShaderVariants.shadervariants");
    ASSERT_TRUE(variants);
    EXPECT_EQ(variants->shaderCount(), 1);
    // The one shader lists two keyword sets, the empty one and FOG_ON. The empty set counts as a
    // variant of its own.
    EXPECT_EQ(variants->variantCount(), 2);
    EXPECT_FALSE(variants->isWarmedUp());
    // Loading alone must not mark the collection as warmed up; the flag changes only with this
    // call.
    variants->WarmUp();
    EXPECT_TRUE(variants->isWarmedUp());
}

// The chain checks that dependencies are followed through more than one level, and the diamond
// that a bundle reached by two routes is listed once.
TEST_F(Packer, ManifestHoldsFullTransitiveDependencies) {
    // a -> b -> c, and a diamond d -> {e, f} -> g.
    json d = {{"bundles",
               {{"a", {{"dependencies", {"b"}}}},
                {"b", {{"dependencies", {"c"}}}},
                {"c", json::object()},
                {"d", {{"dependencies", {"e", "f"}}}},
                {"e", {{"dependencies", {"g"}}}},
                {"f", {{"dependencies", {"g"}}}},
                {"g", json::object()}}}};
    auto r = Pack(d);
    ASSERT_TRUE(r.ok()) << LogCapture::Joined(r.errors);

    // The manifest is packed as a bundle of its own, named "Android", next to the seven described
    // ones.
    auto manifestBundle = Open("Android");
    ASSERT_TRUE(manifestBundle);
    EXPECT_EQ(manifestBundle->GetAllAssetNames(), (std::vector<std::string>{"AssetBundleManifest"}));
    EXPECT_EQ(manifestBundle->GetAssetKind("AssetBundleManifest"), AssetKind::Manifest);
    auto manifest = manifestBundle->LoadManifest();
    ASSERT_TRUE(manifest);
    // The manifest lists the described bundles but not the bundle that carries it.
    EXPECT_EQ(manifest->GetAllAssetBundles(), (std::vector<std::string>{"a", "b", "c", "d", "e", "f", "g"}));
    // A dependency comes before whatever needs it: a needs b and b needs c, so the list is c, b. A
    // loader can open the bundles in this order and find each one's own dependencies already
    // there.
    EXPECT_EQ(manifest->GetAllDependencies("a"), (std::vector<std::string>{"c", "b"}));
    EXPECT_EQ(manifest->GetAllDependencies("b"), (std::vector<std::string>{"c"}));
    EXPECT_TRUE(manifest->GetAllDependencies("c").empty());
    // Both e and f need g, yet g appears once and ahead of both. The remaining order follows the
    // description, e before f.
    EXPECT_EQ(manifest->GetAllDependencies("d"), (std::vector<std::string>{"g", "e", "f"}));
    EXPECT_EQ(manifest->GetDirectDependencies("d"), (std::vector<std::string>{"e", "f"}));
    // An unknown name gives an empty list, the same answer as for a bundle without dependencies
    // such as c, so callers can't tell the two apart by it.
    EXPECT_TRUE(manifest->GetAllDependencies("unknown").empty());

    // Each bundle file carries its direct dependencies.
    auto a = Open("a");
    ASSERT_TRUE(a);
    // Only b is stored in the file of a; c, which a needs through b, is found in the manifest
    // alone.
    EXPECT_EQ(a->dependencies(), (std::vector<std::string>{"b"}));
}

// Input is a map from bundle name to its direct dependencies, and the expected error is compared
// whole, not searched for as a part.
struct CycleCase {
    const char* label;
    std::map<std::string, std::vector<std::string>> direct;
    const char* error;
};

// ResolveDependencies works on the map alone and returns its error through a parameter, so no host
// fixture, files or log capture are needed.
class DependencyCycles : public ::testing::TestWithParam<CycleCase> {};

TEST_P(DependencyCycles, AreRefusedWithTheLoopNamed) {
    std::string error;
    EXPECT_FALSE(BundlePacker::ResolveDependencies(GetParam().direct, error));
    EXPECT_EQ(error, GetParam().error);
}

// ThreeBehindATail starts at a and walks b, c, d and back to b. The message must name only the
// loop, so a, which merely leads into it, is left out. The last row is no cycle, but the same
// function has to refuse a dependency that no bundle defines.
INSTANTIATE_TEST_SUITE_P(
    Table, DependencyCycles,
    ::testing::Values(CycleCase{"Self", {{"a", {"a"}}}, "dependency cycle: a -> a"},
                      CycleCase{"Two", {{"a", {"b"}}, {"b", {"a"}}}, "dependency cycle: a -> b -> a"},
                      CycleCase{"ThreeBehindATail",
                                {{"a", {"b"}}, {"b", {"c"}}, {"c", {"d"}}, {"d", {"b"}}},
                                "dependency cycle: b -> c -> d -> b"},
                      CycleCase{"Unknown", {{"a", {"zz"}}}, "bundle 'a' depends on unknown bundle 'zz'"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Packer, CycleIsRefusedAndNothingIsWritten) {
    LogCapture log;
    // Bundle a also has a valid asset, so there would be something to write if the build went
    // ahead before the dependencies were checked.
    auto r = Pack({{"bundles",
                    {{"a", {{"dependencies", {"b"}}, {"assets", json::array({{{"text", "x"}, {"name", "x"}}})}}},
                     {"b", {{"dependencies", {"a"}}}}}}});
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(log.SingleError(), "pack: dependency cycle: a -> b -> a");
    EXPECT_TRUE(WrittenFiles().empty());
}

struct BadInput {
    const char* label;
    json bundles;
    const char* error;  // expected in the one logged error
};

// Combines the Packer folders with the table below, so each row runs with fresh source and output
// directories.
class PackerBadInput : public Packer, public ::testing::WithParamInterface<BadInput> {};

TEST_P(PackerBadInput, IsRefusedWithAClearErrorAndNothingWritten) {
    // The child object has no name, which is what makes this template broken although its JSON is
    // well formed. Both files are written for every row, but they matter only to the rows that
    // list them.
    BundleTest::WriteFile(src / "broken.prefab", "{\"name\": \"Tree\", \"children\": [ {\"active\": true} ]}");
    BundleTest::WriteFile(src / "bad.png", "not a png");
    LogCapture log;
    auto r = Pack({{"bundles", GetParam().bundles}});
    EXPECT_FALSE(r.ok());
    std::string line = log.SingleError();
    EXPECT_NE(line.find(GetParam().error), std::string::npos) << line;
    EXPECT_TRUE(WrittenFiles().empty());
}

// Each row is the "bundles" part of a description with one mistake in it. Asset names that differ
// only in case clash because lookup by name ignores case. "ui" and "ui/wait" can't both exist
// since bundle names become paths, and one would have to be a file and a folder at once. In
// WrongType a string stands where a boolean belongs, which has to end as a logged error and not as
// an escaping JSON exception.
INSTANTIATE_TEST_SUITE_P(
    Table, PackerBadInput,
    ::testing::Values(
        BadInput{"MissingFile", {{"x", {{"assets", json::array({{{"file", "nope.txt"}}})}}}}, "cannot read file"},
        BadInput{"BrokenTemplate",
                 {{"x", {{"assets", json::array({{{"file", "broken.prefab"}}})}}}},
                 "bundle 'x': asset 'broken.prefab' (template, from"},
        BadInput{"BadPng", {{"x", {{"assets", json::array({{{"file", "bad.png"}}})}}}}, "not a PNG file"},
        BadInput{"BadMaterialJson",
                 {{"x", {{"assets", json::array({{{"name", "m"}, {"kind", "material"}, {"text", "{oops"}}})}}}},
                 "invalid JSON"},
        BadInput{"CaseClash",
                 {{"x", {{"assets", json::array({{{"name", "A.txt"}, {"text", "1"}}, {{"name", "a.txt"}, {"text", "2"}}})}}}},
                 "assets 'A.txt' and 'a.txt' clash"},
        BadInput{"BundleCaseClash", {{"ui/Main", json::object()}, {"ui/main", json::object()}}, "differ only in letter case"},
        BadInput{"BundleFileAndFolder", {{"ui", json::object()}, {"ui/wait", json::object()}}, "both a file and the folder"},
        BadInput{"DotDotName", {{"../x", json::object()}}, "invalid bundle name"},
        BadInput{"UnknownKind", {{"x", {{"assets", json::array({{{"text", "1"}, {"name", "n"}, {"kind", "movie"}}})}}}},
                 "unknown \"kind\""},
        BadInput{"WrongType", {{"x", {{"folders", json::array({{{"path", "."}, {"recursive", "yes"}}})}}}},
                 "build description:"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Packer, MappingFileHasTheLoaderShape) {
    BundleTest::WriteFile(src / "lang/english/0.txt", "zero");
    BundleTest::WriteFile(src / "lang/english/1.txt", "one");
    BundleTest::WriteFile(src / "tables/Army.csv", "id\n1\n");
    // Mappings are declared in three places: on a whole bundle, as a prefix for a folder's files,
    // and on a single asset. The language bundle declares none and so must not appear in the file.
    json d = {{"bundles",
               {{"ui/wait", {{"mapping", {"UI/wait"}}}},
                {"language/english", {{"folders", json::array({{{"path", "lang/english"}}})}}},
                {"table/table",
                 {{"folders",
                   json::array({{{"path", "tables"},
                                 {"kind", "text"},
                                 {"stripExtension", true},
                                 {"mappingPrefix", "VornAssets/Table/Data/"}}})}}},
                {"map/terrain/terrain",
                 {{"assets", json::array({{{"name", "Tree"}, {"text", "t"}, {"mapping", "Assets/Map/Tree.prefab"}}})}}}}}};
    auto r = Pack(d);
    ASSERT_TRUE(r.ok()) << LogCapture::Joined(r.errors);
    auto text = BundleTest::ReadBytes(out / "Android.json");
    json mapping = json::parse(text.begin(), text.end());
    // Both sides are compared as parsed JSON, so key order and spacing don't matter. A
    // bundle-level mapping has an empty asset name. For the table folder, the prefix joins the
    // name left after stripExtension: "VornAssets/Table/Data/" + "Army" from Army.csv.
    EXPECT_EQ(mapping, json::parse(R"({
        "UI/wait": {"bundleName": "ui/wait", "assetName": ""},
        "VornAssets/Table/Data/Army": {"bundleName": "table/table", "assetName": "Army"},
        "Assets/Map/Tree.prefab": {"bundleName": "map/terrain/terrain", "assetName": "Tree"}
    })"));
    EXPECT_EQ(WrittenFiles(), (std::vector<std::string>{"Android", "Android.json", "language/english", "map/terrain/terrain",
                                                        "table/table", "ui/wait"}));
    auto lang = Open("language/english");
    ASSERT_TRUE(lang);
    // Assets from a folder are named by file name alone. The extension stays unless stripExtension
    // is set, and the source path "lang/english" is not part of the name.
    EXPECT_EQ(lang->GetAllAssetNames(), (std::vector<std::string>{"0.txt", "1.txt"}));
    EXPECT_EQ(lang->LoadTextAsset("1.txt")->text(), "one");
    auto table = Open("table/table");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->LoadTextAsset("Army")->text(), "id\n1\n");
}

TEST_F(Packer, ScriptBundlesAreLowerCaseWithLuaBytesAssets) {
    fs::path scripts = src / "LuaScripts";
    // Scripts directly in the root go to "lua/lua". Those in subfolders go to a bundle named after
    // the folder path, with the separators turned into underscores.
    BundleTest::WriteFile(scripts / "main.lua", "return 'main'");
    BundleTest::WriteFile(scripts / "vornengine.lua", "return 've'");
    BundleTest::WriteFile(scripts / "ui/main/Login.lua", "return 'login'");
    BundleTest::WriteFile(scripts / "ui/main/home.lua", "return 'home'");
    BundleTest::WriteFile(scripts / "UI/Common/Util.lua", "return 'util'");
    // Neither this text file nor the script in the hidden folder below may be packed. The exact
    // file and asset lists further down would show either one.
    BundleTest::WriteFile(scripts / "ui/main/readme.txt", "not a script");
    BundleTest::WriteFile(scripts / ".git/x.lua", "hidden");

    // A description with only "scripts" is enough; no "bundles" entry is needed.
    auto r = Pack({{"scripts", "LuaScripts"}});
    ASSERT_TRUE(r.ok()) << LogCapture::Joined(r.errors);
    EXPECT_EQ(WrittenFiles(), (std::vector<std::string>{"Android", "Android.json", "lua/lua", "lua/lua_ui_common",
                                                        "lua/lua_ui_main"}));

    struct Row {
        const char* bundle;
        std::vector<std::string> assets;
    };
    // Asset names are lower case like the bundle names, and sorted: Login.lua is written before
    // home.lua above but comes after it here.
    for (const Row& row : {Row{"lua/lua", {"main.lua.bytes", "vornengine.lua.bytes"}},
                           Row{"lua/lua_ui_main", {"home.lua.bytes", "login.lua.bytes"}},
                           Row{"lua/lua_ui_common", {"util.lua.bytes"}}}) {
        auto b = Open(row.bundle);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->name(), row.bundle);
        EXPECT_EQ(b->GetAllAssetNames(), row.assets) << row.bundle;
    }
    // The loader asks for "<last name>.lua.bytes" as the module is written.
    auto uiMain = AssetBundle::FindLoaded("lua/lua_ui_main");
    auto login = uiMain->LoadAsset<TextAsset>("Login.lua.bytes");
    ASSERT_TRUE(login);
    EXPECT_EQ(login->kind(), AssetKind::Bytes);
    EXPECT_EQ(login->text(), "return 'login'");
    // Both spellings must give the very same object, not merely equal text, so lookup ignores case
    // and a repeated load doesn't create a second asset.
    EXPECT_EQ(login, uiMain->LoadAsset("login.lua.bytes"));

    auto manifest = Open("Android");
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->LoadManifest()->GetAllAssetBundles(),
              (std::vector<std::string>{"lua/lua", "lua/lua_ui_common", "lua/lua_ui_main"}));
}

TEST(PackerScriptNames, FolderAndFileMapToBundleAndAsset) {
    struct Row {
        const char* path;
        const char* bundle;
        const char* asset;
    };
    // The name is worked out from the path string alone, without touching the disk. Case is
    // folded, and backslashes separate folders just as slashes do: a\b\c.lua becomes bundle
    // "lua/lua_a_b", asset "c.lua.bytes".
    for (const Row& row : {Row{"main.lua", "lua/lua", "main.lua.bytes"},
                           Row{"ui/main/login.lua", "lua/lua_ui_main", "login.lua.bytes"},
                           Row{"UI/Main/Login.lua", "lua/lua_ui_main", "login.lua.bytes"},
                           Row{"a\\b\\c.lua", "lua/lua_a_b", "c.lua.bytes"},
                           Row{"models/player.lua", "lua/lua_models", "player.lua.bytes"}}) {
        auto [bundle, asset] = BundlePacker::ScriptBundleFor(row.path);
        EXPECT_EQ(bundle, row.bundle) << row.path;
        EXPECT_EQ(asset, row.asset) << row.path;
    }
}

TEST_F(Packer, ScriptsThatPackToTheSameAssetAreRefused) {
    // Joining folders with underscores is not reversible: "ui/main" and "ui_main" both become
    // "lua/lua_ui_main", and the two x.lua files meet there. Packing must stop, as otherwise one
    // script would hide the other.
    BundleTest::WriteFile(src / "s/ui/main/x.lua", "1");
    BundleTest::WriteFile(src / "s/ui_main/x.lua", "2");
    LogCapture log;
    auto r = Pack({{"scripts", "s"}});
    EXPECT_FALSE(r.ok());
    EXPECT_NE(log.SingleError().find("both pack to 'x.lua.bytes' in bundle 'lua/lua_ui_main'"), std::string::npos);
    EXPECT_TRUE(WrittenFiles().empty());
}

TEST_F(Packer, PrecompiledScriptsAreRefused) {
    BundleTest::WriteFile(src / "s/main.lua", "return 1");
    // The first bytes, escape followed by "LJ", are how a LuaJIT bytecode dump begins. The other
    // script is plain text, so this shows that a single precompiled file refuses the whole build.
    BundleTest::WriteFile(src / "s/ui/compiled.lua", std::string("\x1bLJ\x02\x0a", 5));
    LogCapture log;
    auto r = Pack({{"scripts", "s"}});
    EXPECT_FALSE(r.ok());
    EXPECT_NE(log.SingleError().find("compiled.lua is precompiled bytecode; only script text can be packed"),
              std::string::npos);
    EXPECT_TRUE(WrittenFiles().empty());
}

TEST_F(Packer, SampleContentPacksTheChain) {
    // This overload takes the path of a description file instead of parsed JSON and a source
    // folder, so it also covers reading the description from disk.
    auto r = BundlePacker::Build(std::string(TAVIK_SOURCE_DIR) + "/content/bundles/build.json", out.string());
    ASSERT_TRUE(r.ok()) << LogCapture::Joined(r.errors);
    auto manifest = Open("Android");
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->LoadManifest()->GetAllDependencies("sample/a"),
              (std::vector<std::string>{"sample/c", "sample/b"}));
    auto c = Open("sample/c");
    ASSERT_TRUE(c);
    auto checker = c->LoadAsset<Texture2D>("checker");
    ASSERT_TRUE(checker);
    EXPECT_EQ(checker->width(), 4);
    EXPECT_EQ(checker->GetPixel(0, 0), (Color32{255, 255, 255, 255}));
    // Neighbouring pixels must differ, which a texture filled with one colour or read with the
    // wrong row length could fail.
    EXPECT_EQ(checker->GetPixel(1, 0), (Color32{0x20, 0x40, 0x80, 0xff}));
    auto a = Open("sample/a");
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->LoadAsset<ObjectTemplate>("Tree"));
    // The input list feeds the build system's dependency file.
    EXPECT_NE(std::find_if(r.inputs.begin(), r.inputs.end(),
                           [](const std::string& p) { return p.ends_with("checker.png"); }),
              r.inputs.end());
}

TEST_F(Packer, ZipModeStoresTheTreeUnderAPrefix) {
    BundleTest::WriteFile(src / "tree/config/VersionConfig.json", "{\"large\":1}");
    BundleTest::WriteFile(src / "tree/lua/lua", "bundle bytes");
    std::string error;
    auto zipPath = (m_dir.path() / "Android.zip").string();
    // The prefix is put in front of each path relative to the packed folder, so "tree" itself
    // doesn't appear in the entry names. The prefix brings its own trailing slash.
    ASSERT_TRUE(BundlePacker::PackZip((src / "tree").string(), zipPath, "Android/", error)) << error;

    std::map<std::string, std::string> entries;
    unzFile uf = unzOpen64(zipPath.c_str());
    ASSERT_NE(uf, nullptr);
    // The archive is read back with minizip directly. The loop ends at the first code other than
    // UNZ_OK, which includes the normal end of the list.
    for (int rc = unzGoToFirstFile(uf); rc == UNZ_OK; rc = unzGoToNextFile(uf)) {
        // The name buffer must be longer than any entry name, since minizip adds the terminating
        // zero only when there is room. The names here are far shorter than 256.
        char name[256];
        unz_file_info64 info;
        ASSERT_EQ(unzGetCurrentFileInfo64(uf, &info, name, sizeof(name), nullptr, 0, nullptr, 0), UNZ_OK);
        // The string is sized from the entry's uncompressed length first, so one read can take the
        // whole content, and the returned count proves that nothing was cut short.
        std::string body(info.uncompressed_size, '\0');
        ASSERT_EQ(unzOpenCurrentFile(uf), UNZ_OK);
        EXPECT_EQ(unzReadCurrentFile(uf, body.data(), static_cast<unsigned>(body.size())), static_cast<int>(body.size()));
        unzCloseCurrentFile(uf);
        entries[name] = body;
    }
    unzClose(uf);
    // Collecting into a map makes the comparison independent of the order in which the entries
    // were stored, while an extra or missing file still fails it.
    EXPECT_EQ(entries, (std::map<std::string, std::string>{{"Android/config/VersionConfig.json", "{\"large\":1}"},
                                                           {"Android/lua/lua", "bundle bytes"}}));
}

} // namespace
