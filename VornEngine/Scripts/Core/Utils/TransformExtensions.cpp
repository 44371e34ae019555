/*
 * Looks up, destroys and re-layers objects of a scene tree, and keeps no state between calls.
 * GetPeer steps up to the parent and reuses GetChild, and the object form of SetLayer hands over
 * to the transform form, which does the walk.
 */
#include "Core/Utils/TransformExtensions.h"

#include "host/Log.h"
#include "host/scene/Layers.h"
#include "host/scene/Object.h"

#include <vector>

namespace VornEngine {

Host::GameObject* TransformExtensions::GetChild(const Host::Transform* node, std::string_view path) {
    if (!node)
        return nullptr;
    Host::Transform* child = node->Find(path);
    return child ? child->gameObject() : nullptr;
}

Host::GameObject* TransformExtensions::GetPeer(const Host::Transform* node, std::string_view path) {
    if (!node || !node->parent())
        return nullptr;
    return GetChild(node->parent(), path);
}

void TransformExtensions::ClearChild(Host::Transform* node) {
    if (!node)
        return;
    // Counting down keeps the indices still to be visited valid, whether or not a destroyed child
    // leaves the list at once.
    for (int i = node->childCount() - 1; i >= 0; --i)
        Host::Object::Destroy(node->GetChild(i)->gameObject());
}

void TransformExtensions::SetLayer(Host::Transform* node, std::string_view layerName) {
    if (!node)
        return;
    const int layer = Host::LayerMask::NameToLayer(layerName);
    if (layer < 0) {
        Host::Debug::LogError("SetLayer: no layer is named '" + std::string(layerName) + "'");
        return;
    }
    // An explicit stack: deep trees of UI objects must not exhaust the call stack.
    std::vector<Host::Transform*> pending{node};
    while (!pending.empty()) {
        Host::Transform* current = pending.back();
        pending.pop_back();
        current->gameObject()->SetLayer(layer);
        // Pushed last to first, so the first child is popped first: for children B and C the stack
        // holds C, B and B is handled next.
        for (int i = current->childCount() - 1; i >= 0; --i)
            pending.push_back(current->GetChild(i));
    }
}

void TransformExtensions::SetLayer(Host::GameObject* object, std::string_view layerName) {
    if (object)
        SetLayer(object->transform(), layerName);
}

} // namespace VornEngine
