/*
 * Turns a template's node tree into live scene objects in two passes. Build walks the nodes parent
 * first, makes each object inactive, places it, adds its components and notes in two lists what is
 * left to do. Make reads the noted fields once the whole tree exists, so a reference can name an
 * object built later, and applies the active flags last. Both Instantiate overloads go through
 * Make.
 */
#include "host/scene/TemplateInstance.h"

#include <vector>

#include "host/Log.h"
#include "host/bundle/Assets.h"
#include "host/scene/ComponentFactory.h"
#include "host/scene/GameObject.h"
#include "host/scene/SceneFields.h"
#include "host/scene/Transform.h"

namespace Host {

namespace {

// A component whose fields are still to be read. It is held weakly because the ReadFields of an
// earlier entry may destroy it; `fields` points into the source template, which must stay
// unchanged until Make returns.
struct Pending {
    WeakRef<Component> component;
    const nlohmann::json* fields;
    std::string context;
};

struct Built {
    GameObject* object;
    bool active;
};

bool IsTransform(const std::string& type) { return type == "Transform" || type == "Host.Transform"; }

GameObject* Build(const TemplateNode& node, Transform* parent, const std::string& templateName,
                  std::vector<Pending>& pending, std::vector<Built>& built) {
    GameObject* go = GameObject::Create(node.name.empty() ? "GameObject" : node.name);
    go->SetActive(false);  // no hooks until the whole tree has read its fields
    if (!node.tag.empty()) go->SetTag(node.tag);
    go->SetLayer(node.layer);
    if (parent) go->transform()->SetParent(parent, false);
    // Noted parent first, so Make can walk the list backwards and reach descendants before
    // ancestors. Applying the flag here would wake components whose fields are unread.
    built.push_back({go, node.active});
    for (const TemplateComponent& c : node.components) {
        const std::string context = "Template '" + templateName + "', object '" + go->GetPath() + "', component " + c.type;
        if (IsTransform(c.type)) {
            Transform* t = go->transform();
            // Placement is read at once, not queued, since the Transform already exists. The
            // current value is the fallback, so a missing field changes nothing.
            SceneFields fields(c.fields, context, go->scene());
            t->SetLocalPosition(fields.Vector3("localPosition", t->localPosition()));
            t->SetLocalEulerAngles(fields.Vector3("localEulerAngles", t->localEulerAngles()));
            t->SetLocalScale(fields.Vector3("localScale", t->localScale()));
            continue;
        }
        if (!ComponentFactory::IsRegistered(c.type)) {
            Debug::LogWarning(context + ": unknown component type; left out");
            continue;
        }
        if (Component* added = go->AddComponent(c.type)) pending.push_back({WeakRef<Component>(added), &c.fields, context});
    }
    for (const TemplateNode& child : node.children) Build(child, go->transform(), templateName, pending, built);
    return go;
}

} // namespace

GameObject* TemplateInstance::Instantiate(const ObjectTemplate& source, Transform* parent) {
    return Make(source, parent, nullptr, nullptr);
}

GameObject* TemplateInstance::Instantiate(const ObjectTemplate& source, Transform* parent, const glm::vec3& position,
                                          const glm::quat& rotation) {
    return Make(source, parent, &position, &rotation);
}

GameObject* TemplateInstance::Make(const ObjectTemplate& source, Transform* parent, const glm::vec3* position,
                                   const glm::quat* rotation) {
    std::vector<Pending> pending;
    std::vector<Built> built;
    GameObject* root = Build(source.root(), parent, source.name(), pending, built);
    // Replaces the local position and rotation Build gave the root, before the field reads and the
    // activation, so hooks see the final placement.
    if (position && rotation) root->transform()->SetPositionAndRotation(*position, *rotation);
    for (Pending& p : pending) {
        Component* c = p.component.Get();
        if (!c) continue;
        SceneFields fields(*p.fields, p.context, *root);
        c->ReadFields(fields);
    }
    // Children first (their parents are still inactive), the root last: its
    // activation wakes the active part of the tree at once.
    for (auto it = built.rbegin(); it != built.rend(); ++it)
        if (Object::IsAlive(it->object)) it->object->SetActive(it->active);
    return root;
}

} // namespace Host
