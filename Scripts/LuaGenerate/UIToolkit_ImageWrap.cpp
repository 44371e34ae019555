/*
 * Binds the host image to Lua as Image, converting color and texture between their script and host
 * forms on every read and write.
 */
#include "Scripts/LuaGenerate/LuaUIToolkitWraps.h"

using namespace TavikGame::LuaGenerate::UI;

void UIToolkit_ImageWrap::Register(Host::Lua::LuaState& L) {
    using Host::UIImage;
    auto c = L.BeginClass<UIImage, Host::UIObject>("Image");
    c.Factories([] { return std::make_shared<UIImage>(); });
    c.ToString();
    c.Prop("color", [](UIImage* i) { return ToColor(i->color); },
           [](UIImage* i, const Host::Lua::Color& v) { i->color = FromColor(v); });
    c.Prop("texture", [](UIImage* i) { return WrapTexture(i->texture); },
           [](UIImage* i, const std::shared_ptr<Host::UITexture>& t) { i->texture = NativeOf(t); });
    // Each read builds another DisplayImage over the same image, so two reads give two separate
    // wrapper objects.
    c.PropRO("image", [](UIImage* i) { return std::make_shared<DisplayImage>(i); });
    c.End();
}
