// The road content generated from the source tree: the packaged data set as
// `unzip -l` lists it, the records inside it, the built-in resources of each
// run model, the device profile, the launch scene and the two hot-update
// versions.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "Core/Utils/AppUtils.h"
#include "RoadContent.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Generates the road content into a scratch folder for each test and inspects it from outside, as
// files, JSON records and zip entries. The archives are read with the unzip program through a
// shell, so it must be installed where the tests run. The fixture generates the content in SetUp
// without judging the result, and its tests assert ok() first, because the later checks need the
// complete output.
std::string RoadReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// A file that cannot be opened reads as empty text, which the parser rejects with an exception, so
// a missing record fails the test and is not taken for an empty one.
json RoadReadJson(const fs::path& path) { return json::parse(RoadReadFile(path)); }

/// The output of a command (stdout), "" when it cannot run.
std::string RoadShell(const std::string& command) {
    // The deleter closes the pipe on every way out. The command's exit status is dropped, so a
    // command that fails shows up as missing output.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return "";
    std::string out;
    // Blocks are appended with their length, which keeps zero bytes. That matters for the archive
    // entries that are hashed below.
    std::array<char, 4096> buf{};
    while (std::size_t n = fread(buf.data(), 1, buf.size(), pipe.get())) out.append(buf.data(), n);
    return out;
}

/// The entry names `unzip -l` lists (its fourth column).
std::set<std::string> RoadUnzipList(const fs::path& zip) {
    std::set<std::string> names;
    std::stringstream lines(RoadShell("unzip -l '" + zip.string() + "'"));
    std::string line;
    while (std::getline(lines, line)) {
        std::stringstream cells(line);
        std::string size, date, time, name;
        // Four columns and the Android prefix are required, which drops the title, the rulers and
        // the totals line of the listing. Reading with >> ends a name at the first space, so entry
        // names are expected to have none.
        if (cells >> size >> date >> time >> name && name.rfind("Android", 0) == 0) names.insert(name);
    }
    return names;
}

// Each test generates its own copy (the tests may run in parallel processes).
class RoadContent : public ::testing::Test {
protected:
    void SetUp() override {
        TavikTools::RoadContentOptions options;
        options.sourceDir = TAVIK_SOURCE_DIR;
        // The same address is expected in both endpoint fields of BuildSettings.json below; change
        // them together.
        options.portal = "http://127.0.0.1:18999";
        s_result = TavikTools::GenerateRoadContent((m_dir.path() / "road").string(), options);
    }
    fs::path Out() const { return m_dir.path() / "road"; }

    TestSupport::TempDir m_dir;
    TavikTools::RoadContentResult s_result;
};

TEST_F(RoadContent, TheZipHoldsTheRecordsLanguageUIShaderTerrainAndScriptBundles) {
    // The message is evaluated only when the assertion fails, which is when errors can be expected
    // to have a first element.
    ASSERT_TRUE(s_result.ok()) << s_result.errors.front();
    const std::set<std::string> names = RoadUnzipList(Out() / "streaming" / "Android.zip");
    for (const char* entry :
         {"Android/config/VersionConfig.json", "Android/config/AppResConfig.json", "Android/config/ProtocolWaitConfig.json",
          "Android/language/english", "Android/ui/map", "Android/ui/wait", "Android/ui/login", "Android/shader/shader",
          "Android/map/terrain/terrain", "Android/lua/lua", "Android/Android", "Android/Android.json"})
        EXPECT_TRUE(names.count(entry)) << entry << " not listed by unzip -l";
    // The script bundles of the road content: the entry scripts' top-level
    // bundle and at least one folder bundle of the base scripts.
    int scriptBundles = 0;
    for (const auto& n : names) scriptBundles += n.rfind("Android/lua/lua", 0) == 0 ? 1 : 0;
    EXPECT_GE(scriptBundles, 1);
}

TEST_F(RoadContent, TheRecordsInsideTheZip) {
    ASSERT_TRUE(s_result.ok());
    const std::string zip = (Out() / "streaming" / "Android.zip").string();
    // Both sides are parsed, so spacing and member order in the packaged record do not matter,
    // only its values.
    EXPECT_EQ(json::parse(RoadShell("unzip -p '" + zip + "' Android/config/ProtocolWaitConfig.json")),
              json::parse(R"({"whiteCmds":[906,907,1099]})"));
    const json version = json::parse(RoadShell("unzip -p '" + zip + "' Android/config/VersionConfig.json"));
    EXPECT_EQ(version, json::parse(R"({"large":1,"middle":2,"small":3,"resource":0})"));
    const json res = json::parse(RoadShell("unzip -p '" + zip + "' Android/config/AppResConfig.json"));
    std::set<std::string> listed;
    // Paths in the list are relative to the platform folder: the entry Android/ui/wait is listed
    // as ui/wait.
    for (const auto& info : res["fileInfos"]) listed.insert(info["path"].get<std::string>());
    EXPECT_TRUE(listed.count("ui/wait"));
    EXPECT_TRUE(listed.count("lua/lua"));
    EXPECT_FALSE(listed.count("config/ProtocolWaitConfig.json"));  // the records are not part of the list
    // The language bundle's model "common" holds the six login wait texts (keys 120..125).
    const std::string lang = RoadShell("unzip -p '" + zip + "' Android/language/english");
    EXPECT_NE(lang.find("Fetching the home server..."), std::string::npos);
}

