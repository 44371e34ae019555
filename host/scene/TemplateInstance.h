#pragma once
// Scene objects made from a scene-object template (an ObjectTemplate asset of
// a bundle): one object per template node, with its name, tag, layer and
// active flag, the local placement of its "Transform" component's fields
// ("localPosition", "localEulerAngles", "localScale", each [x, y, z]) and
// every other component the ComponentFactory knows, which reads its fields as
// it would from a scene description. A reference field ({"ref": "Root/Child"},
// "Root" being the template's root) names an object of the same instance,
// never one of another instance or of the scene. Fields are read before any
// component wakes; Awake and OnEnable then run for the active part of the
// tree. A component type the factory does not know is logged as a warning and
// left out. Main thread only.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace Host {

class GameObject;
class ObjectTemplate;
class Transform;

class TemplateInstance {
public:
    TemplateInstance() = delete;
    /// The tree's root object: a root of the active scene, or a child of
    /// `parent` keeping its local placement.
    static GameObject* Instantiate(const ObjectTemplate& source, Transform* parent = nullptr);
    /// The same with the root placed at a world position and rotation (its
    /// local scale kept) before anything in the tree wakes.
    static GameObject* Instantiate(const ObjectTemplate& source, Transform* parent, const glm::vec3& position,
                                   const glm::quat& rotation);

private:
    static GameObject* Make(const ObjectTemplate& source, Transform* parent, const glm::vec3* position,
                            const glm::quat* rotation);
};

} // namespace Host
