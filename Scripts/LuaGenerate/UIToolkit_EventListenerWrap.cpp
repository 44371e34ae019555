/*
 * Binds EventListener to Lua, with methods to add, remove, clear and call handlers, and read-only
 * properties for what it is attached to.
 */
#include "Scripts/LuaGenerate/LuaUIToolkitWraps.h"

using namespace TavikGame::LuaGenerate::UI;

void UIToolkit_EventListenerWrap::Register(Host::Lua::LuaState& L) {
    auto c = L.BeginClass<EventListener>("EventListener");
    c.Method("Add", &EventListener::Add);
    c.Method("Remove", &EventListener::Remove);
    c.Method("Clear", &EventListener::Clear);
    c.Method("Call", &EventListener::Call);
    // The factory requires an owner and an event type, which the class exposes afterwards without
    // setters.
    c.Factories([](Host::UIObject* owner, const std::string& type) { return std::make_shared<EventListener>(owner, type); });
    c.ToString();
    c.PropRO("type", [](EventListener* e) { return e->type(); });
    c.PropRO("owner", &EventListener::owner);
    c.PropRO("isEmpty", &EventListener::isEmpty);
    c.End();
}
