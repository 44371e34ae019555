#pragma once
// The remote description of the current data set ("HotfixConfig.json"): its
// version and one FileInfo per file that the data set must contain.
#include "Core/Config/Config.h"
#include "Core/Config/VersionConfig.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace VornEngine::Core {

class HotfixConfig : public ConfigObject {
public:
    class FileInfo {
    public:
        /// Path relative to the bundle root.
        std::string path;
        /// MD5 of the file, 32 lower-case hexadecimal digits.
        std::string hash;
        /// Data version whose package carries the file (also the package's
        /// folder on the server and its file name on the device).
        std::string version;
        /// Kept for information; the update does not use it.
        int size = 0;

        void FromJson(const nlohmann::json& object, const std::string& where);
        nlohmann::json ToJson() const;
        bool operator==(const FileInfo&) const = default;
    };

    std::optional<VersionConfig> version;
    /// None when the text has no list (an update without a file list cannot be applied).
    std::optional<std::vector<FileInfo>> fileInfos;
    /// False: no update is offered.
    bool hotfix = false;
    std::int64_t hotfixFileSize = 0;
    int hotfixFileCount = 0;

    void FromJson(const nlohmann::json& object, const std::string& where) override;
    nlohmann::json ToJson() const override;

protected:
    void OnInitialize() override;
};

} // namespace VornEngine::Core
