#include "Scripts/LuaGenerate/LuaEngineWraps.h"

#include "host/Time.h"

void Host_TimeWrap::Register(Host::Lua::LuaState& L) {
    using Host::Time;
    auto c = L.BeginClass<Time>("Time");
    c.ToString();
    c.StaticPropRO("deltaTime", &Time::deltaTime);
    c.StaticPropRO("unscaledDeltaTime", &Time::unscaledDeltaTime);
    c.StaticProp("timeScale", &Time::timeScale, [](float scale) { Time::SetTimeScale(scale); });
    c.StaticProp("fixedDeltaTime", &Time::fixedDeltaTime, [](float seconds) { Time::SetFixedDeltaTime(seconds); });
    c.StaticPropRO("time", &Time::timeAsDouble);
    c.StaticPropRO("unscaledTime", &Time::unscaledTimeAsDouble);
    c.StaticPropRO("fixedTime", &Time::fixedTime);
    c.StaticPropRO("realtimeSinceStartup", &Time::realtimeSinceStartupAsDouble);
    c.StaticPropRO("frameCount", &Time::frameCount);
    c.End();
}
