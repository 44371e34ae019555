/*
 * Lets scripts start, stop and query transitions, turning the script callback into a C++ function
 * on the way.
 */
#include "Scripts/LuaGenerate/LuaUIToolkitWraps.h"

using namespace TavikGame::LuaGenerate::UI;
using Host::Lua::AsMethod;
using Host::Lua::Defaults;

void UIToolkit_TransitionWrap::Register(Host::Lua::LuaState& L) {
    using Host::UITransition;
    auto c = L.BeginClass<UITransition>("Transition");
    // Trailing arguments may be omitted: Play(cb) runs as Play(cb, 1, 0.0), and Play() also
    // supplies an empty callback.
    c.Method("Play", AsMethod([](UITransition* t, const EventCallback0& onComplete, int times, float delay) {
                 t->Play(ToFunction(onComplete), times, delay);
             }),
             Defaults(EventCallback0(), 1, 0.0f));
    // Stop() becomes Stop(true, false).
    c.Method("Stop", &UITransition::Stop, Defaults(true, false));
    c.ToString();
    c.PropRO("name", [](UITransition* t) { return t->name(); });
    c.PropRO("playing", &UITransition::playing);
    c.PropRO("playCount", &UITransition::playCount);
    c.PropRO("totalDuration", &UITransition::totalDuration);
    c.End();
}
