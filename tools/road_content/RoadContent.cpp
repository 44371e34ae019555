/*
 * Builds a complete set of start-up content from a source tree: a packaged base data set, two
 * hot-update packages with their description, per-model resources, a device profile and scenes.
 * Work happens in a scratch folder named stage, whose subfolders are zipped into the output and
 * which is deleted at the end. Order matters throughout: data files must exist before they are
 * hashed and listed, the base zip's entry count must be known before the app configs are written,
 * and folders are copied before single files in them are replaced. Failures collect in one result;
 * some stop the run at once, others let it go on.
 */
#include "RoadContent.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>

#include <nlohmann/json.hpp>

#include "Core/Utils/AppUtils.h"
#include "Core/Utils/ZipUtils.h"
#include "host/bundle/Packer.h"

namespace TavikTools {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Writes and copies files, appending failures to the result it refers to instead of throwing. That
// result must outlive the writer.
struct RoadWriter {
    RoadContentResult& result;

    // Replaces the whole file with exactly these bytes; binary mode keeps line ends as they are,
    // so hashes and sizes computed from the string match the file.
    bool Write(const fs::path& path, const std::string& bytes) {
        std::error_code ec;
        // The error code is not looked at here: if the folder could not be made, opening the file
        // fails and the check below reports it.
        fs::create_directories(path.parent_path(), ec);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so a write that fails late, as on a full disk, still shows
        // in the stream state tested next.
        out.close();
        if (!out) result.errors.push_back("cannot write " + path.string());
        return static_cast<bool>(out);
    }
    // Merges the contents of one folder into another. Files already there under the same name are
    // overwritten and other files stay, so several sources can be layered by calling this in
    // order.
    bool Copy(const fs::path& from, const fs::path& to) {
        std::error_code ec;
        fs::create_directories(to, ec);
        fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
        if (ec) result.errors.push_back("cannot copy " + from.string() + ": " + ec.message());
        return !ec;
    }
};

json Version(int small, int resource) {
    return {{"large", 1}, {"middle", 2}, {"small", small}, {"resource", resource}};
}

/// A UI package of the toolkit's format with full-screen components of these names.
std::string UIPackage(const std::string& id, const std::string& name, const std::vector<std::string>& components) {
    json list = json::array();
    int n = 0;
    for (const auto& com : components) {
        // Ids follow the order of the names: c0, c1, c2. The text is centred across the component,
        // as 824 + 400 / 2 = 1024 is half of 2048.
        list.push_back({{"id", "c" + std::to_string(n++)},
                        {"name", com},
                        {"width", 2048},
                        {"height", 1152},
                        {"children", json::array({{{"type", "text"},
                                                   {"name", "text"},
                                                   {"x", 824},
                                                   {"y", 560},
                                                   {"width", 400},
                                                   {"height", 40},
                                                   {"color", "#FFFFFF"}}})}});
    }
    return json{{"format", "vorn-ui-package"}, {"version", 1}, {"id", id}, {"name", name}, {"components", list}}.dump(2);
}

/// Model "common" of English, one text per line: every key up to the login
/// wait texts (common_login_cp_1 .. _6 are keys 120 .. 125).
std::string CommonTexts() {
    static const char* const loginTexts[] = {
        "Checking the account...",          "Fetching the account id...", "Registering the account...",
        "Fetching the home server...",      "Fetching the server list...", "Fetching the server...",
    };
    std::string text;
    // The line number is the key, counted from 0, so exactly 120 filler lines must come first for
    // the login texts to land on 120 to 125.
    for (int key = 0; key < 120; ++key) text += "common " + std::to_string(key) + "\n";
    // The last text gets no line break, so splitting at line breaks yields 126 texts and no empty
    // one after them.
    for (int i = 0; i < 6; ++i) text += std::string(loginTexts[i]) + (i < 5 ? "\n" : "");
    return text;
}

// Describes the bundles in the form the packer takes, with generated text assets, one shader file
// and the script folder to pack.
json BundleDescription(const fs::path& scripts) {
    auto text = [](const std::string& name, const std::string& body) { return json{{"name", name}, {"text", body}}; };
    // The nesting of the braces decides the JSON shape: a list made up only of pairs that start
    // with a string becomes an object, any other list an array. The extra braces around a single
    // asset are what keep "assets" an array of objects.
    json bundles = {
        {"ui/map", {{"assets", {text("package", UIPackage("map01", "map", {"map_hud", "loader_window", "main_window"}))}}}},
        {"ui/wait",
         {{"assets", {text("package", UIPackage("wait01", "wait", {"wait_tcp_window", "wait_login_window", "wait_net_window"}))}}}},
        {"ui/login",
         {{"assets",
           {text("package", UIPackage("login01", "login", {"login_window", "server_list_window", "point_effect_window"}))}}}},
        // The base resources wait for the collection by this name; without it
        // the loader never lets MainScene in.
        {"shader/shader",
         {{"assets",
           {{{"file", "c/SequenceFrameUV.shader"}, {"name", "SequenceFrameUV"}},
            {{"name", "ShaderVariants.shadervariants"},
             {"kind", "shadervariants"},
             {"json", {{"shaders", {{{"shader", "VornEngine/SequenceFrameUV"}}}}}}}}}}},
        {"map/terrain/terrain",
         {{"dependencies", {"shader/shader"}},
          {"assets",
           {{{"name", "terrain"}, {"kind", "material"}, {"json", {{"shader", "VornEngine/SequenceFrameUV"}}}}}}}},
        {"language/english", {{"assets", {text("0.txt", CommonTexts())}}}},
    };
    return json{{"platform", "Android"}, {"bundles", bundles}, {"scripts", scripts.string()}};
}

/// Every file under the bundle root as a FileInfo of `version` (the records
/// under config/ describe the set and are not listed).
json FileInfos(const fs::path& root, const std::string& version) {
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) files.push_back(e.path());
    // Directory iteration has no defined order; sorting makes the list the same on every run and
    // machine.
    std::sort(files.begin(), files.end());
    json list = json::array();
    for (const auto& f : files) {
        // The generic form uses forward slashes on every platform, which the prefix test below and
        // the recorded paths rely on. "config/VersionConfig.json" is skipped, while
        // "data/notes.txt" is listed.
        const std::string rel = fs::relative(f, root).generic_string();
        if (rel.rfind("config/", 0) == 0) continue;
        list.push_back({{"path", rel},
                        {"hash", VornEngine::AppUtils::MD5File(f.string())},
                        {"version", version},
                        {"size", static_cast<int>(fs::file_size(f))}});
    }
    return list;
}

