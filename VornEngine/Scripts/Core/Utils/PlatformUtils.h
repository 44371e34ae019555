#pragma once
#include <string>

namespace VornEngine {

class PlatformUtils {
public:
    /// The platform folder name: "Android" (bundle root folder, build output
    /// folder, manifest bundle and packaged data set are all named after it).
    static std::string PlatformId();
};

} // namespace VornEngine
