#pragma once
// Built-in primitive scene objects: a new root object in the active scene
// with the shape's mesh, a renderer with the default material and a
// collider, like a primitive made in an engine's editor. Main thread only.
namespace Host {

class GameObject;

enum class PrimitiveType { Cube };

class Primitives {
public:
    Primitives() = delete;
    /// Cube: "Cube", a unit cube centred on the origin (MeshFilter with the
    /// built-in cube mesh, MeshRenderer with "Default-Material", BoxCollider of size 1).
    static GameObject* CreatePrimitive(PrimitiveType type);
};

} // namespace Host
