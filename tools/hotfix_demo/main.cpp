// vorn_hotfix_demo: a small hot-update data set for trying the hot update by
// hand (the start-up road, scripts/demo, uses the road content instead).
//
//   vorn_hotfix_demo dataset OUT
//       writes a demo data set: OUT/resources/Config/AppConfig.json (run model
//       Release, version 1.0.0), OUT/streaming/Android.zip (the packaged data
//       set: config records, the script bundles of the source tree's scripts,
//       a few data files), and OUT/server/android/ with the description of
//       1.0.2 and the packages of 1.0.1 and 1.0.2.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "Core/App/App.h"
#include "Core/Config/VersionConfig.h"
#include "Core/Event/Messenger.h"
#include "Core/Event/MessengerEvent.h"
#include "Core/Hotfix/HotfixUpdate.h"
#include "Core/Lua/Lua.h"
#include "Core/Utils/AppUtils.h"
#include "Core/Utils/ZipUtils.h"
#include "Scripts/LuaGenerate/LuaBindList.h"
#include "host/Application.h"
#include "host/Log.h"
#include "host/Resources.h"
#include "host/bundle/Packer.h"
#include "host/scene/Engine.h"

namespace {

namespace fs = std::filesystem;
using VornEngine::Core::HotfixEvent;
using VornEngine::Core::HotfixUpdate;

void Write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void CopyTree(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

/// Packs the folder "<stage>/Android" into a zip whose entries start with "Android/".
bool Package(const fs::path& stage, const fs::path& zip) {
    fs::create_directories(zip.parent_path());
    return VornEngine::ZipUtils::Zip({(stage / "Android").string()}, zip.string(), {".meta"});
}

/// Every file under the bundle-root stage as a FileInfo of `version`.
nlohmann::json FileInfos(const fs::path& root, const std::string& version) {
    nlohmann::json list = nlohmann::json::array();
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        const std::string rel = fs::relative(f, root).generic_string();
        if (rel.rfind("config/", 0) == 0) continue;  // the records describe the set, they are not part of the list
        list.push_back({{"path", rel},
                        {"hash", VornEngine::AppUtils::MD5File(f.string())},
                        {"version", version},
                        {"size", static_cast<int>(fs::file_size(f))}});
    }
    return list;
}

int MakeDataset(const fs::path& out) {
    fs::remove_all(out);
    const fs::path source = TAVIK_SOURCE_DIR;
    const nlohmann::json v100 = {{"large", 1}, {"middle", 0}, {"small", 0}, {"resource", 0}};

    // The packaged data set 1.0.0: scripts, a data file, the records.
    const fs::path base = out / "stage" / "base" / "Android";
    const fs::path scripts = out / "stage" / "scripts";
    CopyTree(source / "VornEngine/Runtime/Lua", scripts);
    CopyTree(source / "VornEngine/Scripts/Core/Lua/Libs", scripts);
    CopyTree(source / "LuaScripts", scripts);
    auto packed = Host::BundlePacker::PackScripts(scripts.string(), base.string());
    if (!packed.ok()) {
        std::cerr << "dataset: packing the scripts failed: " << (packed.errors.empty() ? "" : packed.errors.front()) << "\n";
        return 1;
    }
    Write(base / "data" / "notes.txt", "notes of the packaged data set 1.0.0\n");
    Write(base / "data" / "news.txt", "news 1.0.0\n");
    const nlohmann::json baseInfos = FileInfos(base, "1.0.0");
    Write(base / "config" / "VersionConfig.json", v100.dump());
    Write(base / "config" / "AppResConfig.json", nlohmann::json{{"version", v100}, {"fileInfos", baseInfos}}.dump(2));
    if (!Package(base.parent_path(), out / "streaming" / "Android.zip")) return 1;
    int entries = 0;
    for (const auto& e : fs::recursive_directory_iterator(base.parent_path())) (void)e, ++entries;

    Write(out / "resources" / "Config" / "AppConfig.json",
          nlohmann::json{{"runModel", 1}, {"enableLog", true}, {"language", 10}, {"defaultLanguage", 10},
                         {"compressFileTotalCount", entries}, {"version", v100}, {"channel", "google"},
                         {"package", "com.tavik.vdn"}}
              .dump(2));

    // 1.0.1 changes the notes; 1.0.2 changes the news and adds a file.
    std::map<std::string, std::map<std::string, std::string>> versions = {
        {"1.0.1", {{"data/notes.txt", "notes after the hot update 1.0.1\n"}}},
        {"1.0.2", {{"data/news.txt", "news 1.0.2: the hot update works\n"}, {"data/extra.txt", "added by 1.0.2\n"}}},
    };
    std::map<std::string, nlohmann::json> listed;
    for (const auto& info : baseInfos) listed[info["path"].get<std::string>()] = info;
    for (const auto& [v, files] : versions) {
        const fs::path stage = out / "stage" / v;
        for (const auto& [path, content] : files) Write(stage / "Android" / path, content);
        if (!Package(stage, out / "server" / "android" / v / "HotfixRes.zip")) return 1;
        for (const auto& [path, content] : files)
            listed[path] = {{"path", path},
                            {"hash", VornEngine::AppUtils::MD5(content)},
                            {"version", v},
                            {"size", static_cast<int>(content.size())}};
    }
    nlohmann::json infos = nlohmann::json::array();
    for (const auto& [path, info] : listed) infos.push_back(info);
    Write(out / "server" / "android" / "1.0.2" / "HotfixConfig.json",
          nlohmann::json{{"version", {{"large", 1}, {"middle", 0}, {"small", 2}, {"resource", 0}}},
                         {"fileInfos", infos},
                         {"hotfix", true},
                         {"hotfixFileSize", 0},
                         {"hotfixFileCount", infos.size()}}
              .dump(2));
    fs::remove_all(out / "stage");
    std::cout << "dataset: " << out.string() << " (Android.zip with " << entries << " entries, versions 1.0.1 and 1.0.2)\n";
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "dataset") return MakeDataset(args[1]);
    std::cerr << "usage: vorn_hotfix_demo dataset OUT\n";
    return 2;
}
