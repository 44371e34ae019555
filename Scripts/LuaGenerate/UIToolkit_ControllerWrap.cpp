/*
 * Binds the host controller to Lua as Controller, whose page can be switched by index or by page
 * string; no factory is registered, and Component's GetController returns existing ones.
 */
#include "Scripts/LuaGenerate/LuaUIToolkitWraps.h"

using namespace TavikGame::LuaGenerate::UI;

void UIToolkit_ControllerWrap::Register(Host::Lua::LuaState& L) {
    using Host::UIController;
    auto c = L.BeginClass<UIController>("Controller");
    c.ToString();
    c.PropRO("name", [](UIController* k) { return k->name(); });
    c.Prop("selectedIndex", &UIController::selectedIndex, &UIController::setSelectedIndex);
    c.Prop("selectedPage", &UIController::selectedPage,
           [](UIController* k, const std::string& page) { k->setSelectedPage(page); });
    c.PropRO("pageCount", &UIController::pageCount);
    c.PropRO("previousIndex", &UIController::previousIndex);
    // The host calls this owner; scripts read it as parent.
    c.PropRO("parent", &UIController::owner);
    c.End();
}
