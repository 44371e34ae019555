/*
 * Binds the host's UI root to Lua as Root, which handles windows, dragging, focus and sound. It
 * has no factory; scripts start from the static inst property.
 */
#include "Scripts/LuaGenerate/LuaUIToolkitWraps.h"

using namespace TavikGame::LuaGenerate::UI;
using Host::Lua::AsMethod;
using Host::Lua::Defaults;
using Host::Lua::Fn;

void UIToolkit_RootWrap::Register(Host::Lua::LuaState& L) {
    using Host::UIRoot;
    auto c = L.BeginClass<UIRoot, Host::UIComponent>("Root");
    c.Method("ShowWindow", &UIRoot::ShowWindow);
    c.Method("HideWindow", &UIRoot::HideWindow);
    c.Method("HideWindowImmediately", &UIRoot::HideWindowImmediately);
    c.Method("WorldToRoot", AsMethod([](UIRoot* r, glm::vec3 p) {
                 auto local = r->WorldToRoot(p.x, p.y, p.z);
                 // An empty result becomes a Lua-side error, so a script never receives a made-up
                 // position; the dereference below relies on this check.
                 if (!local) throw std::runtime_error("UIToolkit.Root.WorldToRoot: no hit-test camera is set");
                 return glm::vec2(local->x, local->y);
             }));
    c.Method("StartDrag", &UIRoot::StartDrag);
    c.Method("StopDrag", &UIRoot::StopDrag);
    c.Method("SetSoundEnabled", &UIRoot::SetSoundEnabled);
    c.Method("SetSoundVolume", &UIRoot::SetSoundVolume);
    // Fn spells out the signature to bind, and the float becomes 1.0 when the script omits it.
    c.Method("PlayOneShotSound", Fn<void(const std::string&, float)>(&UIRoot::PlayOneShotSound), Defaults(1.0f));
    c.ToString();
    // The address of the host's own instance is returned, so nothing is copied or created here.
    c.StaticPropRO("inst", [] { return &UIRoot::inst(); });
    c.PropRO("contentScaleFactor", &UIRoot::contentScaleFactor);
    c.PropRO("touchTarget", &UIRoot::touchTarget);
    c.PropRO("focus", &UIRoot::focus);
    c.Var("soundEnabled", &UIRoot::soundEnabled);
    c.Var("soundVolume", &UIRoot::soundVolume);
    c.End();
}
