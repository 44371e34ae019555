/*
 * Lets scripts inspect and release textures; no factory is registered, and size and validity are
 * read-only.
 */
#include "Scripts/LuaGenerate/LuaUIToolkitWraps.h"

using namespace TavikGame::LuaGenerate::UI;
using Host::Lua::Defaults;

void UIToolkit_TextureWrap::Register(Host::Lua::LuaState& L) {
    using Host::UITexture;
    auto c = L.BeginClass<UITexture>("Texture");
    // Unload() from a script means Unload(true).
    c.Method("Unload", &UITexture::Unload, Defaults(true));
    c.Method("Dispose", &UITexture::Dispose);
    c.ToString();
    c.PropRO("width", &UITexture::width);
    c.PropRO("height", &UITexture::height);
    c.PropRO("isValid", &UITexture::isValid);
    c.End();
}
