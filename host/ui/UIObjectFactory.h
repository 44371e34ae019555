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
class UIComponent;

class UIObjectFactory {
public:
    using LoaderCreator = std::function<std::shared_ptr<UILoader>()>;
    /// Makes the component object of one package item (a subclass, or one
    /// prepared by the client); the package then reads the item into it.
    using ComponentCreator = std::function<std::shared_ptr<UIComponent>()>;
    /// Every object made from the component at `url` ("ui://pkg/item") is made
    /// by `creator`; an empty creator removes the extension. A creator that
    /// gives nothing is logged and the plain component is made.
    static void SetPackageItemExtension(const std::string& url, ComponentCreator creator);
    /// The component of the item at url: the extension's, or null when the
    /// item has none.
    static std::shared_ptr<UIComponent> NewComponentFor(const std::string& url);
    /// Every loader is made by `creator` (ahead of a registered loader type);
    /// an empty creator removes it. A creator that gives nothing is logged and
    /// the loader type (or the plain loader) is made.
    static void SetLoaderExtension(LoaderCreator creator);
    /// Forgets the item extensions and the loader creator.
    static void ClearExtensions();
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