/// Zips "<stage>/Android" into a zip whose entries start with "Android/".
bool Package(const fs::path& stage, const fs::path& zip) {
    std::error_code ec;
    // The zip's folder is created first; an error here is not reported separately.
    fs::create_directories(zip.parent_path(), ec);
    return VornEngine::ZipUtils::Zip({(stage / "Android").string()}, zip.string(), {".meta"});
}

// The position in this array is the runModel number written to AppConfig.json, so Develop is 0 and
// Test is 2. Reordering the names would put the wrong number into each folder.
const char* const RUN_MODELS[] = {"Develop", "Release", "Test", "TestRelease"};

// The "ref" values are object paths within this scene: "Canvas/Text" is the child Text of Canvas.
// Renaming either object means changing the reference too.
json LaunchScene() {
    return {{"name", "Launch"},
            {"objects",
             {{{"name", "Main Camera"},
               {"tag", "MainCamera"},
               {"position", {0, 1, -10}},
               {"rotation", {0, 0, 0}},
               {"components", {{{"type", "Host.Camera"}}}}},
              {{"name", "Canvas"},
               {"children",
                {{{"name", "Text"}, {"components", {{{"type", "Host.UI.Text"}}}}},
                 {{"name", "Slider"}, {"components", {{{"type", "Host.UI.Slider"}}}}}}}},
              {{"name", "Launch"},
               {"components",
                {{{"type", "Launch"},
                  {"fields", {{"text", {{"ref", "Canvas/Text"}}}, {"slider", {{"ref", "Canvas/Slider"}}}}}}}}}}}};
}

} // namespace

