#pragma once
// The bundle packer behind the vorn_pack tool (tools/packer holds its command
// line): builds bundles, the manifest bundle, the bundle mapping file and
// script bundles from a build description (docs/bundle-format.md, "Build
// description"). Also usable from tests.
// Errors and warnings are logged (Host::Debug) and returned; nothing is
// written unless the whole description is valid.
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/bundle/AssetBundleManifest.h"

namespace Host {

struct PackOptions {
    bool clean = false;  // empty the output folder first
};

class BundlePacker {
public:
    using Options = PackOptions;

    struct Result {
        std::vector<std::string> errors;
        std::vector<std::string> warnings;
        std::vector<std::string> inputs;   // files and folders read (for build-system dependency files)
        std::vector<std::string> outputs;  // files written
        bool ok() const { return errors.empty(); }
    };

    /// Packs what a build description file names into outputDir. Relative
    /// paths in the description are taken from the description's folder.
    static Result Build(const std::string& descriptionPath, const std::string& outputDir, Options options = {});
    static Result Build(const nlohmann::json& description, const std::string& baseDir, const std::string& outputDir,
                        Options options = {});

    /// Packs every .lua file under scriptFolder into script bundles under
    /// <outputDir>/lua/ (bundle "lua" for top-level scripts, "lua_<folder>"
    /// per folder, assets "<name>.lua.bytes", all lower case). Writes no manifest.
    static Result PackScripts(const std::string& scriptFolder, const std::string& outputDir);

    /// Script bundle name ("lua/lua_ui_main") and asset name ("login.lua.bytes")
    /// for a script path relative to the script folder ("ui/main/Login.lua").
    static std::pair<std::string, std::string> ScriptBundleFor(const std::string& relativePath);

    /// Full transitive dependencies of every bundle from the direct ones, each
    /// list ordered so that a bundle comes after its own dependencies. None,
    /// with error set, when a dependency is unknown or the graph has a cycle
    /// ("dependency cycle: a -> b -> a").
    static std::optional<std::map<std::string, AssetBundleManifest::Entry>> ResolveDependencies(
        const std::map<std::string, std::vector<std::string>>& direct, std::string& error);

    /// Zips a folder tree; entry names are relative to the folder, after prefix
    /// (e.g. "Android/"). Fixed time stamps, sorted entries: the same tree gives
    /// the same bytes.
    static bool PackZip(const std::string& folder, const std::string& zipPath, const std::string& prefix,
                        std::string& error);
};

} // namespace Host
