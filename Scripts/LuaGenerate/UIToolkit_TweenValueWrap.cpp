/*
 * Exposes the tween value to scripts, built from zero to four floats, with its components writable
 * in place.
 */
#include "Scripts/LuaGenerate/LuaUIToolkitWraps.h"

using namespace TavikGame::LuaGenerate::UI;

void UIToolkit_TweenValueWrap::Register(Host::Lua::LuaState& L) {
    using Host::UITweenValue;
    auto c = L.BeginClass<UITweenValue>("TweenValue");
    c.Constructors<Host::Lua::Args<>, Host::Lua::Args<float>, Host::Lua::Args<float, float>,
                   Host::Lua::Args<float, float, float>, Host::Lua::Args<float, float, float, float>>();
    c.ToString();
    c.Var("x", &UITweenValue::x);
    c.Var("y", &UITweenValue::y);
    c.Var("z", &UITweenValue::z);
    c.Var("w", &UITweenValue::w);
    c.Var("d", &UITweenValue::d);
    // Returns a fresh vector of x and y, dropping z and w; changing it leaves the tween value
    // untouched.
    c.PropRO("vec2", [](UITweenValue* v) { return glm::vec2(v->x, v->y); });
    c.End();
}
