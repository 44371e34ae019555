/*
 * Binds the host scroll pane to Lua as ScrollPane, with a writable vertical position and read-only
 * sizes. Scripts get one from Component.scrollPane, since no factory is registered.
 */
#include "Scripts/LuaGenerate/LuaUIToolkitWraps.h"

using namespace TavikGame::LuaGenerate::UI;

void UIToolkit_ScrollPaneWrap::Register(Host::Lua::LuaState& L) {
    using Host::UIScrollPane;
    auto c = L.BeginClass<UIScrollPane>("ScrollPane");
    c.Method("ScrollTop", &UIScrollPane::ScrollTop);
    c.Method("ScrollBottom", &UIScrollPane::ScrollBottom);
    c.ToString();
    c.Prop("posY", &UIScrollPane::posY, &UIScrollPane::setPosY);
    c.PropRO("viewHeight", &UIScrollPane::viewHeight);
    c.PropRO("contentHeight", &UIScrollPane::contentHeight);
    c.PropRO("isBottomMost", &UIScrollPane::isBottomMost);
    // Taking the address of the returned reference gives scripts the owner itself, not a copy.
    c.PropRO("owner", [](UIScrollPane* s) { return &s->owner(); });
    c.PropRO("scrollBar", [](UIScrollPane* s) { return s->scrollBar; });
    c.End();
}
