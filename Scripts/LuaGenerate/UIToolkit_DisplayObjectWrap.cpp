/*
 * Binds DisplayObject to Lua as the base of Container and DisplayImage, with a writable name and
 * otherwise read-only properties.
 */
#include "Scripts/LuaGenerate/LuaUIToolkitWraps.h"

using namespace TavikGame::LuaGenerate::UI;

void UIToolkit_DisplayObjectWrap::Register(Host::Lua::LuaState& L) {
    auto c = L.BeginClass<DisplayObject>("DisplayObject");
    c.ToString();
    c.Prop("name", &DisplayObject::name, &DisplayObject::setName);
    c.PropRO("gOwner", &DisplayObject::gOwner);
    c.PropRO("visible", &DisplayObject::visible);
    c.End();
}
