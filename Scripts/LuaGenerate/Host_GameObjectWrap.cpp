#include "Scripts/LuaGenerate/LuaEngineWraps.h"

#include "host/scene/GameObject.h"

using Host::Lua::AsMethod;
using Host::Lua::Defaults;
using Host::Lua::Fn;
using Host::Lua::With;

void Host_GameObjectWrap::Register(Host::Lua::LuaState& L) {
    using Host::Component;
    using Host::GameObject;
    using Host::Transform;
    auto c = L.BeginClass<GameObject>("GameObject");
    c.Static("Find", [](const std::string& name) { return GameObject::Find(name); });
    c.Static("FindGameObjectsWithTag", [](const std::string& tag) { return GameObject::FindGameObjectsWithTag(tag); });
    c.StaticOverloads(
        "Destroy",
        With([](GameObject* go, float delay) { if (go) Host::Object::Destroy(go, delay); }, Defaults(0.0f)),
        With([](Component* component, float delay) {
            if (!component) return;
            if (dynamic_cast<Transform*>(component))
                throw Host::Lua::ScriptError("Host.GameObject.Destroy: a Transform cannot be destroyed; destroy its GameObject");
            Host::Object::Destroy(component, delay);
        }, Defaults(0.0f)));
    c.StaticOverloads(
        "DestroyImmediate", [](GameObject* go) { if (go) Host::Object::DestroyImmediate(go); },
        [](Component* component) {
            if (!component) return;
            if (dynamic_cast<Transform*>(component))
                throw Host::Lua::ScriptError("Host.GameObject.DestroyImmediate: a Transform cannot be destroyed; destroy its GameObject");
            Host::Object::DestroyImmediate(component);
        });
    c.Static("DontDestroyOnLoad", [](GameObject* go) { if (go) Host::Object::DontDestroyOnLoad(go); });
    c.Static("Instantiate",
             [](GameObject* original, Transform* parent, bool worldPositionStays) -> GameObject* {
                 if (!original) throw Host::Lua::ScriptError("Host.GameObject.Instantiate: the original is nil");
                 return Host::Object::Instantiate(original, parent, worldPositionStays);
             },
             Defaults(static_cast<Transform*>(nullptr), false));
    c.Method("SetActive", &GameObject::SetActive);
    c.Method("CompareTag", AsMethod([](GameObject* go, const std::string& tag) { return go->CompareTag(tag); }));
    c.Method("GetComponent", AsMethod([](GameObject* go, const std::string& typeName) {
                 return go->GetComponent(typeName);
             }));
    c.Method("AddComponent", AsMethod([](GameObject* go, const std::string& typeName) {
                 return go->AddComponent(typeName);
             }));
    c.Method("GetPath", &GameObject::GetPath);
    c.Factories([] { return GameObject::Create(); }, [](const std::string& name) { return GameObject::Create(name); });
    c.Eq();
    c.ToString();
    c.Prop("name", [](GameObject* go) { return go->name(); },
           [](GameObject* go, const std::string& name) { go->SetName(name); });
    c.Prop("tag", [](GameObject* go) { return go->tag(); }, [](GameObject* go, const std::string& tag) { go->SetTag(tag); });
    c.Prop("layer", &GameObject::layer, &GameObject::SetLayer);
    c.PropRO("activeSelf", &GameObject::activeSelf);
    c.PropRO("activeInHierarchy", &GameObject::activeInHierarchy);
    c.PropRO("transform", &GameObject::transform);
    c.PropRO("scene", &GameObject::scene);
    c.PropRO("instanceID", [](GameObject* go) { return go->GetInstanceID(); });
    c.End();
}