// Regenerates everything under outDir. The result holds the errors met on the way and the entry
// count of the base zip.
RoadContentResult GenerateRoadContent(const std::string& outDir, const RoadContentOptions& options) {
    RoadContentResult result;
    RoadWriter w{result};
    const fs::path out = outDir;
    const fs::path source = options.sourceDir;
    std::error_code ec;
    // Deletes outDir with all its contents before the source is even checked, so it must not name
    // a folder that holds anything else.
    fs::remove_all(out, ec);
    if (!fs::is_directory(source / "LuaScripts")) {
        result.errors.push_back("not a source tree (no LuaScripts): " + source.string());
        return result;
    }

    // The packaged data set 1.2.3: bundles, script bundles, the records.
    const fs::path stage = out / "stage";
    const fs::path base = stage / "base" / "Android";
    const fs::path scripts = stage / "scripts";
    // The three script trees are merged into one folder. For a file name found in more than one of
    // them the last copy wins, so LuaScripts overrides both others.
    w.Copy(source / "VornEngine/Runtime/Lua", scripts);
    w.Copy(source / "VornEngine/Scripts/Core/Lua/Libs", scripts);
    w.Copy(source / "LuaScripts", scripts);
    const Host::BundlePacker::Result packed =
        Host::BundlePacker::Build(BundleDescription(scripts), (source / "content/bundles").string(), base.string());
    for (const auto& e : packed.errors) result.errors.push_back("packing: " + e);
    // Also stops on a failed script copy above; going on would list and zip an incomplete data
    // set.
    if (!result.ok()) return result;
    // Written before the listing below so that the notes get a base record, which the first hot
    // update then replaces. The config records come after it because they contain the list.
    w.Write(base / "data" / "notes.txt", "notes of the packaged data set 1.2.3\n");
    const json baseInfos = FileInfos(base, "1.2.3.0");
    w.Write(base / "config" / "VersionConfig.json", Version(3, 0).dump());
    w.Write(base / "config" / "AppResConfig.json", json{{"version", Version(3, 0)}, {"fileInfos", baseInfos}}.dump(2));
    w.Write(base / "config" / "ProtocolWaitConfig.json", json{{"whiteCmds", RoadWhiteCmds()}}.dump());
    if (!Package(base.parent_path(), out / "streaming" / "Android.zip")) {
        result.errors.push_back("cannot zip the packaged data set");
        return result;
    }
    // Counts directories as well as files, beginning with Android itself: a tree with only
    // Android/data/notes.txt counts 3. The total goes into every AppConfig.json further down.
    for (const auto& e : fs::recursive_directory_iterator(base.parent_path())) (void)e, ++result.zipEntries;

    // Two hot-update versions: 1.2.3.1 changes the notes, 1.2.3.2 adds news.
    const std::map<std::string, std::map<std::string, std::string>> versions = {
        {"1.2.3.1", {{"data/notes.txt", "notes after the hot update 1.2.3.1\n"}}},
        {"1.2.3.2", {{"data/news.txt", "news of the hot update 1.2.3.2\n"}}},
    };
    std::map<std::string, json> listed;
    for (const auto& info : baseInfos) listed[info["path"].get<std::string>()] = info;
    for (const auto& [v, files] : versions) {
        const fs::path vstage = stage / v;
        // Each version has a stage folder of its own, so its zip carries only the files it
        // changes, not the base set.
        for (const auto& [path, content] : files) w.Write(vstage / "Android" / path, content);
        if (!Package(vstage, out / "server" / "android" / v / "HotfixRes.zip"))
            result.errors.push_back("cannot zip the hot-update package " + v);
        for (const auto& [path, content] : files)
            listed[path] = {{"path", path},
                            {"hash", VornEngine::AppUtils::MD5(content)},
                            {"version", v},
                            {"size", static_cast<int>(content.size())}};
    }
    // The full file set after both updates, sorted by path; it has one entry more than the base
    // list, for the news file.
    json infos = json::array();
    for (const auto& [path, info] : listed) infos.push_back(info);
    w.Write(out / "server" / "android" / "1.2.3" / "HotfixConfig.json",
            json{{"version", Version(3, 2)},
                 {"fileInfos", infos},
                 {"hotfix", true},
                 {"hotfixFileSize", 0},
                 {"hotfixFileCount", infos.size()}}
                .dump(2));

    // The built-in resources of each run model.
    json buildSettings = json::parse(std::ifstream(source / "content/resources/Config/BuildSettings.json"), nullptr, false);
    // Parsing was asked not to throw, so a missing or malformed file arrives as a discarded value.
    // An empty object replaces it, and the settings then hold just the two endpoints.
    if (buildSettings.is_discarded() || !buildSettings.is_object()) buildSettings = json::object();
    buildSettings["liveConfigEndpoint"] = options.portal;
    buildSettings["devConfigEndpoint"] = options.portal;
    for (int model = 0; model < 4; ++model) {
        const fs::path res = out / "resources" / RUN_MODELS[model];
        // The copy has to come first: it may bring its own AppConfig.json and BuildSettings.json,
        // which the two writes below replace.
        w.Copy(source / "content/resources", res);
        w.Write(res / "Config" / "AppConfig.json",
                json{{"runModel", model},
                     {"enableLog", true},
                     {"useSystemLanguage", false},
                     {"language", 10},
                     {"defaultLanguage", 10},
                     {"supportedLanuages", {10}},
                     {"compressFileTotalCount", result.zipEntries},
                     {"version", Version(3, 0)},
                     {"channel", "gp"},
                     {"package", "com.tavik.vdn"}}
                    .dump(2));
        w.Write(res / "Config" / "BuildSettings.json", buildSettings.dump(2));
    }

    // The road's device, and the build scenes with the road's launch scene.
    w.Write(out / "device" / "android.json",
            json{{"platform", "Android"},
                 {"operatingSystem", "Android OS 10 / API-29"},
                 {"deviceModel", "TST-PHONE-1"},
                 {"deviceName", "TST-PHONE-1"},
                 {"deviceType", "Handheld"},
                 {"manufacturer", "tst"},
                 {"deviceUniqueIdentifier", "DEV-1"},
                 {"screen", {{"width", 1080}, {"height", 2400}, {"dpi", 480}}},
                 {"systemLanguage", "English"},
                 {"applicationIdentifier", "com.tavik.vdn"},
                 {"supportsInstancing", true}}
                .dump(2));
    w.Copy(source / "content/scenes", out / "scenes");
    // Written after the copy so that it replaces a launch scene of the same name from the source.
    w.Write(out / "scenes" / "launch.json", LaunchScene().dump(2));

    // Every package is zipped by now, so the scratch tree can go. The early returns above leave it
    // in place.
    fs::remove_all(stage, ec);
    return result;
}

} // namespace TavikTools
