#include "Core/Utils/PlatformUtils.h"

namespace VornEngine {

std::string PlatformUtils::PlatformId() { return "Android"; }

} // namespace VornEngine
