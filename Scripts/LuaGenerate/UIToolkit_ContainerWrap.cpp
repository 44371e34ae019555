/*
 * Binds Container to Lua as a DisplayObject with a read-only child count and no factory.
 */
#include "Scripts/LuaGenerate/LuaUIToolkitWraps.h"

using namespace TavikGame::LuaGenerate::UI;

void UIToolkit_ContainerWrap::Register(Host::Lua::LuaState& L) {
    auto c = L.BeginClass<Container, DisplayObject>("Container");
    c.ToString();
    c.PropRO("numChildren", &Container::numChildren);
    c.End();
}
