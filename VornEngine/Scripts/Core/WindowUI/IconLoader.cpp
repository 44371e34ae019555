#include "Core/WindowUI/IconLoader.h"

#include "host/TypeName.h"

HOST_TYPE_NAME(VornEngine::WindowUI::IconLoader, "VornEngine.WindowUI.IconLoader");

namespace VornEngine::WindowUI {

IconLoader::IconLoader() = default;
IconLoader::~IconLoader() = default;

} // namespace VornEngine::WindowUI
