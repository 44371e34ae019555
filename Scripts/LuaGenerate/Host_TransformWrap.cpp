#include "Scripts/LuaGenerate/LuaEngineWraps.h"

#include "host/scene/GameObject.h"

using Host::Lua::AsMethod;
using Host::Lua::Defaults;

void Host_TransformWrap::Register(Host::Lua::LuaState& L) {
    using Host::Transform;
    auto c = L.BeginClass<Transform, Host::Component>("Transform");
    c.Method("SetParent", AsMethod([](Transform* t, Transform* parent, bool worldPositionStays) {
                 t->SetParent(parent, worldPositionStays);
             }),
             Defaults(true));
    c.Method("GetChild", &Transform::GetChild);
    c.Method("Find", AsMethod([](Transform* t, const std::string& path) { return t->Find(path); }));
    c.Method("GetSiblingIndex", &Transform::GetSiblingIndex);
    c.Method("SetSiblingIndex", &Transform::SetSiblingIndex);
    c.Method("SetAsFirstSibling", &Transform::SetAsFirstSibling);
    c.Method("SetAsLastSibling", &Transform::SetAsLastSibling);
    c.Method("IsChildOf", AsMethod([](Transform* t, Transform* ancestor) { return t->IsChildOf(ancestor); }));
    c.Method("DetachChildren", &Transform::DetachChildren);
    c.Method("LookAt", AsMethod([](Transform* t, const glm::vec3& point, const glm::vec3& up) { t->LookAt(point, up); }),
             Defaults(glm::vec3(0, 1, 0)));
    c.Method("Translate", AsMethod([](Transform* t, const glm::vec3& delta, bool world) {
                 t->Translate(delta, world ? Host::Space::World : Host::Space::Self);
             }),
             Defaults(false));
    c.Method("Rotate", AsMethod([](Transform* t, const glm::vec3& euler, bool world) {
                 t->Rotate(euler, world ? Host::Space::World : Host::Space::Self);
             }),
             Defaults(false));
    c.Method("TransformPoint", &Transform::TransformPoint);
    c.Method("InverseTransformPoint", &Transform::InverseTransformPoint);
    c.Method("TransformDirection", &Transform::TransformDirection);
    c.Method("InverseTransformDirection", &Transform::InverseTransformDirection);
    c.Eq();
    c.ToString();
    c.Prop("position", &Transform::position, &Transform::SetPosition);
    c.Prop("localPosition", &Transform::localPosition, &Transform::SetLocalPosition);
    c.Prop("rotation", &Transform::rotation, &Transform::SetRotation);
    c.Prop("localRotation", &Transform::localRotation, &Transform::SetLocalRotation);
    c.Prop("eulerAngles", &Transform::eulerAngles, &Transform::SetEulerAngles);
    c.Prop("localEulerAngles", &Transform::localEulerAngles, &Transform::SetLocalEulerAngles);
    c.Prop("localScale", &Transform::localScale, &Transform::SetLocalScale);
    c.PropRO("lossyScale", &Transform::lossyScale);
    c.PropRO("forward", &Transform::forward);
    c.PropRO("right", &Transform::right);
    c.PropRO("up", &Transform::up);
    c.PropRO("parent", &Transform::parent);
    c.PropRO("root", &Transform::root);
    c.PropRO("childCount", &Transform::childCount);
    c.End();
}
