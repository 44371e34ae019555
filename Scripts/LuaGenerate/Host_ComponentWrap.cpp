#include "Scripts/LuaGenerate/LuaEngineWraps.h"

#include "host/audio/Audio.h"
#include "host/render/Camera.h"
#include "host/scene/GameObject.h"

using Host::Lua::AsMethod;

void Host_ComponentWrap::Register(Host::Lua::LuaState& L) {
    using Host::Component;
    auto c = L.BeginClass<Component>("Component");
    c.Method("GetComponent", AsMethod([](Component* self, const std::string& typeName) -> Component* {
                 Host::GameObject* go = self->gameObject();
                 return Host::Object::IsAlive(go) ? go->GetComponent(typeName) : nullptr;
             }));
    c.Method("CompareTag", AsMethod([](Component* self, const std::string& tag) { return self->CompareTag(tag); }));
    c.Eq();
    c.ToString();
    c.PropRO("gameObject", &Component::gameObject);
    c.PropRO("transform", &Component::transform);
    c.Prop("name", [](Component* self) { return self->name(); },
           [](Component* self, const std::string& name) { self->SetName(name); });
    c.PropRO("tag", [](Component* self) { return self->tag(); });
    c.PropRO("typeName", [](Component* self) { return std::string(self->TypeName()); });
    c.End();
}

void Host_BehaviourWrap::Register(Host::Lua::LuaState& L) {
    using Host::Behaviour;
    auto c = L.BeginClass<Behaviour, Host::Component>("Behaviour");
    // Engine behaviours without a class of their own reach scripts as Behaviour.
    c.Alias<Host::Camera>();
    c.Alias<Host::AudioSource>();
    c.Alias<Host::AudioListener>();
    c.Eq();
    c.ToString();
    c.Prop("enabled", &Behaviour::enabled, &Behaviour::SetEnabled);
    c.PropRO("isActiveAndEnabled", &Behaviour::isActiveAndEnabled);
    c.End();
}
