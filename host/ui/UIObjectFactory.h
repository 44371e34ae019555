#pragma once
// Makes objects by kind name; the client may replace the loader kind.
// Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>

#include "host/ui/UILoader.h"
#include "host/ui/UIObjectBase.h"

namespace Host {

/// Creates objects of a kind; the loader kind can be replaced by the client.
class UIObjectFactory {
public:
    using LoaderCreator = std::function<std::shared_ptr<UILoader>()>;
    /// Makes `creator` the maker of the loader type `type`; a loader extension
    /// set in UIToolkitSettings to that type makes every loader with it.
    static void RegisterLoaderType(std::type_index type, LoaderCreator creator);
    template <class T>
    static void RegisterLoaderType() {
        RegisterLoaderType(std::type_index(typeid(T)), [] { return std::make_shared<T>(); });
    }
    static std::shared_ptr<UILoader> NewLoader();
    /// Makes an object of a kind name ("component", "button", ...); null for unknown kinds.
    static std::shared_ptr<UIObject> NewObject(const std::string& kind);
};

} // namespace Host
