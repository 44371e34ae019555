#include "Scripts/LuaGenerate/LuaUIToolkitWraps.h"

using namespace TavikGame::LuaGenerate::UI;
using Host::Lua::AsMethod;
using Host::Lua::Defaults;
using Host::Lua::Fn;


void UIToolkit_GroupWrap::Register(Host::Lua::LuaState& L) {
    auto c = L.BeginClass<Group, Host::UIComponent>("Group");
    c.Factories([] { return std::make_shared<Group>(); });
    c.ToString();
    c.End();
}
