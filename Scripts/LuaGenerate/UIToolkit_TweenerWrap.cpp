/*
 * Lets scripts configure, observe and control a tween. Configuration calls and callback hooks sit
 * beside read-only progress properties, and script callbacks are wrapped as C++ functions before
 * they reach the tweener. No factory is registered here; scripts get shared tweeners from To in
 * the Tweens registration.
 */
#include "Scripts/LuaGenerate/LuaUIToolkitWraps.h"

using namespace TavikGame::LuaGenerate::UI;
using Host::Lua::AsMethod;
using Host::Lua::Defaults;

void UIToolkit_TweenerWrap::Register(Host::Lua::LuaState& L) {
    using Host::UITweener;
    using Host::UITweenValue;
    auto c = L.BeginClass<UITweener>("Tweener");
    c.Method("SetDelay", &UITweener::SetDelay);
    c.Method("SetDuration", &UITweener::SetDuration);
    c.Method("SetEase", &UITweener::SetEase);
    c.Method("SetRepeat", &UITweener::SetRepeat, Defaults(false));
    c.Method("SetTimeScale", &UITweener::SetTimeScale);
    // Leaving out the property type passes None.
    c.Method("SetTarget", &UITweener::SetTarget, Defaults(Host::UITweenPropType::None));
    c.Method("SetSnapping", &UITweener::SetSnapping);
    c.Method("SetPaused", &UITweener::SetPaused);
    // The explicit reference return type matters: without it the lambda would deduce a plain
    // UITweener and try to return a copy instead of the same tweener.
    c.Method("OnStart", AsMethod([](UITweener* t, const EventCallback0& cb) -> UITweener& {
                 return t->OnStart(ToFunction(cb));
             }));
    c.Method("OnUpdate", AsMethod([](UITweener* t, const TweenUpdateCallback& cb) -> UITweener& {
                 // A null callback installs an empty function, so no wrapper is left behind that
                 // would call a null callback.
                 if (cb.IsNull()) return t->OnUpdate({});
                 // The callback is captured by value because the tweener invokes it after this
                 // call has returned; it receives the tweener as a pointer.
                 return t->OnUpdate([cb](UITweener& tw) { cb(&tw); });
             }));
    c.Method("OnComplete", AsMethod([](UITweener* t, const EventCallback0& cb) -> UITweener& {
                 return t->OnComplete(ToFunction(cb));
             }));
    // Kill() means Kill(false).
    c.Method("Kill", &UITweener::Kill, Defaults(false));
    c.Method("Seek", &UITweener::Seek);
    c.ToString();
    c.PropRO("delay", &UITweener::delay);
    c.PropRO("duration", &UITweener::duration);
    c.PropRO("repeat", &UITweener::repeat);
    c.PropRO("easeType", &UITweener::easeType);
    c.PropRO("target", &UITweener::target);
    c.PropRO("propType", &UITweener::propType);
    c.PropRO("paused", &UITweener::paused);
    c.PropRO("completed", &UITweener::completed);
    c.PropRO("killed", &UITweener::killed);
    // The four value getters from here on each build a separate UITweenValue, so script writes to
    // the result do not reach the tween.
    c.PropRO("startValue", [](UITweener* t) { return UITweenValue(t->startValue()); });
    c.PropRO("endValue", [](UITweener* t) { return UITweenValue(t->endValue()); });
    c.PropRO("value", [](UITweener* t) { return UITweenValue(t->value()); });
    c.PropRO("deltaValue", [](UITweener* t) { return UITweenValue(t->deltaValue()); });
    c.PropRO("normalizedTime", &UITweener::normalizedTime);
    c.PropRO("elapsed", &UITweener::elapsed);
    c.Prop("userData", [](UITweener* t) { return ReadData(t->userData); },
           [](UITweener* t, const Host::Lua::LuaValue& v) { t->userData = WriteData(v); });
    c.End();
}
