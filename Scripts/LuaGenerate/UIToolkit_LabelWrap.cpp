/*
 * Binds Label to Lua as a Button that scripts can create, adding no members.
 */
#include "Scripts/LuaGenerate/LuaUIToolkitWraps.h"

using namespace TavikGame::LuaGenerate::UI;

void UIToolkit_LabelWrap::Register(Host::Lua::LuaState& L) {
    auto c = L.BeginClass<Label, Host::UIButton>("Label");
    c.Factories([] { return std::make_shared<Label>(); });
    c.ToString();
    c.End();
}
