#pragma once
// Finds or builds the scene object of a component singleton and puts the
// component on it. Main thread only (like every scene operation).
#include <string>
#include <string_view>
#include <vector>

#include "Core/Singleton/ComponentSingletonPath.h"
#include "host/Application.h"
#include "host/TypeName.h"
#include "host/scene/GameObject.h"

namespace VornEngine {

class ComponentSingletonCreator {
public:
    /// The component singleton of type T: none outside play mode; else the
    /// first active T in the loaded scenes; else a new T on the object at T's
    /// ComponentSingletonPath (built as needed, persistent); else a new T on a
    /// new persistent object named "Singleton of " + T's short name.
    template <class T>
    static T* CreateComponentSingleton();

    /// Adds a T to the object at `path` (built as needed; its root made
    /// persistent when dontDestroy). When no object results (an empty path),
    /// the T goes on a new object named "Singleton of " + T's short name,
    /// persistent when dontDestroy.
    template <class T>
    static T* CreateComponentOnSceneObject(std::string_view path, bool dontDestroy);

    /// The object at a '/'-separated path. Segment 0 is the first active object
    /// of that name anywhere in the loaded scenes (or, with a root, a direct
    /// child of root); each later segment is a direct child, by name, of the
    /// object found for the segment before (inactive children count). Empty
    /// segments ("a//b") are names like any other. A segment that is missing is
    /// created when `build` is set (segment 0 with no root made persistent
    /// when dontDestroy); otherwise the result is none. An empty path gives none.
    static Host::GameObject* FindSceneObject(Host::GameObject* root, std::string_view path, bool build,
                                             bool dontDestroy);
    /// The same from segment `index` on, under `root` (none: segment `index` is
    /// searched with no parent). An index outside the segments gives none.
    static Host::GameObject* FindSceneObject(Host::GameObject* root, const std::vector<std::string>& subPath,
                                             int index, bool build, bool dontDestroy);

    /// The path split at every '/', empty segments kept ("a//b" -> a, "", b).
    static std::vector<std::string> SplitPath(std::string_view path);

private:
    /// A new persistent-or-not object named "Singleton of <shortName>".
    static Host::GameObject* CreateFallbackObject(const std::string& shortName, bool dontDestroy);
};

// ---- templates -------------------------------------------------------------

template <class T>
T* ComponentSingletonCreator::CreateComponentSingleton() {
    if (!Host::Application::isPlaying()) return nullptr;
    if (T* existing = Host::Object::FindObjectOfType<T>()) return existing;
    if constexpr (HasComponentSingletonPath<T>) {
        const ComponentSingletonPath& attribute = T::componentSingletonPath;
        return CreateComponentOnSceneObject<T>(attribute.pathInHierarchy, true);
    } else {
        Host::GameObject* object = CreateFallbackObject(Host::TypeName::ShortName<T>(), true);
        return object->AddComponent<T>();
    }
}

template <class T>
T* ComponentSingletonCreator::CreateComponentOnSceneObject(std::string_view path, bool dontDestroy) {
    Host::GameObject* object = FindSceneObject(nullptr, path, true, dontDestroy);
    if (!object) object = CreateFallbackObject(Host::TypeName::ShortName<T>(), dontDestroy);
    return object->AddComponent<T>();
}

} // namespace VornEngine
