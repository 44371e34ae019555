/*
 * Binds Group to Lua as a Component that scripts can create, adding no members.
 */
#include "Scripts/LuaGenerate/LuaUIToolkitWraps.h"

using namespace TavikGame::LuaGenerate::UI;

void UIToolkit_GroupWrap::Register(Host::Lua::LuaState& L) {
    auto c = L.BeginClass<Group, Host::UIComponent>("Group");
    c.Factories([] { return std::make_shared<Group>(); });
    c.ToString();
    c.End();
}
