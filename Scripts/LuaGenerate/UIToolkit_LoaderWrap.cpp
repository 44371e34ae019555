/*
 * Binds the host loader to Lua as Loader, with a writable url and read-only results.
 */
#include "Scripts/LuaGenerate/LuaUIToolkitWraps.h"

using namespace TavikGame::LuaGenerate::UI;

void UIToolkit_LoaderWrap::Register(Host::Lua::LuaState& L) {
    using Host::UILoader;
    auto c = L.BeginClass<UILoader, Host::UIObject>("Loader");
    // Creation goes through the call that ObjectFactory.NewLoader also uses, not a direct
    // make_shared.
    c.Factories([] { return Host::UIObjectFactory::NewLoader(); });
    c.ToString();
    c.Prop("url", [](UILoader* l) { return l->url(); }, &UILoader::setUrl);
    c.PropRO("texture", [](UILoader* l) { return WrapTexture(l->texture()); });
    c.PropRO("uiTexture", &UILoader::uiTexture);
    c.PropRO("loadFailed", &UILoader::loadFailed);
    c.End();
}
