#pragma once
// The start-up road's content, generated with the bundle packer from the
// source tree (docs/road-content.md has the layout):
//
//   <out>/resources/<RunModel>/   built-in resources of each run model
//                                 (Config/AppConfig.json: version 1.2.3,
//                                 channel "gp", package "com.tavik.vdn";
//                                 Config/BuildSettings.json pointing at the
//                                 local portal)
//   <out>/device/android.json     the road's device profile
//   <out>/scenes/                 the build scenes; scene 0 holds Launch with
//                                 its label and slider
//   <out>/streaming/Android.zip   the packaged data set (entries "Android/...")
//   <out>/server/android/         the hot-update description of 1.2.3 and the
//                                 packages of 1.2.3.1 and 1.2.3.2
//
// Generate empties <out> first and writes everything again; the same sources
// give the same files.
#include <string>
#include <vector>

namespace TavikTools {

struct RoadContentOptions {
    std::string sourceDir;                        // the source tree
    std::string portal = "http://127.0.0.1:18950"; // scheme, host and port of the local portal
};

struct RoadContentResult {
    std::vector<std::string> errors;
    int zipEntries = 0;  // entries of Android.zip, also AppConfig's compressFileTotalCount
    bool ok() const { return errors.empty(); }
};

/// The game-server commands the wait overlay never covers. 906 (client
/// device) and 907 (attribution) are reports the road's game server does not
/// answer; without them on the list the overlay would cover MainScene for
/// its full 5 s after each login. 1099 is the whitelisted command of the
/// overlay's tests. The login command (1001) stays off the list.
inline const std::vector<int>& RoadWhiteCmds() {
    static const std::vector<int> cmds = {906, 907, 1099};
    return cmds;
}

RoadContentResult GenerateRoadContent(const std::string& outDir, const RoadContentOptions& options);

} // namespace TavikTools
