/*
 * Binds listening and dispatching to Lua as EventDispatcher, the base class that Object names in
 * its own registration. Each method receives the ownership base, casts it to the host object and
 * forwards the call there.
 */
#include "Scripts/LuaGenerate/LuaUIToolkitWraps.h"

using namespace TavikGame::LuaGenerate::UI;
using Host::Lua::AsMethod;

void UIToolkit_EventDispatcherWrap::Register(Host::Lua::LuaState& L) {
    // The event half of every toolkit object: the host type is the object's
    // own ownership base, so Object derives from it for scripts as well.
    using Base = std::enable_shared_from_this<Host::UIObject>;
    // The downcast is unchecked and holds only because the base is part of a real UIObject; a
    // standalone Base must never reach it.
    auto self = [](Base* b) { return static_cast<Host::UIObject*>(b); };
    auto c = L.BeginClass<Base>("EventDispatcher");
    // The host's result is returned to the script, and removal takes an int id, not the callback.
    c.Method("AddEventListener", AsMethod([self](Base* b, const std::string& type, const EventCallback& cb) {
                 return self(b)->AddEventListener(type, ToListener(cb));
             }));
    c.Method("RemoveEventListener",
             AsMethod([self](Base* b, const std::string& type, int id) { self(b)->RemoveEventListener(type, id); }));
    // Without a type the host's untyped overload runs; with one, only the typed overload.
    c.Overloads("RemoveEventListeners", AsMethod([self](Base* b) { self(b)->RemoveEventListeners(); }),
                AsMethod([self](Base* b, const std::string& type) { self(b)->RemoveEventListeners(type); }));
    c.Method("HasEventListeners",
             AsMethod([self](Base* b, const std::string& type) { return self(b)->HasEventListeners(type); }));
    c.Overloads("DispatchEvent",
                AsMethod([self](Base* b, const std::string& type) { return self(b)->DispatchEvent(type); }),
                AsMethod([self](Base* b, const std::string& type, const Host::Lua::LuaValue& data) {
                    // The Lua value is converted by WriteData, as in Object's data setter.
                    return self(b)->DispatchEvent(type, WriteData(data));
                }));
    c.ToString();
    c.End();
}
