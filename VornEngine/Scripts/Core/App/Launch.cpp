/*
 * Connects scenes to the framework's start-up: registration lets the factory create these
 * components by type name, and a created Launch runs AppRun from its Awake.
 */
#include "Core/App/Launch.h"

#include "Core/App/App.h"
#include "Core/App/Example/TableExample.h"
#include "Core/App/Example/TCPSessionExample.h"
#include "host/scene/ComponentFactory.h"

namespace VornEngine {

Launch::Launch() = default;

void Launch::Awake() {
    // Without an App instance the start-up is skipped silently.
    if (App* app = App::Instance()) app->AppRun();
}

void RegisterAppComponents() {
    Host::ComponentFactory::Register<Launch>(Launch::kTypeName);
    Host::ComponentFactory::Register<Example::TCPSessionExample>(Example::TCPSessionExample::kTypeName);
    Host::ComponentFactory::Register<Example::TableExample>(Example::TableExample::kTypeName);
}

} // namespace VornEngine
