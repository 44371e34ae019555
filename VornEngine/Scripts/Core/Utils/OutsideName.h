#pragma once
// Names that come from outside the client (a remote description, an archive
// entry, a server's reply) and become local paths. Every such name goes
// through Confine, the one place that decides whether it may; the other
// members are Confine applied to a folder and a name, or to a path the client
// built from one.
//
//     OutsideName::Below(bundleRoot, info.path)        // "<root>/lua/main.lua", or none
//     OutsideName::IsBelow(dataRoot, savePath)         // before deleting what savePath names
//
// Stateless; any thread.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace VornEngine {

class OutsideName {
public:
    /// Longest name accepted, in bytes.
    static constexpr std::size_t MAX_LENGTH = 1024;

    /// The name as a relative "/"-separated path ("\" counts as "/") with "."
    /// and ".." sections resolved, when it may become a path below a folder;
    /// none when it is empty, longer than MAX_LENGTH, holds a NUL, is absolute
    /// ("/" or "\" first), names a drive ("C:"), or climbs out of the folder
    /// through "..". A name that resolves to the folder itself ("./", "a/..")
    /// gives "". `reason` (when given) receives why a name is refused, worded
    /// to follow the name: "is an absolute path".
    static std::optional<std::string> Confine(std::string_view name, std::string* reason = nullptr);
    /// folder + "/" + Confine(name) when that names something below the
    /// folder (not the folder itself); none otherwise.
    static std::optional<std::string> Below(const std::string& folder, std::string_view name,
                                            std::string* reason = nullptr);
    /// True when `path` (absolute, or relative to the same place as `folder`)
    /// lies below `folder` once both are resolved lexically: the part of it
    /// after the folder passes Confine and names something. False for an empty
    /// folder.
    static bool IsBelow(const std::string& folder, const std::string& path, std::string* reason = nullptr);
    /// True when the name passes Confine unchanged and holds no separator: a
    /// single file name.
    static bool IsFileName(std::string_view name, std::string* reason = nullptr);
    /// The name for a log line: a NUL shows as "\0".
    static std::string Printable(std::string_view name);
};

} // namespace VornEngine
