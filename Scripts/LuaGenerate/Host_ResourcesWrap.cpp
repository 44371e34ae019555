#include "Scripts/LuaGenerate/LuaEngineWraps.h"

#include "host/Resources.h"
#include "host/bundle/Asset.h"

void Host_ResourcesWrap::Register(Host::Lua::LuaState& L) {
    using Host::Resources;
    auto c = L.BeginClass<Resources>("Resources");
    // Paths are resolved inside the resources folder; one that climbs out of
    // it finds nothing.
    c.Static("Load", [](const std::string& path) { return Resources::Load(path); });
    c.Static("UnloadUnusedAssets", [] { return Resources::UnloadUnusedAssets(); });
    c.ToString();
    c.End();
}
