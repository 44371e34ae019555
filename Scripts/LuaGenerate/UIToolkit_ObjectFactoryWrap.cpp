#include "Scripts/LuaGenerate/LuaUIToolkitWraps.h"

using namespace TavikGame::LuaGenerate::UI;

void UIToolkit_ObjectFactoryWrap::Register(Host::Lua::LuaState& L) {
    using Host::UIObjectFactory;
    auto c = L.BeginClass<UIObjectFactory>("ObjectFactory");
    c.Static("NewLoader", &UIObjectFactory::NewLoader);
    c.Static("NewObject", &UIObjectFactory::NewObject);
    c.Factories([] { return std::make_shared<UIObjectFactory>(); });
    c.ToString();
    c.End();
}
