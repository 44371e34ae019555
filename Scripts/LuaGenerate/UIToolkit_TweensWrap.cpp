/*
 * Gives scripts static entry points to create, find and kill tweens, plus a read-only count; no
 * factory is registered for Tweens itself.
 */
#include "Scripts/LuaGenerate/LuaUIToolkitWraps.h"

using namespace TavikGame::LuaGenerate::UI;
using Host::Lua::Defaults;
using Host::Lua::Fn;

void UIToolkit_TweensWrap::Register(Host::Lua::LuaState& L) {
    using Host::UITweens;
    using Host::UITweenPropType;
    using Prop = UITweenPropType;
    auto c = L.BeginClass<UITweens>("Tweens");
    // To takes three floats, or two vectors and a duration. The vector form repacks its ends: (0,
    // 0) and (10, 5) become two UIPoints.
    c.StaticOverloads("To", Fn<std::shared_ptr<Host::UITweener>(float, float, float)>(&UITweens::To),
                      [](glm::vec2 start, glm::vec2 end, float duration) {
                          return UITweens::To(Host::UIPoint{start.x, start.y}, Host::UIPoint{end.x, end.y}, duration);
                      });
    c.Static("ToDouble", &UITweens::ToDouble);
    c.Static("DelayedCall", &UITweens::DelayedCall);
    c.Static("IsTweening", &UITweens::IsTweening, Defaults(Prop::None));
    c.Static("GetTween", &UITweens::GetTween, Defaults(Prop::None));
    // Omitted trailing arguments become false and None; to name a property, a script must pass the
    // flag before it.
    c.Static("Kill", &UITweens::Kill, Defaults(false, Prop::None));
    c.Static("KillAll", &UITweens::KillAll);
    c.ToString();
    c.StaticPropRO("count", &UITweens::count);
    c.End();
}
