/*
 * Binds DisplayImage to Lua with writable texture and color; without a factory here, scripts get
 * one from Image's image property.
 */
#include "Scripts/LuaGenerate/LuaUIToolkitWraps.h"

using namespace TavikGame::LuaGenerate::UI;

void UIToolkit_DisplayImageWrap::Register(Host::Lua::LuaState& L) {
    auto c = L.BeginClass<DisplayImage, DisplayObject>("DisplayImage");
    c.ToString();
    c.Prop("texture", &DisplayImage::texture, &DisplayImage::setTexture);
    c.Prop("color", &DisplayImage::color, &DisplayImage::setColor);
    c.End();
}
