#include "Scripts/LuaGenerate/LuaUIToolkitWraps.h"

using namespace TavikGame::LuaGenerate::UI;
using Host::Lua::AsMethod;
using Host::Lua::Defaults;
using Host::Lua::Fn;


void UIToolkit_ObjectFactoryWrap::Register(Host::Lua::LuaState& L) {
    using Host::UIObjectFactory;
    auto c = L.BeginClass<UIObjectFactory>("ObjectFactory");
    c.Static("NewLoader", &UIObjectFactory::NewLoader);
    c.Static("NewObject", &UIObjectFactory::NewObject);
    c.Factories([] { return std::make_shared<UIObjectFactory>(); });
    c.ToString();
    c.End();
}
