/*
 * Binds the host object factory to Lua, with static functions that create objects and install
 * script creators for package items and loaders.
 */
#include "Scripts/LuaGenerate/LuaUIToolkitWraps.h"

using namespace TavikGame::LuaGenerate::UI;

void UIToolkit_ObjectFactoryWrap::Register(Host::Lua::LuaState& L) {
    using Host::UIObjectFactory;
    auto c = L.BeginClass<UIObjectFactory>("ObjectFactory");
    c.Static("NewLoader", &UIObjectFactory::NewLoader);
    c.Static("NewObject", &UIObjectFactory::NewObject);
    c.Static("SetPackageItemExtension", [](const std::string& url, const ComponentCreator& creator) {
        // A null creator is forwarded as nullptr, because wrapping it would store a function that
        // calls nothing valid.
        if (creator.IsNull()) return UIObjectFactory::SetPackageItemExtension(url, nullptr);
        // The creator is captured by copy, since the parameter is gone once this call returns.
        UIObjectFactory::SetPackageItemExtension(url, [creator] { return creator(); });
    });
    c.Static("SetLoaderExtension", [](const LoaderCreator& creator) {
        if (creator.IsNull()) return UIObjectFactory::SetLoaderExtension(nullptr);
        UIObjectFactory::SetLoaderExtension([creator] { return creator(); });
    });
    c.Factories([] { return std::make_shared<UIObjectFactory>(); });
    c.ToString();
    c.End();
}
