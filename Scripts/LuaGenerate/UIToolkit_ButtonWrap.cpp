/*
 * Binds the host button to Lua as Button, a Component that scripts can create; only selected goes
 * through a getter and setter, the other members being plain variables.
 */
#include "Scripts/LuaGenerate/LuaUIToolkitWraps.h"

using namespace TavikGame::LuaGenerate::UI;

void UIToolkit_ButtonWrap::Register(Host::Lua::LuaState& L) {
    using Host::UIButton;
    auto c = L.BeginClass<UIButton, Host::UIComponent>("Button");
    c.Factories([] { return std::make_shared<UIButton>(); });
    c.ToString();
    c.Var("title", &UIButton::title);
    c.Prop("selected", &UIButton::selected, &UIButton::setSelected);
    c.Var("mode", &UIButton::mode);
    c.Var("sound", &UIButton::sound);
    c.Var("soundVolumeScale", &UIButton::soundVolumeScale);
    c.End();
}