TEST_F(RoadContent, TheBuiltInResourcesOfEachRunModel) {
    ASSERT_TRUE(s_result.ok());
    const char* models[] = {"Develop", "Release", "Test", "TestRelease"};
    // The position in the array is the run model's number, so the order of the names matters: the
    // AppConfig.json below Test must say 2.
    for (int model = 0; model < 4; ++model) {
        const fs::path config = Out() / "resources" / models[model] / "Config";
        const json app = RoadReadJson(config / "AppConfig.json");
        EXPECT_EQ(app["runModel"], model) << models[model];
        EXPECT_EQ(app["version"], json::parse(R"({"large":1,"middle":2,"small":3,"resource":0})"));
        EXPECT_EQ(app["channel"], "gp");
        EXPECT_EQ(app["package"], "com.tavik.vdn");
        EXPECT_EQ(app["useSystemLanguage"], false);
        // The count stored for the client must equal the number of entries the generator says it
        // zipped, here tied to its own result and not to a fixed number.
        EXPECT_EQ(app["compressFileTotalCount"], s_result.zipEntries);
        const json build = RoadReadJson(config / "BuildSettings.json");
        EXPECT_EQ(build["liveConfigEndpoint"], "http://127.0.0.1:18999");
        EXPECT_EQ(build["devConfigEndpoint"], "http://127.0.0.1:18999");
        // Only the length of the identifier is fixed here, not its value.
        EXPECT_EQ(build["appId"].get<std::string>().size(), 32u);
        EXPECT_TRUE(fs::exists(config.parent_path() / "UI" / "init" / "init.json")) << models[model];
    }
}

TEST_F(RoadContent, TheDeviceProfileAndTheLaunchScene) {
    ASSERT_TRUE(s_result.ok());
    const json device = RoadReadJson(Out() / "device" / "android.json");
    EXPECT_EQ(device["operatingSystem"], "Android OS 10 / API-29");
    EXPECT_EQ(device["deviceModel"], "TST-PHONE-1");
    EXPECT_EQ(device["deviceType"], "Handheld");
    EXPECT_EQ(device["screen"], json::parse(R"({"width":1080,"height":2400,"dpi":480})"));
    EXPECT_EQ(device["systemLanguage"], "English");

    const json launch = RoadReadJson(Out() / "scenes" / "launch.json");
    // Stays null if no object is named Launch; the lookups below then give null and the
    // comparisons fail.
    json component;
    for (const auto& object : launch["objects"])
        if (object["name"] == "Launch") component = object["components"][0];
    EXPECT_EQ(component["type"], "Launch");
    EXPECT_EQ(component["fields"]["text"]["ref"], "Canvas/Text");
    EXPECT_EQ(component["fields"]["slider"]["ref"], "Canvas/Slider");
    EXPECT_EQ(RoadReadJson(Out() / "scenes" / "build.json")["scenes"][0], "launch.json");
}

TEST_F(RoadContent, TwoHotUpdateVersionsWithTheirPackages) {
    ASSERT_TRUE(s_result.ok());
    const json config = RoadReadJson(Out() / "server" / "android" / "1.2.3" / "HotfixConfig.json");
    EXPECT_EQ(config["version"], json::parse(R"({"large":1,"middle":2,"small":3,"resource":2})"));
    EXPECT_EQ(config["hotfix"], true);
    std::set<std::string> versions;
    for (const auto& info : config["fileInfos"]) {
        const std::string v = info["version"];
        // Files still at resource number 0 belong to the base version and have no update package,
        // so there is no zip to open for them.
        if (v == "1.2.3.0") continue;
        versions.insert(v);
        const fs::path zip = Out() / "server" / "android" / v / "HotfixRes.zip";
        ASSERT_TRUE(fs::exists(zip)) << zip;
        const std::string body = RoadShell("unzip -p '" + zip.string() + "' 'Android/" + info["path"].get<std::string>() + "'");
        // The hash covers the unpacked bytes of the entry, not the zip. An entry missing from the
        // package would give empty output and so a different hash.
        EXPECT_EQ(VornEngine::AppUtils::MD5(body), info["hash"]) << info["path"];
    }
    // Both updates must own at least one listed file, and the higher one matches the resource
    // number 2 in the config's version.
    EXPECT_EQ(versions, (std::set<std::string>{"1.2.3.1", "1.2.3.2"}));
}

// The source folder does not exist, so the generator has to report it through errors and stop
// before it creates the streaming folder.
TEST(RoadContentErrors, AFolderWithoutTheScriptsIsRefused) {
    TestSupport::TempDir dir;
    TavikTools::RoadContentOptions options;
    options.sourceDir = (dir.path() / "nowhere").string();
    const auto result = TavikTools::GenerateRoadContent((dir.path() / "out").string(), options);
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.errors.front().find("no LuaScripts"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir.path() / "out" / "streaming"));
}

} // namespace
