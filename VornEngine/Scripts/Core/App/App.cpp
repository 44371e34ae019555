#include "Core/App/App.h"

#include "host/TypeName.h"

namespace VornEngine {

// Defined here so that every user of App links this file and its name registrations.
App::App() = default;

HOST_TYPE_NAME(App, "VornEngine.App");
using AppSingletonBase = ComponentSingleton<App>;
HOST_TYPE_NAME(AppSingletonBase, "VornEngine.ComponentSingleton`1[VornEngine.App]");

} // namespace VornEngine
