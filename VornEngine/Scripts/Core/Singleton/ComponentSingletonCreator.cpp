/*
 * Turns a '/'-separated path into a scene object by walking the hierarchy one segment at a time.
 * The string overload splits the path and hands the segments to the indexed overload, which does
 * the searching and, on request, the building. The fallback creator serves callers that got no
 * object from a path. No state is kept between calls, so each call searches the scene afresh.
 */
#include "Core/Singleton/ComponentSingletonCreator.h"

#include "host/scene/Transform.h"

namespace VornEngine {

std::vector<std::string> ComponentSingletonCreator::SplitPath(std::string_view path) {
    std::vector<std::string> segments;
    std::size_t start = 0;
    for (;;) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) {
            // The tail is added even when empty: "a/b/" gives "a", "b", "".
            segments.emplace_back(path.substr(start));
            return segments;
        }
        segments.emplace_back(path.substr(start, slash - start));
        start = slash + 1;
    }
}

Host::GameObject* ComponentSingletonCreator::FindSceneObject(Host::GameObject* root, std::string_view path,
                                                             bool build, bool dontDestroy) {
    // Needed because SplitPath("") returns one empty segment, which would otherwise be searched
    // for, or built, as an object with an empty name.
    if (path.empty()) return nullptr;
    std::vector<std::string> segments = SplitPath(path);
    if (segments.empty()) return nullptr;
    return FindSceneObject(root, segments, 0, build, dontDestroy);
}

Host::GameObject* ComponentSingletonCreator::FindSceneObject(Host::GameObject* root,
                                                             const std::vector<std::string>& subPath, int index,
                                                             bool build, bool dontDestroy) {
    Host::GameObject* parent = root;
    for (std::size_t i = static_cast<std::size_t>(index); index >= 0 && i < subPath.size(); ++i) {
        const std::string& name = subPath[i];
        Host::GameObject* found = nullptr;
        // Only the first pass can lack a live parent; later passes search under the object just
        // found or created.
        if (!Host::Object::IsAlive(parent)) {
            found = Host::GameObject::Find(name);
        } else {
            // Direct children only: a name is one segment, never a path.
            Host::Transform* transform = parent->transform();
            for (int c = 0; c < transform->childCount(); ++c) {
                Host::Transform* child = transform->GetChild(c);
                // Among children of the same name, the lowest index wins.
                if (child && child->gameObject()->name() == name) {
                    found = child->gameObject();
                    break;
                }
            }
        }
        if (!found) {
            if (!build) return nullptr;
            found = Host::GameObject::Create(name);
            if (Host::Object::IsAlive(parent)) found->transform()->SetParent(parent->transform());
            else if (dontDestroy && i == 0) Host::Object::DontDestroyOnLoad(found);
        }
        if (i + 1 == subPath.size()) return found;
        parent = found;
    }
    // Reached only when index is negative or past the last segment, as the loop returns at the
    // last one.
    return nullptr;
}

// Does not look for an existing object of that name, so each call creates another.
Host::GameObject* ComponentSingletonCreator::CreateFallbackObject(const std::string& shortName, bool dontDestroy) {
    Host::GameObject* object = Host::GameObject::Create("Singleton of " + shortName);
    if (dontDestroy) Host::Object::DontDestroyOnLoad(object);
    return object;
}

} // namespace VornEngine
