/*
 * Binds EventContext to Lua for use by event handlers. Its properties are all read-only, so a
 * script influences the event through the two methods, StopPropagation and PreventDefault.
 */
#include "Scripts/LuaGenerate/LuaUIToolkitWraps.h"

using namespace TavikGame::LuaGenerate::UI;

void UIToolkit_EventContextWrap::Register(Host::Lua::LuaState& L) {
    auto c = L.BeginClass<EventContext>("EventContext");
    c.Method("StopPropagation", &EventContext::StopPropagation);
    c.Method("PreventDefault", &EventContext::PreventDefault);
    c.ToString();
    c.VarRO("type", &EventContext::type);
    c.PropRO("sender", &EventContext::sender);
    c.PropRO("initiator", &EventContext::initiator);
    c.PropRO("data", &EventContext::data);
    c.PropRO("touchId", &EventContext::touchId);
    c.PropRO("position", &EventContext::position);
    c.PropRO("keyCode", &EventContext::keyCode);
    c.PropRO("inputEvent", &EventContext::inputEvent);
    // Like type, this is a data member and not a getter, hence VarRO.
    c.VarRO("isDefaultPrevented", &EventContext::isDefaultPrevented);
    c.End();
}
