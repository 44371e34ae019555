#pragma once
// Makes the record for a key: Bundle -> BundleRes, Asset -> AssetRes,
// Resource -> ResourceRes, each from its own pool and starting a new life;
// any other type -> none. Main thread only.
#include <memory>

#include "Core/Res/Res.h"

namespace VornEngine::Core {

class ResFactory {
public:
    ResFactory() = delete;
    static std::shared_ptr<Res> Create(const ResData& data);
};

} // namespace VornEngine::Core
