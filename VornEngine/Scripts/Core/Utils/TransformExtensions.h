#pragma once
// Scene-tree conveniences: children by relative path ("a/b/c", names of
// children, inactive ones included), clearing, and layers by name.
// Main thread only.
#include "host/scene/GameObject.h"
#include "host/scene/Transform.h"

#include <string>
#include <string_view>

namespace VornEngine {

class TransformExtensions {
public:
    /// The scene object at the relative path below the node, or null (also for a null node).
    static Host::GameObject* GetChild(const Host::Transform* node, std::string_view path);
    /// The component T on the object at the relative path, or null.
    template <class T>
    static T* GetChild(const Host::Transform* node, std::string_view path) {
        Host::GameObject* child = GetChild(node, path);
        return child ? child->GetComponent<T>() : nullptr;
    }
    template <class T>
    static T* GetChild(const Host::GameObject* object, std::string_view path) {
        return object ? GetChild<T>(object->transform(), path) : nullptr;
    }
    /// The scene object at the relative path below the node's parent (a sibling
    /// or one of its descendants), or null; null for a root node.
    static Host::GameObject* GetPeer(const Host::Transform* node, std::string_view path);
    /// Destroys every child object, from the last child to the first (at the
    /// end of the frame). Nothing for a null node.
    static void ClearChild(Host::Transform* node);
    /// Gives the named layer to the node's object and every descendant, active
    /// or not. An unknown layer name is logged and changes nothing.
    static void SetLayer(Host::Transform* node, std::string_view layerName);
    static void SetLayer(Host::GameObject* object, std::string_view layerName);
};

} // namespace VornEngine
